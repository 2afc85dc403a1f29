// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// What the user types, clicks and pastes into the pickers and edits, the boxes that report what
// went wrong, and the menus' access letters (fixture: support/window_fixture.h).
#include "support/window_fixture.h"

#include "support/datetyping.h"

#include "styles/messagebox.h"
#include "widgets/accesskeys.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "window/conversions.h"
#include "window/platform.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>

namespace windowtest {
namespace {

// Fields of the long date format the tests run in: "Wednesday, 1 May 2013".
constexpr int kWeekdayField = 0;
constexpr int kDayField = 1;
constexpr int kYearField = 3;

widgets::DatePicker* picker(TForm1& form, bool dueDate)
{
    return dueDate ? form.components().DateTimePickerRD : form.components().DateTimePickerBD;
}

// A press and release at a point of the picker, delivered to whichever part of it lies there,
// as the window system delivers a real click.
void clickAt(widgets::DatePicker* picker, QPoint point)
{
    QWidget* target = picker->childAt(point);
    if (!target)
        target = picker;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(picker, point));
}

// The field's text selected, as a double click on it leaves it.
void selectField(widgets::DatePicker* picker, int section)
{
    picker->setFocus();
    // From the first field: QDateTimeEdit finds a field reached backwards by the one before.
    QTest::keyClick(picker, Qt::Key_Home);
    picker->setCurrentSectionIndex(section);

    // Each field of the format is one word of the text.
    auto* edit = picker->findChild<QLineEdit*>();
    auto words = QRegularExpression(QStringLiteral("\\w+")).globalMatch(edit->text());
    for (int i = 0; i < section; ++i)
        words.next();
    const QRegularExpressionMatch word = words.next();
    edit->setSelection(static_cast<int>(word.capturedStart()),
                       static_cast<int>(word.capturedLength()));
}

QWidget* openCalendar()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->findChild<QCalendarWidget*>() ? popup : nullptr;
}

TEST_F(WindowTest, SeparatorsAndCtrlArrowsStayInsideThePicker)
{
    open();
    ASSERT_TRUE(activate());
    ASSERT_EQ(str(form->components().DateTimePickerBD->displayFormat()), "dddd, d MMMM yyyy");
    struct Key
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool separator;
    };
    const Key keys[] = {{"space", Qt::Key_Space, Qt::NoModifier, true},
                        {"comma", Qt::Key_Comma, Qt::NoModifier, true},
                        {"full stop", Qt::Key_Period, Qt::NoModifier, true},
                        {"slash", Qt::Key_Slash, Qt::NoModifier, true},
                        {"dash", Qt::Key_Minus, Qt::NoModifier, true},
                        {"keypad dash", Qt::Key_Minus, Qt::KeypadModifier, true},
                        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, false},
                        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, false}};
    for (const bool dueDate : {false, true}) {
        widgets::DatePicker* field = picker(*form, dueDate);
        const int last = field->sectionCount() - 1;
        ASSERT_EQ(last, kYearField);
        for (const Key& key : keys) {
            const int step = key.key == Qt::Key_Left ? -1 : 1;
            const std::string trace =
                std::string(dueDate ? "due date, " : "first day, ") + key.name;
            // Each field as it is selected: a separator there has nothing to end.
            for (int section = 0; section <= last; ++section) {
                SCOPED_TRACE(trace + ", field " + std::to_string(section));
                field->setFocus();
                field->setCurrentSectionIndex(section);
                const QDate date = field->date();
                QTest::keyClick(field, key.key, key.modifiers);
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_EQ(field->date(), date);
                // The weekday is never a place to type: the arrows pass it by.
                const int moved = section == kWeekdayField && step < 0
                                      ? section
                                      : std::clamp(section + step, kDayField, last);
                EXPECT_EQ(field->currentSectionIndex(), key.separator ? section : moved);
                EXPECT_EQ(str(form->components().CycleLength->text()), "28");
            }
            // After a day that could take another digit: the separator ends it and the next
            // digit goes to the month; Ctrl+Left stays at the day, where it adds a digit.
            {
                SCOPED_TRACE(trace + ", typed 2");
                const QDate before = field->date();
                selectField(field, kDayField);
                QTest::keyClick(field, Qt::Key_2);
                QTest::keyClick(field, key.key, key.modifiers);
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_EQ(str(form->components().CycleLength->text()), "28");
                QTest::keyClick(field, Qt::Key_4);
                QTest::keyClick(field, Qt::Key_Return);
                EXPECT_EQ(field->date(), step < 0 ? QDate(before.year(), before.month(), 24)
                                                  : QDate(before.year(), 4, 2));
                field->setDate(before);
            }
        }
    }
    // Whole fields typed over, the weekday following: the year digit by digit, then the day.
    selectField(form->components().DateTimePickerBD, kYearField);
    QTest::keyClicks(form->components().DateTimePickerBD, QStringLiteral("2014"));
    selectField(form->components().DateTimePickerBD, kDayField);
    QTest::keyClicks(form->components().DateTimePickerBD, QStringLiteral("30"));
    QTest::keyClick(form->components().DateTimePickerBD, Qt::Key_Return);
    EXPECT_EQ(form->components().DateTimePickerBD->date(), QDate(2014, 5, 30));
    EXPECT_EQ(str(form->components().DateTimePickerBD->findChild<QLineEdit*>()->text()),
              "Friday, 30 May 2014");
    form->components().DateTimePickerBD->setDate(today);

    // A separator right after a field has filled up (and moved on by itself) moves no further:
    // the month comes next.
    selectField(form->components().DateTimePickerBD, kDayField);
    QTest::keyClicks(form->components().DateTimePickerBD, QStringLiteral("15 6"));
    // Only Tab and Shift+Tab leave; what was typed is taken as they do.
    QTest::keyClick(form->components().DateTimePickerBD, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->components().CycleLength);
    EXPECT_EQ(form->components().DateTimePickerBD->date(), QDate(2013, 6, 15));
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.empty());
}

