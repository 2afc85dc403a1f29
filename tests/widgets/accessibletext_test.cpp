// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/accessibletext.h"
#include "widgets/controls.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

using widgets::TextSide;
using widgets::TextSpan;

// Checks how text is cut into characters, words, sentences, paragraphs and lines for a screen
// reader, and how line edits present themselves to it. The span function is first tested alone
// against exact offsets, then through the accessible interface of a real QLineEdit, where the
// returned string must match the reported offsets. Further tests edit through that interface under
// a length limit and compare an edit that has spin buttons with a plain one. Interfaces are
// queried from widgets that a window on the stack owns, so they must not be used after the test
// ends.
constexpr std::array kBoundaries{QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                 QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                 QAccessible::LineBoundary,     QAccessible::NoBoundary};

// Spans are half-open, so {0, 4} is "45.2" and its length is end minus start. The text has 13
// characters, which makes 13 a valid offset, the caret after the last one, while -1 and 14 lie
// outside and give the default span.
TEST(AccessibleText, SpansOfATypicalText)
{
    const QString text = QStringLiteral("45.2 mm. Next");
    struct Case
    {
        int offset;
        QAccessible::TextBoundaryType boundary;
        TextSide side;
        TextSpan span;
    };
    // The rows fix the less obvious choices. The full stop inside "45.2" ends neither the word nor
    // the sentence, and the first sentence {0, 9} takes the space after "mm." with it. The space
    // at 4 is a span of its own, so the word after offset 0 is {4, 5}, not "mm". At the end, a
    // character query gives the empty {13, 13}, but a word query still gives "Next", {9, 13}.
    const Case cases[] = {
        {0, QAccessible::CharBoundary, TextSide::At, {0, 1}},
        {0, QAccessible::CharBoundary, TextSide::Before, {}},
        {0, QAccessible::CharBoundary, TextSide::After, {1, 2}},
        {13, QAccessible::CharBoundary, TextSide::At, {13, 13}},
        {13, QAccessible::CharBoundary, TextSide::Before, {12, 13}},
        {13, QAccessible::CharBoundary, TextSide::After, {}},
        {0, QAccessible::WordBoundary, TextSide::At, {0, 4}},
        {2, QAccessible::WordBoundary, TextSide::At, {0, 4}},
        {0, QAccessible::WordBoundary, TextSide::After, {4, 5}},
        {6, QAccessible::WordBoundary, TextSide::Before, {4, 5}},
        {13, QAccessible::WordBoundary, TextSide::At, {9, 13}},
        {0, QAccessible::SentenceBoundary, TextSide::At, {0, 9}},
        {0, QAccessible::SentenceBoundary, TextSide::After, {9, 13}},
        {10, QAccessible::SentenceBoundary, TextSide::Before, {0, 9}},
        {13, QAccessible::SentenceBoundary, TextSide::At, {9, 13}},
        {5, QAccessible::LineBoundary, TextSide::At, {0, 13}},
        {5, QAccessible::ParagraphBoundary, TextSide::Before, {}},
        {5, QAccessible::NoBoundary, TextSide::At, {0, 13}},
        {-1, QAccessible::WordBoundary, TextSide::At, {}},
        {14, QAccessible::SentenceBoundary, TextSide::At, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgets::textSpan(text, c.offset, c.boundary, c.side), c.span)
            << "offset " << c.offset << " boundary " << c.boundary << " side "
            << static_cast<int>(c.side);
}

// Qt's own line-edit answer never returns from a sentence query at the start of "28": every
// boundary, every side, at every offset from before the start to past the end, must answer.
TEST(AccessibleText, EveryQueryOnALineEditAnswers)
{
    // Must come before the first query for the edit: Qt keeps the interface it creates for an
    // object, so a factory installed later would not be asked.
    widgets::installLineEditAccessibility();
    QWidget window;
    auto* edit = new QLineEdit(&window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    for (const QString& contents : {QString(), QStringLiteral("28"), QStringLiteral("12+3"),
                                    QStringLiteral("45.2 mm. Next"), QStringLiteral(" a  b. ")}) {
        edit->setText(contents);
        const int length = static_cast<int>(contents.size());
        for (const QAccessible::TextBoundaryType boundary : kBoundaries) {
            for (int offset = -1; offset <= length + 1; ++offset) {
                // -2 is neither an offset nor the -1 expected outside the text, so a call that
                // leaves the outputs unwritten fails the checks.
                int start = -2;
                int end = -2;
                const QString at = text->textAtOffset(offset, boundary, &start, &end);
                // The offset equal to the length counts as inside. For the empty text this leaves
                // offset 0, where start and end must both be 0.
                const bool inside = offset >= 0 && offset <= length;
                SCOPED_TRACE(qPrintable(QStringLiteral("\"%1\" offset %2 boundary %3")
                                            .arg(contents)
                                            .arg(offset)
                                            .arg(boundary)));
                if (inside) {
                    EXPECT_LE(0, start);
                    EXPECT_LE(start, offset);
                    EXPECT_LE(end, length);
                    EXPECT_EQ(at, contents.mid(start, end - start));
                } else {
                    EXPECT_EQ(start, -1);
                    EXPECT_TRUE(at.isEmpty());
                }
                const QString before = text->textBeforeOffset(offset, boundary, &start, &end);
                // A negative start means there is nothing on that side, as before the first
                // character, so there is no span to compare.
                if (start >= 0) {
                    EXPECT_LE(end, offset);
                    EXPECT_EQ(before, contents.mid(start, end - start));
                }
                const QString after = text->textAfterOffset(offset, boundary, &start, &end);
                if (start >= 0) {
                    // The end must lie strictly past the offset, otherwise a reader stepping
                    // forward from span to span could stay in place.
                    EXPECT_GT(end, offset);
                    EXPECT_EQ(after, contents.mid(start, end - start));
                }
            }
        }
    }
    // The caret's own offset, as Qt's bridge asks.
    edit->setText(QStringLiteral("28"));
    // setText leaves the caret at the end; this moves it to 0 without selecting. The offset -2
    // below stands for the caret, a value the loop above does not reach.
    edit->home(false);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::SentenceBoundary, &start, &end), u"28");
}

