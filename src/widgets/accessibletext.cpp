// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/accessibletext.h"

#include "widgets/controls.h"
#include "widgets/focusselection.h"
#include "widgets/integers.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace widgets {

namespace {

// The offsets at which items of the kind begin or end, from 0 to the text's length.
QList<int> boundaries(const QString& text, QAccessible::TextBoundaryType boundary)
{
    QList<int> found{0};
    const int length = static_cast<int>(text.size());
    QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
    switch (boundary) {
    case QAccessible::CharBoundary:
        kind = QTextBoundaryFinder::Grapheme;
        break;
    // Words and the gaps between them both become items: "ab cd" gives the edges 0, 2, 3, 5, so
    // the blank is the item from 2 to 3.
    case QAccessible::WordBoundary:
        kind = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        kind = QTextBoundaryFinder::Sentence;
        break;
    default:
        // One line, one paragraph: the whole text is one item.
        if (length > 0)
            found.append(length);
        return found;
    }
    QTextBoundaryFinder finder(kind, text);
    // Each step moves forward or ends, so this ends within length steps.
    for (qsizetype at = finder.toNextBoundary(); at > found.last() && at <= length;
         at = finder.toNextBoundary())
        found.append(static_cast<int>(at));
    // The last edge has to be the text's length, because textSpan takes the end of the last item
    // from it. For an empty text the starting 0 already is that length, and nothing is added.
    if (found.last() != length)
        found.append(length);
    return found;
}

} // namespace

// Item i runs from edges[i] to edges[i + 1]; the item holding the offset is looked up and the side
// then moves to a neighbour. For words in "ab cd" the edges are 0, 2, 3, 5: offset 3 gives [3, 5)
// at, [2, 3) before, and none after.
TextSpan textSpan(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  TextSide side)
{
    const int length = static_cast<int>(text.size());
    // An offset equal to the length is valid, since the caret can stand there.
    if (offset < 0 || offset > length)
        return {};
    // An empty text must be answered here: further down, length - 1 would be -1, and the lookup
    // would find no item for it.
    if (length == 0)
        return side == TextSide::At ? TextSpan{0, 0} : TextSpan{};
    // The caret after the last character stands on no character.
    if (boundary == QAccessible::CharBoundary && offset == length) {
        if (side == TextSide::At)
            return {length, length};
        if (side == TextSide::After)
            return {};
    }
    const QList<int> edges = boundaries(text, boundary);
    // The item holding the offset; the end of the text belongs to the last item.
    const auto next = std::upper_bound(edges.begin(), edges.end(), std::min(offset, length - 1));
    // upper_bound gives the first edge beyond the offset, so the item holding the offset starts
    // one edge earlier.
    const auto index = static_cast<int>(next - edges.begin()) - 1;
    // Before the end of the text is its last item, which ends there.
    const int before = offset == length ? 0 : -1;
    const int item = index + (side == TextSide::Before ? before : side == TextSide::After ? 1 : 0);
    // The last edge only closes an item and starts none, so an item number equal to its index has
    // no text either.
    if (item < 0 || item + 1 >= edges.size())
        return {};
    return {edges[item], edges[item + 1]};
}