// Tab into each date field and type a date whole: it is judged as one, and one that is no date
// leaves the field as it was and says why in the error box.
TEST_F(WindowTest, EachDateFieldTakesADateTypedAfterTab)
{
    open();
    ASSERT_TRUE(activate());
    const auto refusal = [this] {
        QStringList texts;
        for (const ErrorBox& box : errors)
            texts << box.text;
        errors.clear();
        return texts.join(u'|');
    };
    {
        SCOPED_TRACE("first day");
        checkTypedDates(
            form->components().DateTimePickerBD,
            [this] {
                form->components().Calculate->setFocus();
                QTest::keyClick(form->components().Calculate, Qt::Key_Tab);
            },
            refusal);
    }
    {
        SCOPED_TRACE("due date");
        checkTypedDates(
            form->components().DateTimePickerRD,
            [this] {
                form->components().LutealPhase->setFocus();
                QTest::keyClick(form->components().LutealPhase, Qt::Key_Tab);
            },
            refusal);
    }
    // The weekday follows, in the designed format.
    widgets::DatePicker* first = form->components().DateTimePickerBD;
    form->components().Calculate->setFocus();
    QTest::keyClick(form->components().Calculate, Qt::Key_Tab);
    QTest::keyClicks(first, QStringLiteral("15.03.2027"));
    EXPECT_EQ(str(first->text()), "Monday, 15 March 2027");
    // Shift+Tab arrives at the day too.
    form->components().CycleLength->setFocus();
    QTest::keyClick(form->components().CycleLength, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClicks(first, QStringLiteral("16.03.2027"));
    EXPECT_EQ(first->date(), QDate(2027, 3, 16));
}

// What is typed shows as typed until it is judged; Escape and Backspace take it back.
TEST_F(WindowTest, ADateBeingTypedShowsAsTypedAndCanBeTakenBack)
{
    open();
    ASSERT_TRUE(activate());
    widgets::DatePicker* first = form->components().DateTimePickerBD;
    first->setDateQuietly(QDate(2027, 2, 10));
    form->components().Calculate->setFocus();
    QTest::keyClick(form->components().Calculate, Qt::Key_Tab);
    QTest::keyClicks(first, QStringLiteral("31.0"));
    EXPECT_EQ(str(first->text()), "Wednesday, 31 0 2027") << "the date held is still 10 February";
    EXPECT_EQ(first->date(), QDate(2027, 2, 10));
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(str(first->text()), "Wednesday, 10 February 2027");
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClicks(first, QStringLiteral("28.03.202"));
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClick(first, Qt::Key_Backspace); // back over the year, into the month
    QTest::keyClicks(first, QStringLiteral("5.2030"));
    EXPECT_EQ(first->date(), QDate(2030, 5, 28));
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, TypingADayAndASpaceLeavesTheCycleLengthAlone)
{
    open();
    ASSERT_TRUE(activate());
    // As a user does it: a click on the day, then the keys.
    widgets::DatePicker* first = form->components().DateTimePickerBD;
    auto* edit = first->findChild<QLineEdit*>();
    // The day's "1": where a click puts the cursor just before it and just after it.
    int before = -1;
    int after = -1;
    const QString text = edit->text();
    for (int x = 0; x < edit->width() && after < 0; ++x) {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        if (edit->cursorPosition() == text.indexOf(u'1') && before < 0)
            before = x;
        if (edit->cursorPosition() == text.indexOf(u'1') + 1)
            after = x;
    }
    ASSERT_GE(before, 0);
    ASSERT_GT(after, before);
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier,
                       QPoint((before + after) / 2, edit->height() / 2));
    ASSERT_EQ(str(edit->selectedText()), "1");
    QTest::keyClicks(first, QStringLiteral("15 4"));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(str(form->components().CycleLength->text()), "28");

    // Go takes the focus, and with it the date typed.
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_EQ(first->date(), QDate(2013, 4, 15));
    EXPECT_EQ(form->components().DateTimePickerRD->date(), first->date().addDays(280));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, PastedDateKeepsItsDayMonthAndYearWhateverItsWeekday)
{
    open();
    ASSERT_TRUE(activate());
    struct Case
    {
        const char* pasted;
        QDate date;
    };
    // 15 March 2023 was a Wednesday.
    for (const Case& c : {Case{"Tuesday, 15 March 2023", QDate(2023, 3, 15)},
                          Case{"Wednesday, 15 March 2023", QDate(2023, 3, 15)},
                          Case{"sunday, 15 march 2023", QDate(2023, 3, 15)},
                          Case{"Monday, 29 February 2024", QDate(2024, 2, 29)}}) {
        for (const bool dueDate : {false, true}) {
            SCOPED_TRACE(std::string(c.pasted) + (dueDate ? ", due date" : ", first day"));
            widgets::DatePicker* field = picker(*form, dueDate);
            field->setFocus();
            field->setCurrentSectionIndex(kWeekdayField);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Tab); // taken on leaving
            EXPECT_EQ(field->date(), c.date);
            EXPECT_EQ(field->findChild<QLineEdit*>()->text(),
                      field->locale().toString(c.date, field->displayFormat()));
        }
    }
    // No such date: refused, the picker keeps its own.
    widgets::DatePicker* field = form->components().DateTimePickerBD;
    const QDate before = field->date();
    field->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("Tuesday, 30 February 2023"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->date(), before);
}