TEST(AccessibleText, EditsThroughAccessibilityKeepTheFieldsLimit)
{
    widgets::installLineEditAccessibility();
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setMaxLength(4);
    edit->setText(QStringLiteral("12"));
    QAccessibleEditableTextInterface* editable =
        QAccessible::queryAccessibleInterface(edit)->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // Two characters plus three would make five, over the limit of four; the next insertion makes
    // exactly four and is accepted.
    editable->insertText(2, QStringLiteral("345"));
    EXPECT_EQ(edit->text(), u"12") << "refused whole, not cut to 1234";
    editable->insertText(2, QStringLiteral("34"));
    EXPECT_EQ(edit->text(), u"1234");
    // The end offset is exclusive: 0 to 2 removes "12" from "1234" and leaves "34".
    editable->deleteText(0, 2);
    EXPECT_EQ(edit->text(), u"34");
}

} // namespace

namespace {

// Screen readers read a line edit's text wrongly ("2" for 28); as a spin box they read its value.
TEST(AccessibleText, AnEditWithSpinButtonsIsOneSpinBox)
{
    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("28"), &window);
    new widgets::UpDown(edit, 20, 45, 28, &window);
    // Holds the same text without spin buttons, to show that the role and the value interface come
    // from the buttons and not from a number in the field.
    auto* plain = new QLineEdit(QStringLiteral("28"), &window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue(), QVariant(28));
    EXPECT_EQ(value->minimumValue(), QVariant(20));
    EXPECT_EQ(value->maximumValue(), QVariant(45));
    EXPECT_EQ(value->minimumStepSize(), QVariant(1));
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->text(0, 2), u"28") << "braille keeps the text";
    value->setCurrentValue(30);
    EXPECT_EQ(edit->text(), u"30");
    // 99 is above the maximum of 45, and the field keeps 30 instead of being clamped to 45.
    value->setCurrentValue(99);
    EXPECT_EQ(edit->text(), u"30") << "out of range: refused";

    QAccessibleInterface* plainIface = QAccessible::queryAccessibleInterface(plain);
    EXPECT_EQ(plainIface->role(), QAccessible::EditableText);
    EXPECT_EQ(plainIface->valueInterface(), nullptr);
}

} // namespace