namespace {

// An edit joined to spin buttons is one spin box to a screen reader: its number is the value,
// read on focus and on every change, while braille still gets the text.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface
{
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QLatin1String("textChanged(const QString&)"));
        addControllingSignal(QLatin1String("returnPressed()"));
    }

    // The caller turns the void pointer straight back into the interface it asked for, and each
    // base class sits at its own address in this object, so the cast to that base must come first.
    // What is offered depends on the edit at the time of the call: no editing while it is
    // read-only, no value without spin buttons.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        if (type == QAccessible::ValueInterface && spin())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Only the value is answered here, and as shownText() gives it, so a hidden entry is never
    // read out. Names, descriptions and an empty value come from the base class.
    QString text(QAccessible::Text kind) const override
    {
        QString text;
        if (kind == QAccessible::Value)
            text = shownText();
        if (text.isEmpty())
            text = QAccessibleWidget::text(kind);
        return text;
    }

    // Setting the value goes through replaceAll, so it meets the same limits as the editing calls
    // below.
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value)
            replaceAll(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::Role role() const override
    {
        return spin() ? QAccessible::SpinBox : QAccessible::EditableText;
    }

    // Qt finds a caption only beside the edit; ours may sit elsewhere in the window (inside a
    // group box) or be a radio button that chooses the field.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        // Starts from what Qt finds and adds to it, so captions Qt already knows stay in the
        // answer.
        auto found = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Label))
            return found;
        QList<QObject*> captions;
        const QList<QLabel*> labels = edit()->window()->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            // Labels with the same parent as the edit are left out because Qt's own search has
            // reported them; adding them again would name the caption twice.
            if (label->buddy() == edit() && label->parentWidget() != edit()->parentWidget())
                captions << label;
        }
        if (auto* caption = edit()->property(kLabelledByProperty).value<QObject*>())
            captions << caption;
        for (QObject* caption : captions) {
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(caption))
                found.append({label, QAccessible::Label});
        }
        return found;
    }

    // Value: the number typed, or none while the text is no number.
    QVariant currentValue() const override
    {
        // The text is parsed afresh at each call, and an invalid QVariant stands for "no number",
        // which keeps it apart from a typed 0.
        if (const std::optional<std::int32_t> number = TryStrToInt(edit()->text()))
            return *number;
        return {};
    }
    // A value outside the range is ignored, not moved to the nearest limit: with a range of 1 to
    // 10, asking for 12 leaves the edit as it was. Without spin buttons there is no range, and
    // nothing is set.
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (ok && spin() && number >= spin()->minimum() && number <= spin()->maximum())
            replaceAll(QString::number(number));
    }
    QVariant maximumValue() const override
    {
        return spin() ? QVariant(spin()->maximum()) : QVariant();
    }
    QVariant minimumValue() const override
    {
        return spin() ? QVariant(spin()->minimum()) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !state.readOnly;
        // Every echo mode but Normal counts as a password, the same division shownText() makes
        // between plain text and stars or nothing.
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Text.
    void addSelection(int startOffset, int endOffset) override
    {
        // A line edit has a single selection, so adding one replaces the one before. This is also
        // why index 0 is the only index the selection methods accept.
        setSelection(0, startOffset, endOffset);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int) const override { return {}; }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point comes in screen coordinates, while the edit expects its own.
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    // The start is clamped first and then serves as the lower limit for the end, so the limits
    // given to std::clamp are never reversed. For "hello", -3 to 99 becomes the whole text, and 4
    // to 2 becomes the empty stretch at 4.
    QString text(int startOffset, int endOffset) const override
    {
        const QString text = shownText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(text.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(text.size()));
        return text.mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return answer(offset, boundary, TextSide::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return answer(offset, boundary, TextSide::After, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return answer(offset, boundary, TextSide::At, startOffset, endOffset);
    }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length: 2 to 5 becomes start 2, length 3. A reversed pair
        // gives a negative length, which selects backwards and leaves the cursor at the lower
        // offset.
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The edit scrolls to keep its cursor in view, so moving it to the end and then to the
        // start brings the stretch into sight. The start comes last and wins when both do not fit;
        // the cursor stays there.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // Editable text: refused whole when the edit would not take the result, as typing is.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting are special cases of this: an empty replacement, or an empty stretch.
    // In "abc", replacing 1 to 2 with "XY" gives "aXYc". It works on the real text, not the stars,
    // and offsets out of order or beyond the text change nothing.
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        QString result = edit()->text();
        const int length = static_cast<int>(result.size());
        if (startOffset < 0 || startOffset > endOffset || endOffset > length)
            return;
        result.replace(startOffset, endOffset - startOffset, text);
        replaceAll(result);
    }

private:
    // The cast holds because lineEditFactory creates this object for line edits only.
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    // Looked up at each call, so an edit becomes a spin box as soon as the property is set. Null
    // when the property is missing or holds something else, which callers must check.
    UpDown* spin() const
    {
        return qobject_cast<UpDown*>(edit()->property(kUpDownProperty).value<QObject*>());
    }

    // What a sighted user reads: a hidden entry as stars, or not at all.
    QString shownText() const
    {
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return edit()->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            // One star for each character keeps offsets in the shown text equal to those in the
            // real one, so cursor and selection positions need no conversion.
            return QString(edit()->text().size(), QLatin1Char('*'));
        }
    }

    // The single way in for changes made through this interface. The text is taken by value
    // because a validator may alter what it checks, and the altered text is then the one set.
    void replaceAll(QString text)
    {
        if (edit()->isReadOnly() || text.size() > edit()->maxLength())
            return;
        if (const QValidator* validator = edit()->validator()) {
            int position = 0;
            // Only Invalid refuses the text; an Intermediate one, such as a number half typed, is
            // let through.
            if (validator->validate(text, position) == QValidator::Invalid)
                return;
        }
        edit()->setText(text);
    }

    // Common path of the three text-by-offset methods. The offset -2 stands for the cursor. When
    // there is no such item, both offsets are reported as -1 with an empty text; that includes a
    // cursor at 3 in an entry shown as nothing, since 3 lies beyond length 0.
    QString answer(int offset, QAccessible::TextBoundaryType boundary, TextSide side,
                   int* startOffset, int* endOffset) const
    {
        const QString text = shownText();
        if (offset == -2)
            offset = edit()->cursorPosition();
        const TextSpan span = textSpan(text, offset, boundary, side);
        *startOffset = span.start;
        *endOffset = span.end;
        if (span.start < 0)
            return {};
        return text.mid(span.start, span.end - span.start);
    }
};

// Qt asks with the class name of the object and then of its base classes, so a class derived from
// QLineEdit arrives here too. Qt takes over the returned object; null lets it try its other
// factories.
QAccessibleInterface* lineEditFactory(const QString& className, QObject* object)
{
    // A spin box's own edit is read through the spin box, as in Qt.
    if (className == QLatin1String("QLineEdit") && object->isWidgetType() &&
        object->objectName() != QLatin1String("qt_spinbox_lineedit"))
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

} // namespace

void installLineEditAccessibility()
{
    // The static's initialiser runs once, so further calls do nothing. The first call also settles
    // whether quietSelectionOnFocus() runs: the application object must exist by then.
    static const bool installed = [] {
        QAccessible::installFactory(lineEditFactory);
        if (QCoreApplication::instance())
            quietSelectionOnFocus();
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace widgets