// The lengths keep a line edit's usual limit of 32767 characters; what passes it is refused
// whole with the error box, never cut into a shorter text that still reads as a number.
TEST_F(WindowTest, ALengthRefusesWholeWhatWouldPassItsLimit)
{
    open();
    ASSERT_TRUE(activate());
    constexpr int kLimit = 32767;
    const std::string refused = "Too long: at most 32767 characters fit; not entered.";
    struct Case
    {
        const char* name;
        bool selectAll; // replacing "33", or pasted after it
        qsizetype pasted;
        bool taken;
    };
    const Case cases[] = {
        {"100 kB for the whole", true, 100'000, false},
        {"the limit exactly, for the whole", true, kLimit, true},
        {"one more than the limit", true, kLimit + 1, false},
        {"after the text, up to the limit", false, kLimit - 2, true},
        {"after the text, one past the limit", false, kLimit - 1, false},
    };
    for (QLineEdit* edit : {form->components().CycleLength, form->components().LutealPhase}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(str(edit->objectName()) + ": " + c.name);
            errors.clear();
            edit->setFocus();
            edit->setText(QStringLiteral("33"));
            if (c.selectAll)
                edit->selectAll();
            // Digits first, so that a cut paste would still read as a number.
            const QString pasted = QStringLiteral("30") + QString(c.pasted - 2, u' ');
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
            if (c.taken) {
                EXPECT_EQ(edit->text(), (c.selectAll ? QString() : QStringLiteral("33")) + pasted);
                EXPECT_TRUE(errors.empty());
            } else {
                EXPECT_EQ(str(edit->text()), "33");
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(str(errors[0].text), refused);
            }
        }
        // A key typed into a full field is refused too, and said so.
        errors.clear();
        edit->setText(QString(kLimit, u'1'));
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_2);
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->text(), QString(kLimit, u'1'));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(str(errors[0].text), refused);
        // Typing into a field with room works as before.
        edit->setText(QStringLiteral("29"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("31"));
        EXPECT_EQ(str(edit->text()), "31");
    }
    // Go reads the lengths as they are: nothing was lost.
    form->components().CycleLength->setText(QStringLiteral("30"));
    form->components().LutealPhase->setText(QStringLiteral("14"));
    errors.clear();
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->cycleDays(), 30);
}

