// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/datepicker.h"

#include "styles/stylemanager.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <optional>
#include <utility>

namespace widgets {

namespace {

bool isLetterAt(const QString& text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index].isLetter();
}

// The first weekday name that stands as a word of its own, long names before the short ones
// they begin with.
std::optional<std::pair<qsizetype, QLocale::FormatType>> findWeekday(const QString& text,
                                                                     const QLocale& locale)
{
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (int day = 1; day <= 7; ++day) {
            const QString name = locale.dayName(day, form);
            if (name.isEmpty())
                continue;
            for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
                if (!isLetterAt(text, at - 1) && !isLetterAt(text, at + name.size()))
                    return std::pair{at, form};
            }
        }
    }
    return std::nullopt;
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setLocale(QLocale::system());
    setDisplayFormat(locale().dateFormat(QLocale::LongFormat));
    // The drop-down calendar is built on first use: building it costs more than the rest of
    // the window, and most runs never open it. childEvent() watches for its popup.
    setCalendarPopup(true);
    m_reported = date();
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date == m_reported)
            return;
        m_reported = date;
        emit changed();
    });
}

void DatePicker::setDateQuietly(QDate date)
{
    const QSignalBlocker blocker(this);
    setDate(date);
    m_reported = this->date();
}

void DatePicker::dropDown()
{
    if (!calendarPopup() || isReadOnly())
        return;
    // QDateEdit opens its calendar only from a press on its arrow.
    const QPointF arrow = arrowButton().center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

// Found as QDateEdit finds it.
QRect DatePicker::arrowButton() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

// An embedded style's sheet leaves the arrow to the picker: as an image in the sheet it would
// have Qt load two plugins to show the first frame.
void DatePicker::paintEvent(QPaintEvent* event)
{
    QDateEdit::paintEvent(event);
    const QColor colour =
        styles::StyleManager::tableColour(isEnabled() ? u"Arrow" : u"ArrowDisabled");
    if (!colour.isValid() || !calendarPopup())
        return;
    // 7 by 4 pixels, centred beside the button's dividing line.
    const QRectF box = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, QSize(7, 4),
                                           arrowButton().adjusted(1, 0, 0, 0));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygonF{box.topLeft(), box.topLeft() + QPointF(7, 0), box.topLeft() + QPointF(3.5, 4)});
}

namespace {

// The keys a date is typed with between its fields.
bool isFieldSeparator(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = event->text();
    return modifiers == Qt::NoModifier && text.size() == 1 &&
           QStringView(u" ,./-").contains(text[0]);
}

} // namespace

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Down) {
        dropDown();
        event->accept();
        return;
    }
    if (isFieldSeparator(event)) {
        // A separator ends the field being typed. Once a field is full, QDateTimeEdit has moved
        // on by itself, and the separator that follows is the one the user typed for that.
        if (m_typedSection >= 0 && m_typedSection == currentSectionIndex())
            stepField(true);
        m_typedSection = -1;
        event->accept();
        return;
    }
    const int section = currentSectionIndex();
    const bool typing = !event->text().isEmpty() && event->text()[0].isPrint() &&
                        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    {
        // Ctrl+Left, Ctrl+Right and the format's own separators reach focusNextPrevChild()
        // from here.
        const QScopedValueRollback inKeyPress(m_inKeyPress, true);
        QDateEdit::keyPressEvent(event);
    }
    m_typedSection = typing && currentSectionIndex() == section ? section : -1;
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab come here from QWidget::event; so do a hide or disable while the
    // picker has the focus. They leave, where QDateTimeEdit would walk the date's fields.
    if (!m_inKeyPress)
        return QWidget::focusNextPrevChild(next);
    stepField(next);
    return true;
}

void DatePicker::stepField(bool next)
{
    // QDateTimeEdit selects the next field, or leaves the picker from the first or last.
    const int index = currentSectionIndex() + (next ? 1 : -1);
    if (index >= 0 && index < sectionCount())
        QDateEdit::focusNextPrevChild(next);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    m_typedSection = -1;
    QDateEdit::focusInEvent(event);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    // QDateTimeEdit trusts a weekday over the day of the month while the weekday is the field
    // being edited, which a pasted date often finds it to be, and moves the day to fit.
    input = withMatchingWeekday(input, displayFormat(), locale(), &pos);
    const QString given = input;
    const QValidator::State state = QDateEdit::validate(input, pos);
    // It also moves a day that its month lacks (30 February) to one the month has; such a
    // date is refused instead. A date still being typed is left to it.
    const QDate read = locale().toDate(input, displayFormat());
    if (read.isValid() && read != locale().toDate(given, displayFormat()))
        return QValidator::Invalid;
    return state;
}

QRect DatePicker::dropDownArea() const
{
    QRect area = arrowButton();
    area.setTop(0);
    area.setBottom(height() - 1);
    if (area.center().x() >= width() / 2)
        area.setRight(width() - 1);
    else
        area.setLeft(0);
    return area;
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    // The line edit takes the presses on the date; what reaches the picker lies on its frame
    // or its button. QDateEdit would read a press on the frame beside the button as a step up
    // (the two share a value), a step nobody can see.
    m_typedSection = -1;
    if (!calendarPopup() || event->button() != Qt::LeftButton) {
        QDateEdit::mousePressEvent(event);
        return;
    }
    event->accept();
    if (dropDownArea().contains(event->position().toPoint()))
        dropDown();
}

void DatePicker::childEvent(QChildEvent* event)
{
    // The calendar's popup is added as a child when first needed; it hides whenever the
    // calendar closes.
    if (event->added())
        event->child()->installEventFilter(this);
    QDateEdit::childEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Popup &&
        watched->findChild<QCalendarWidget*>()) {
        auto* popup = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide)
            emit closeUp();
        // A press on the button while the calendar is open only closes it; without this, one
        // beside the arrow would be replayed to the picker and open the calendar again.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (dropDownArea().contains(mapFromGlobal(press->globalPosition().toPoint())))
                popup->setAttribute(Qt::WA_NoMouseReplay);
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor)
{
    const auto found = findWeekday(text, locale);
    if (!found)
        return text;
    const auto [at, form] = *found;
    qsizetype length = 0;
    for (int day = 1; day <= 7; ++day) {
        const QString name = locale.dayName(day, form);
        if (text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            length = std::max(length, name.size());
    }
    // The one weekday with which the text reads as a date is the date's own.
    for (int day = 1; day <= 7; ++day) {
        QString candidate = text;
        candidate.replace(at, length, locale.dayName(day, form));
        const QDate date = locale.toDate(candidate, format);
        if (date.isValid() && date.dayOfWeek() == day) {
            if (cursor && *cursor >= at + length)
                *cursor += static_cast<int>(candidate.size() - text.size());
            if (cursor)
                *cursor = std::min(*cursor, static_cast<int>(candidate.size()));
            return candidate;
        }
    }
    return text;
}

} // namespace widgets