// A length takes a text by one rule however it comes, as the design has it: any text, a sign
// included, up to the limit above; Go then reads it, and judges what is not a whole number.
TEST_F(WindowTest, ALengthTakesATextTypedOrPastedAlike)
{
    open();
    ASSERT_TRUE(activate());
    QLineEdit* cycle = form->components().CycleLength;
    struct Way
    {
        const char* name;
        std::function<void(const QString&)> enter;
    };
    const Way ways[] = {
        {"typed", [cycle](const QString& text) { QTest::keyClicks(cycle, text); }},
        {"typed, the sign on the keypad",
         [cycle](const QString& text) {
             for (const QChar c : text) {
                 if (c == u'-')
                     QTest::keyClick(cycle, Qt::Key_Minus, Qt::KeypadModifier);
                 else
                     QTest::keyClicks(cycle, QString(c));
             }
         }},
        {"pasted",
         [cycle](const QString& text) {
             QGuiApplication::clipboard()->setText(text);
             QTest::keyClick(cycle, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    struct Row
    {
        const char* text;
        std::optional<std::int32_t> cycleDays; // empty: Go says it is no whole number
    };
    const Row rows[] = {{"-28", -28}, {"-", std::nullopt}, {"+30", 30},
                        {"0", 0},     {"1000", 1000},      {"2x", std::nullopt}};
    for (const Way& way : ways) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(way.name) + ": " + row.text);
            errors.clear();
            cycle->setFocus();
            cycle->selectAll();
            cycle->del();
            way.enter(QString::fromLatin1(row.text));
            QCoreApplication::processEvents();
            EXPECT_EQ(str(cycle->text()), row.text);
            EXPECT_TRUE(errors.empty());
            form->components().Calculate->click();
            if (row.cycleDays) {
                EXPECT_TRUE(errors.empty());
                EXPECT_EQ(form->cycleDays(), *row.cycleDays);
            } else {
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(str(errors[0].text),
                          "''" + std::string(row.text) + "'' is not a valid integer value.");
            }
        }
    }
}

TEST_F(WindowTest, EveryPixelOfTheDropDownButtonOpensTheCalendarAndNoneStepsTheDate)
{
    for (const char* look : {"Windows", "Sky", "Pink", "Light Green"}) {
        open();
        styles::StyleManager::SetStyle(QString::fromLatin1(look));
        ASSERT_TRUE(activate());
        for (const bool dueDate : {false, true}) {
            SCOPED_TRACE(std::string(look) + (dueDate ? ", due date" : ", first day"));
            widgets::DatePicker* field = picker(*form, dueDate);
            const QDate date = field->date();
            // As it is drawn once the first click has given the picker the focus.
            field->setFocus();
            const QRect button = field->dropDownArea();
            // The button reaches the control's right edge and is more than an edge.
            EXPECT_EQ(button.right(), field->width() - 1);
            EXPECT_GE(button.width(), 12);
            for (int y : {0, 1, field->height() / 2, field->height() - 2, field->height() - 1}) {
                for (int x = 0; x < field->width(); ++x) {
                    SCOPED_TRACE("x " + std::to_string(x) + ", y " + std::to_string(y));
                    clickAt(field, QPoint(x, y));
                    const bool opened = openCalendar() != nullptr;
                    if (QWidget* popup = openCalendar())
                        popup->hide();
                    ASSERT_EQ(field->date(), date);
                    if (x >= button.left())
                        ASSERT_TRUE(opened);
                    else
                        ASSERT_FALSE(opened);
                }
            }
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, AClickOnTheButtonOfAnOpenCalendarOnlyClosesIt)
{
    open();
    ASSERT_TRUE(activate());
    widgets::DatePicker* field = form->components().DateTimePickerBD;
    const QRect button = field->dropDownArea();
    for (const int x : {button.left(), button.center().x(), button.right()}) {
        SCOPED_TRACE(x);
        clickAt(field, QPoint(button.center().x(), button.center().y()));
        QWidget* popup = openCalendar();
        ASSERT_NE(popup, nullptr);
        const QPoint global = field->mapToGlobal(QPoint(x, button.center().y()));
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(global));
        EXPECT_EQ(openCalendar(), nullptr);
    }
}

TEST(QuoteInput, ShortPlainAndIsolated)
{
    const QString rlm(QChar(0x200F));
    const QString fsi = QString(QChar(0x200E)) + QChar(0x2068); // after a left-to-right mark
    const QString pdi(QChar(0x2069));
    const QString ellipsis(QChar(0x2026));
    const QString forty(40, u'7');
    const QString rocket = QString::fromUcs4(U"\U0001F680");
    struct Case
    {
        const char* name;
        QString input;
        QString quoted;
    };
    for (const Case& c : {
             Case{"ordinary text stays as it is", QStringLiteral("2x8"), QStringLiteral("2x8")},
             Case{"markup is just text", QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
             Case{"empty", QString(), QString()},
             Case{"forty characters fit", forty, forty},
             Case{"a megabyte is cut", QString(1 << 20, u'9'), QString(40, u'9') + ellipsis},
             Case{"a right-to-left mark is isolated", rlm + QStringLiteral("28"),
                  fsi + rlm + QStringLiteral("28") + pdi},
             Case{"Hebrew is isolated", QString::fromUtf8("\u05d0\u05d1"),
                  fsi + QString::fromUtf8("\u05d0\u05d1") + pdi},
             Case{"an override cannot leak", QString(QChar(0x202E)) + QStringLiteral("ab") + pdi,
                  fsi + QChar(0xFFFD) + QStringLiteral("ab") + QChar(0xFFFD) + pdi},
             Case{"line breaks and controls", QStringLiteral("2\n8\t\r") + QChar(0x2028),
                  QStringLiteral("2\uFFFD8\uFFFD\uFFFD\uFFFD")},
             Case{"no character is split", QString(39, u'1') + rocket + QStringLiteral("2"),
                  QString(39, u'1') + ellipsis},
             Case{"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("1"),
                  QStringLiteral("\uFFFD1")},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(styles::quoteInput(c.input), c.quoted);
    }
}

// The box itself, as the window shows it: closed from a timer once looked at.
struct SeenBox
{
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QRect geometry;
    QRect screen;
    bool rightToLeft = true;
};

SeenBox closeNextBox()
{
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.format = box->textFormat();
        seen.text = box->text();
        seen.geometry = box->frameGeometry();
        seen.screen = box->screen()->availableGeometry();
        seen.rightToLeft =
            box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text().isRightToLeft();
        box->accept();
    });
    return seen;
}

TEST_F(WindowTest, ErrorBoxesShowTheirTextAsPlainTextAndFitTheScreen)
{
    struct Case
    {
        const char* name;
        QString typed;
        QString text;
    };
    const QString rlm(QChar(0x200F));
    for (const Case& c : {
             Case{"markup", QStringLiteral("<b>x</b>"),
                  QStringLiteral("''<b>x</b>'' is not a valid integer value.")},
             Case{"a megabyte", QString(1 << 20, u'x'),
                  QStringLiteral("''") + QString(40, u'x') + QChar(0x2026) +
                      QStringLiteral("'' is not a valid integer value.")},
             Case{"a right-to-left mark", rlm + QStringLiteral("28"),
                  QStringLiteral("''\u200E\u2068") + rlm +
                      QStringLiteral("28\u2069'' is not a valid integer value.")},
             Case{"wide characters", QString(40, QChar(0xFDFD)), QString()}, // elided to the screen
         }) {
        SCOPED_TRACE(c.name);
        form.reset();
        FormOptions options;
        options.today = [this] { return today; };
        options.settingsFile = settingsFile();
        form = std::make_unique<TForm1>(options); // the real box
        form->show();
        ASSERT_TRUE(activate());
        form->components().CycleLength->setText(c.typed);
        SeenBox seen = closeNextBox();
        // Held in a variable the timer writes to: the box runs its own loop meanwhile.
        QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
        EXPECT_EQ(seen.format, Qt::PlainText);
        // On a small screen (the one of the dense test run) the quote may be cut further.
        if (!c.text.isEmpty() && seen.screen.width() >= 800) {
            EXPECT_EQ(seen.text, c.text);
        }
        EXPECT_TRUE(seen.text.endsWith(QStringLiteral("'' is not a valid integer value.")));
        EXPECT_FALSE(seen.rightToLeft);
        EXPECT_TRUE(seen.screen.contains(seen.geometry))
            << seen.geometry.width() << "x" << seen.geometry.height();
    }
}

TEST(StyleNotFound, QuotesTheNameAsInput)
{
    EXPECT_EQ(str(QString::fromUtf8(styles::StyleNotFound(QStringLiteral("Nope")).what())),
              "Style 'Nope' not found");
    EXPECT_EQ(QString::fromUtf8(styles::StyleNotFound(QString(100, u'n')).what()),
              QStringLiteral("Style '") + QString(40, u'n') + QChar(0x2026) +
                  QStringLiteral("' not found"));
}

TEST(withAccessKey, MarksAFreeLetterOnce)
{
    struct Case
    {
        const char* caption;
        const char* taken;
        const char* marked;
    };
    for (const Case& c : {
             Case{"Theme", "AZ", "&Theme"},
             Case{"Theme", "at", "T&heme"},
             Case{"Light Green", "l", "Light &Green"},
             Case{"Save to Calendar...", "sc", "Save &to Calendar..."},
             Case{"Scan && Save", "s", "S&can && Save"},
             Case{"&& A", "", "&& &A"},
             Case{"E&xit", "", "E&xit"},
             Case{"Copy Results", "copyresults", "Copy Results"},
             Case{"...", "", "..."},
             Case{"", "", ""},
         }) {
        SCOPED_TRACE(c.caption);
        const QString marked =
            widgets::withAccessKey(QString::fromLatin1(c.caption), QString::fromLatin1(c.taken));
        EXPECT_EQ(str(marked), c.marked);
        EXPECT_EQ(window::StripHotkey(marked), window::StripHotkey(QString::fromLatin1(c.caption)));
    }
}

// Every caption of a menu has its own letter.
QStringList lettersOf(QWidget* menu)
{
    QStringList letters;
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator())
            letters << QString(widgets::accessKeyOf(item->text())).toUpper();
    }
    return letters;
}

bool allDistinct(const QStringList& letters)
{
    return !letters.contains(QString()) &&
           QSet<QString>(letters.begin(), letters.end()).size() == letters.size();
}

TEST_F(WindowTest, EveryMenuCaptionHasItsOwnAccessLetter)
{
    open();
    ASSERT_TRUE(activate());
    for (QWidget* menu : {static_cast<QWidget*>(form->components().MainMenu1),
                          static_cast<QWidget*>(form->components().StopWatch1),
                          static_cast<QWidget*>(form->components().Options1),
                          static_cast<QWidget*>(form->components().Theme1)}) {
        SCOPED_TRACE(str(menu->objectName()));
        EXPECT_TRUE(allDistinct(lettersOf(menu))) << str(lettersOf(menu).join(u','));
    }
    EXPECT_EQ(str(form->components().Theme1->title()), "&Theme");
    QStringList themes;
    for (QAction* item : form->components().Theme1->actions())
        themes << item->text();
    EXPECT_EQ(themes, (QStringList{QStringLiteral("&Windows"), QStringLiteral("&Sky"),
                                   QStringLiteral("&Pink"), QStringLiteral("&Light Green")}));

    // From the keyboard: Alt+O, T, S picks Sky, remembered by its name without the marker.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), form->components().Options1);
    QTest::keyClick(form->components().Options1, Qt::Key_T);
    ASSERT_EQ(QApplication::activePopupWidget(), form->components().Theme1);
    QTest::keyClick(form->components().Theme1, Qt::Key_S);
    EXPECT_EQ(str(form->themeName()), "Sky");
    EXPECT_EQ(
        str(form->components().JvFormStorage1->ReadString(QStringLiteral("Theme"), QString())),
        "Sky");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, ItemsAddedLaterGetLettersAndOwnersKeepTheirs)
{
    open();
    // Items another part of the program adds: one claims the letter "Theme" had.
    QAction* details = form->components().StopWatch1->addAction(QStringLiteral("Notes..."));
    QAction* transfer = form->components().Options1->addAction(QStringLiteral("&Transfer"));
    // Before a menu opens, its letters are settled.
    emit form->components().Options1->aboutToShow();
    emit form->components().StopWatch1->aboutToShow();
    EXPECT_EQ(str(transfer->text()), "&Transfer");
    EXPECT_EQ(str(form->components().Theme1->title()), "T&heme");
    EXPECT_EQ(str(details->text()), "&Notes...");
    for (QWidget* menu : {static_cast<QWidget*>(form->components().StopWatch1),
                          static_cast<QWidget*>(form->components().Options1)})
        EXPECT_TRUE(allDistinct(lettersOf(menu))) << str(lettersOf(menu).join(u','));

    // An owner's new caption is theirs again; the old marker does not stick to it.
    details->setText(QStringLiteral("More"));
    QCoreApplication::processEvents();
    EXPECT_EQ(str(details->text()), "&More");
    transfer->setText(QStringLiteral("Transfer"));
    QCoreApplication::processEvents();
    EXPECT_EQ(str(form->components().Theme1->title()), "&Theme");
    EXPECT_EQ(str(transfer->text()), "T&ransfer");
}

} // namespace
} // namespace windowtest

namespace windowtest {
namespace {

// A signal and the end of the session both close the window as its close box does; the real
// program's exit status and file are checked by close-on-signal.sh.
TEST_F(WindowTest, SignalsAndTheEndOfTheSessionCloseTheWindow)
{
    window::platform::watchTerminationSignals();
    for (const char* how : {"SIGTERM", "SIGHUP", "quit"}) {
        SCOPED_TRACE(how);
        open();
        window::platform::closeOnTerminationRequest(form.get());
        ASSERT_TRUE(form->isVisible());
        form->components().AlwaysOnTop->setChecked(false);
        QTimer::singleShot(0, [how] {
            if (std::string(how) == "quit")
                QCoreApplication::quit(); // as the session manager's "die" does
            else
                std::raise(std::string(how) == "SIGTERM" ? SIGTERM : SIGHUP);
        });
        // Ends when the last window closes, or by the quit itself.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
        const int status = QApplication::exec();
        if (std::string(how) != "quit") {
            EXPECT_EQ(status, 0);
        }
        EXPECT_FALSE(form->isVisible());
        // Saved on the way, as a close saves.
        EXPECT_EQ(str(form->components().JvFormStorage1->ReadString(
                      QStringLiteral("AlwaysOnTop_Checked"), QString())),
                  "FALSE");
    }
}

} // namespace
} // namespace windowtest
