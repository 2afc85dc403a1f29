// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The main window driven through its controls (fixture: support/window_fixture.h).
#include "support/window_fixture.h"

#include "formstorage/formstorage.h"
#include "styles/messagebox.h"
#include "styles/stylemanager.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/dates.h"
#include "window/agedate.h"
#include "window/conversions.h"
#include "window/platform.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

using namespace windowtest;

// A first calculation runs at start with no click, taking today as the first day. The panel stays
// closed all the same, and BtnBack stays disabled because the due date came from the calculation
// and not from the user.
TEST_F(WindowTest, StartsWithTodaysCalculationAndTheDesignState)
{
    open();

    EXPECT_EQ(str(form->windowTitle()), "Ovalith - Tamsel Software");
    EXPECT_EQ(str(form->objectName()), "Form1");
    EXPECT_EQ(str(form->components().DateTime->text()), "Date / Time"); // until the first tick
    EXPECT_EQ(form->components().DateTimePickerBD->date(), today);
    EXPECT_EQ(form->components().DateTimePickerRD->date(), today.addDays(280));
    // Today is 1 May 2013 here. 280 days later is 5 February 2014, and the span around it runs 14
    // days either way, from 22 January to 19 February. Conception falls 14 days after the first
    // day, on 15 May, which is still to come, so the age is 0.
    EXPECT_EQ(
        results(),
        (QStringList{QStringLiteral("Due Date:  5th  February  2014"), QStringLiteral("Summer"),
                     QStringLiteral("(Between the 22nd  January  2014"),
                     QStringLiteral("and the 19th  February  2014)"),
                     QStringLiteral("Conception Date:  15th  May  2013"),
                     QStringLiteral("Foetal Age:  0 "),
                     QStringLiteral("Sign:  Taurus        Year: Yin Water Snake")}));
    EXPECT_EQ(str(form->components().CycleLength->text()), "28");
    EXPECT_EQ(str(form->components().LutealPhase->text()), "14");
    EXPECT_FALSE(form->components().BtnBack->isEnabled());
    EXPECT_FALSE(form->components().PnlInfo->isVisible());
    EXPECT_FALSE(form->InfoShown());
    EXPECT_EQ(shownImage(), 0);
    EXPECT_TRUE(form->components().AlwaysOnTop->isChecked());
    EXPECT_TRUE(window::platform::keepAbove(form.get()));
    EXPECT_TRUE(form->components().ViewZodiac->isChecked());
    EXPECT_TRUE(form->components().PnlZodiac->isVisible());
    EXPECT_EQ(client(), QSize(283, 229));
    EXPECT_TRUE(errors.empty());

    // Qt reports a focus widget only while one of the program's windows is active, so the window
    // has to be active before the focus can be checked.
    ASSERT_TRUE(activate());
    EXPECT_EQ(QApplication::focusWidget(), form->components().Calculate);
    EXPECT_TRUE(form->components().Calculate->isDefault());
}

// Looks the names up at any depth below the form. Other tests here rely on the same names, in
// findChild, in the order of the strips and in the tab order, so a renamed component breaks more
// than this one.
TEST_F(WindowTest, EveryComponentHasItsDesignName)
{
    open();
    for (const char* name : {"Timer1",
                             "MainMenu1",
                             "StopWatch1",
                             "Options1",
                             "AlwaysOnTop",
                             "N1",
                             "Exit1",
                             "Bevel2",
                             "Bevel1",
                             "Label3",
                             "DateTimePickerBD",
                             "Calculate",
                             "DateTime",
                             "PnlZodiac",
                             "ViewZodiac",
                             "LblDueDate",
                             "UpDown1",
                             "UpDown2",
                             "CycleLength",
                             "LutealPhase",
                             "Reset1",
                             "DateTimePickerRD",
                             "BtnBack",
                             "GroupBox1",
                             "Label5",
                             "Label4",
                             "PnlInfo",
                             "LblFoetal",
                             "LblConceptionDate",
                             "LblDue1",
                             "LblDue2",
                             "LblSeason",
                             "Image1",
                             "ImageList1",
                             "pnlBottom",
                             "N2",
                             "Theme1"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr);
    }
    // The storage is checked through its pointer and not by name, so it is left out of the list
    // above.
    EXPECT_NE(form->components().JvFormStorage1, nullptr);
}

TEST_F(WindowTest, StaysLeftToRightInARightToLeftLanguage)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    open();
    // The direction belongs to the application, so it is put back as soon as the window is built.
    // Otherwise the tests after this one would start with a right-to-left application.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(form->layoutDirection(), Qt::LeftToRight);
    const QList<QAction*> bar = form->menuBar()->actions();
    EXPECT_LT(form->menuBar()->actionGeometry(bar.value(0)).left(),
              form->menuBar()->actionGeometry(bar.value(1)).left());
    // The same rectangle as in the left-to-right design. Mirrored in a client area 283 wide, the
    // button would start at 283 - 216 - 57 = 10 instead of 216.
    EXPECT_EQ(form->components().Calculate->geometry(), QRect(216, 80, 57, 49));
    EXPECT_EQ(form->components().Label3->pos(), QPoint(8, 24));
}

TEST_F(WindowTest, FixedFrameWithoutMaximise)
{
    open();
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window. Code that
    // changes the height must therefore move both limits along with it, as the panel and the sign
    // strip do when they come and go.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->size(), form->minimumSize());
    // The design's heights count from below the menu bar, so the whole window is taller than the
    // client area by whatever the bar needs in the current font and style.
    EXPECT_EQ(form->height(), form->menuBar()->height() + client().height());
}

// geometry() and pos() count from the direct parent, so a label inside a box or a panel is given
// from that parent's corner and not from the window's. The spin buttons touch their edits:
// CycleLength starts at 162 and is 25 wide, and UpDown1 starts at 187.
TEST_F(WindowTest, ControlsSitWhereTheDesignPutsThem)
{
    open();
    const QWidget* area = form->centralWidget();
    struct Place
    {
        const char* name;
        QRect rect;
    };
    for (const Place& place :
         {Place{"Bevel2", {0, 17, 283, 120}}, Place{"Bevel1", {0, 137, 283, 56}},
          Place{"Image1", {8, 168, 25, 25}}, Place{"GroupBox1", {8, 64, 201, 65}},
          Place{"DateTimePickerBD", {8, 40, 201, 21}}, Place{"Calculate", {216, 80, 57, 49}},
          Place{"UpDown1", {187, 80, 16, 21}}, Place{"UpDown2", {187, 104, 16, 21}},
          Place{"CycleLength", {162, 80, 25, 21}}, Place{"LutealPhase", {162, 104, 25, 21}},
          Place{"DateTimePickerRD", {32, 165, 185, 21}}, Place{"BtnBack", {224, 162, 49, 25}}}) {
        SCOPED_TRACE(place.name);
        const auto* widget = area->findChild<QWidget*>(QString::fromLatin1(place.name));
        // A missing widget ends the test here, since the next line would read through a null
        // pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), place.rect);
    }
    for (const auto& [label, topLeft] :
         {std::pair{form->components().Label3, QPoint(8, 24)},
          std::pair{form->components().LblDueDate, QPoint(11, 144)},
          std::pair{form->components().Label5, QPoint(6, 19)},
          std::pair{form->components().Label4, QPoint(6, 42)},
          std::pair{form->components().LblFoetal, QPoint(16, 72)},
          std::pair{form->components().LblConceptionDate, QPoint(16, 48)},
          std::pair{form->components().LblDue1, QPoint(16, 8)},
          std::pair{form->components().LblDue2, QPoint(112, 24)},
          std::pair{form->components().LblSeason, QPoint(224, 80)}}) {
        SCOPED_TRACE(str(label->objectName()));
        EXPECT_EQ(label->pos(), topLeft);
    }
}

// Every text any state can show fits inside its parent, and the luteal label ends before the
// edit beside it.
TEST_F(WindowTest, LongestTextsFit)
{
    open();
    const int editLeft = form->components().LutealPhase->x();
    const QRect label4 =
        QRect(form->components().Label4->mapTo(form->centralWidget(), QPoint(0, 0)),
              form->components().Label4->size());
    // QRect::right() is the last column inside the rectangle, left + width - 1. With the edit at
    // 162 the label may reach column 161. The check on Label5 below states the same limit as x +
    // width, which may equal 162.
    EXPECT_LE(label4.right(), editLeft - 1);
    EXPECT_LE(form->components().Label5->mapTo(form->centralWidget(), QPoint(0, 0)).x() +
                  form->components().Label5->width(),
              editLeft);

    struct Case
    {
        QLabel* label;
        const char* text;
    };
    for (const Case& c :
         {Case{form->components().LblDueDate, "Due Date:  22nd  September  2013"},
          Case{form->components().LblDue1, "(Between the 22nd  September  2013"},
          Case{form->components().LblDue2, "and the 22nd  September  2013)"},
          Case{form->components().LblConceptionDate, "Conception Date:  22nd  September  2013"},
          Case{form->components().LblFoetal, "Foetal Age:  44  weeks ,  6 days"},
          Case{form->components().LblSeason, "Autumn"},
          Case{form->components().LblSeason, "Spring"},
          Case{form->components().LblSeason, "Summer"},
          Case{form->components().LblSeason, "Winter"},
          Case{form->components().Label3, "First Day of Last Menstrual Period:"}}) {
        SCOPED_TRACE(c.text);
        c.label->setText(QString::fromLatin1(c.text));
        // Gives the label the size its new text asks for, so the checks below measure this text
        // and not the one it showed before.
        c.label->adjustSize();
        // A parent that is a frame draws its border inside its own width, so one pixel at the
        // right edge is not free for the text. A plain widget as parent leaves its full width.
        const int frame = qobject_cast<QFrame*>(c.label->parentWidget()) != nullptr ? 1 : 0;
        // Two separate limits: the label must be at least as wide as its text, or the text would
        // be cut off, and its right edge must stay within the parent.
        EXPECT_GE(c.label->width(), c.label->fontMetrics().horizontalAdvance(c.label->text()));
        EXPECT_LE(c.label->x() + c.label->width(), c.label->parentWidget()->width() - frame);
    }
    for (const char* line : {"Sign:  Sagittarius        Year: Yang Water Dragon",
                             "Date: 22/09/2013          Time: 23:59:59"}) {
        SCOPED_TRACE(line);
        // The zodiac line and the clock line are both measured against PnlZodiac, inside its
        // frame. The clock's own strip is checked with its real text in the clock test.
        EXPECT_LE(form->components().PnlZodiac->fontMetrics().horizontalAdvance(
                      QString::fromLatin1(line)),
                  form->components().PnlZodiac->contentsRect().width());
    }
}

TEST_F(WindowTest, WindowFontIsTheEmbeddedFace)
{
    open();
    // QFontInfo tells which face is really used, while QFont only repeats what was asked for. If
    // the embedded font were not registered, the family here would be a substitute's name.
    EXPECT_EQ(str(QFontInfo(form->components().Label4->font()).family()), "Ovalith Sans");
    EXPECT_EQ(form->components().Label4->font().pixelSize(), 11);
    EXPECT_EQ(form->components().LblDueDate->font().pixelSize(), 13);
    EXPECT_TRUE(form->components().LblDueDate->font().bold());
    EXPECT_TRUE(form->components().pnlBottom->font().bold());
    EXPECT_TRUE(form->components().pnlBottom->font().italic());
    // The bold faces are ours too, not a system copy under a shared family name.
    for (QLabel* label : {form->components().LblDueDate, form->components().pnlBottom}) {
        const QFontInfo info(label->font());
        SCOPED_TRACE(str(info.styleName()));
        EXPECT_EQ(str(info.family()), "Ovalith Sans");
        EXPECT_TRUE(info.bold());
        // Only pnlBottom is designed italic. Comparing with the label itself checks both
        // directions: pnlBottom must be italic and LblDueDate must not be.
        EXPECT_EQ(info.italic(), label == form->components().pnlBottom);
    }
    // A style sheet (the remembered "Light Green") does not take the font away.
    EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Light Green");
    // Changing to another style while the window is open must leave the font alone as well, so the
    // family is read again afterwards.
    styles::StyleManager::SetStyle(QStringLiteral("Windows"));
    EXPECT_EQ(str(QFontInfo(form->components().Label4->font()).family()), "Ovalith Sans");
}

// The window borrows the application's font while it builds its controls; menus, tips and
// boxes must get the system's back.
TEST_F(WindowTest, MenusKeepTheApplicationFont)
{
    const QFont system = QApplication::font();
    // If the system font happened to equal the window font, the comparisons below would hold even
    // when the font was not given back. The test stops here rather than pass without proving
    // anything.
    ASSERT_NE(system, widgets::windowFont());
    open();
    EXPECT_EQ(QApplication::font(), system);
    for (QMenu* menu :
         {form->components().StopWatch1, form->components().Options1, form->components().Theme1}) {
        SCOPED_TRACE(str(menu->objectName()));
        // Qt can hold a font of its own for a class of widgets, so a menu is compared with the
        // application's font for that menu and not with the general one.
        EXPECT_EQ(menu->font(), QApplication::font(menu));
    }
    // The controls are of different classes, so the list names QWidget* as its type. The last
    // entry is the line edit inside the date picker, a child widget that has to end up with the
    // window font too.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->components().CycleLength, form->components().DateTimePickerBD,
             form->components().DateTimePickerBD->findChild<QLineEdit*>()}) {
        SCOPED_TRACE(str(control->objectName()));
        EXPECT_EQ(control->font(), widgets::windowFont());
    }
}

TEST_F(WindowTest, ClockLineUsesTheLocaleAndTicksEverySecond)
{
    open();
    EXPECT_EQ(form->components().Timer1->interval(), 1000);
    EXPECT_TRUE(form->components().Timer1->isActive());

    // Emits the timer's signal by name, so the first clock line is there at once and the test need
    // not wait a second for it.
    QMetaObject::invokeMethod(form->components().Timer1, "timeout");
    const QLocale locale = QLocale::system();
    const QString prefix = QStringLiteral("Date: ") + locale.toString(today, QLocale::ShortFormat) +
                           QStringLiteral("          Time: ");
    const QString line = form->components().DateTime->text();
    // The time is cut off the line by the length of the prefix, which makes sense only when the
    // line really begins with it. The test therefore stops here if it does not.
    ASSERT_TRUE(line.startsWith(prefix)) << str(line);
    const QString time = line.mid(prefix.size());
    EXPECT_TRUE(time.contains(QStringLiteral("59"))) << str(time); // with seconds
    EXPECT_LE(form->components().DateTime->fontMetrics().horizontalAdvance(line),
              form->components().DateTime->contentsRect().width());

    // Puts the design text back, so the prefix can return only through a real tick. The timer runs
    // every 1000 ms and the wait allows 3000 ms, which leaves room for a slow machine.
    form->components().DateTime->setText(QStringLiteral("Date / Time"));
    QSignalSpy tick(form->components().Timer1, &QTimer::timeout);
    ASSERT_TRUE(tick.wait(3000));
    EXPECT_TRUE(form->components().DateTime->text().startsWith(prefix));
}

TEST_F(WindowTest, GoCalculatesTheWorkedExampleAndOpensThePanel)
{
    open();
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);

    EXPECT_EQ(results(), kWorkedExample);
    // 1 March 2013 plus 280 days is 6 December 2013: 30 November is day 274, and six more days
    // make 280.
    EXPECT_EQ(form->components().DateTimePickerRD->date(), QDate(2013, 12, 6));
    EXPECT_FALSE(
        form->components().BtnBack->isEnabled()); // the calculation's own date is no user change
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    EXPECT_TRUE(form->InfoShown());
    EXPECT_EQ(shownImage(), 1);
    // The open panel adds 98 pixels to the 229 of the start state. The width stays the same.
    EXPECT_EQ(client(), QSize(283, 327));
    EXPECT_TRUE(errors.empty());
}

// The due date is the first day + 266 + cycle - luteal. The defaults give 266 + 28 - 14 = 280
// days. The spin buttons stop at 45, but a typed number is taken as it stands, and so are blanks
// and a plus sign around it.
TEST_F(WindowTest, GoUsesTheEditsUnchangedAlsoOutsideTheSpinRange)
{
    struct Case
    {
        const char* name;
        const char* cycle;
        const char* luteal;
        QDate due;
        const char* dueText;
        const char* due1;
        const char* due2;
    };
    // From 1 March 2013, 35 and 12 give 289 days, nine more than the default, so 15 December. A
    // cycle of 100 gives 352 days, 72 more than the default, so 16 February 2014. The span runs 14
    // days either way each time.
    for (const Case& c :
         {Case{"35 and 12", "35", "12", QDate(2013, 12, 15), "Due Date:  15th  December  2013",
               "(Between the 1st  December  2013", "and the 29th  December  2013)"},
          Case{"typed 100", "100", "14", QDate(2014, 2, 16), "Due Date:  16th  February  2014",
               "(Between the 2nd  February  2014", "and the 2nd  March  2014)"},
          Case{"blanks and sign", " +28 ", "\t14", QDate(2013, 12, 6),
               "Due Date:  6th  December  2013", "(Between the 22nd  November  2013",
               "and the 20th  December  2013)"}}) {
        SCOPED_TRACE(c.name);
        open();
        form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
        form->components().CycleLength->setText(QString::fromLatin1(c.cycle));
        form->components().LutealPhase->setText(QString::fromLatin1(c.luteal));
        QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
        EXPECT_EQ(form->components().DateTimePickerRD->date(), c.due);
        EXPECT_EQ(str(form->components().LblDueDate->text()), c.dueText);
        EXPECT_EQ(str(form->components().LblDue1->text()), c.due1);
        EXPECT_EQ(str(form->components().LblDue2->text()), c.due2);
        // Conception stays 14 days after the first day in all three cases, whatever the cycle and
        // luteal lengths are. These two fields move the due date alone.
        EXPECT_EQ(str(form->components().LblConceptionDate->text()),
                  "Conception Date:  15th  March  2013");
        // From 15 March to today, 1 May, is 47 days, which is 6 weeks and 5 days.
        EXPECT_EQ(str(form->components().LblFoetal->text()), "Foetal Age:  6  weeks ,  5 days");
        EXPECT_TRUE(errors.empty());
    }
}

// The backward rule is the forward one turned round: the due date - (266 + cycle - luteal). From 6
// December 2013, 280 days back is 1 March, and with 35 and 12 it is 289 days back, 20 February.
TEST_F(WindowTest, BackwardGoFindsTheFirstDayFromAPickedDueDate)
{
    struct Case
    {
        const char* cycle;
        const char* luteal;
        QDate firstDay;
    };
    for (const Case& c :
         {Case{"28", "14", QDate(2013, 3, 1)}, Case{"35", "12", QDate(2013, 2, 20)}}) {
        SCOPED_TRACE(c.cycle);
        open();
        form->components().CycleLength->setText(QString::fromLatin1(c.cycle));
        form->components().LutealPhase->setText(QString::fromLatin1(c.luteal));
        pickDueDate(QDate(2013, 12, 6));
        // A click on a disabled button does nothing, so without this stop a pick that failed to
        // enable BtnBack would show up below as a wrong date.
        ASSERT_TRUE(form->components().BtnBack->isEnabled());
        QTest::mouseClick(form->components().BtnBack, Qt::LeftButton);

        EXPECT_EQ(form->components().DateTimePickerBD->date(), c.firstDay);
        // The picked due date is the input here and must come through the calculation unchanged.
        EXPECT_EQ(form->components().DateTimePickerRD->date(), QDate(2013, 12, 6));
        EXPECT_EQ(str(form->components().LblDueDate->text()), "Due Date:  6th  December  2013");
        EXPECT_TRUE(form->components().PnlInfo->isVisible());
        EXPECT_EQ(shownImage(), 1);
        EXPECT_TRUE(errors.empty());
    }
    // With the worked example's parameters every text is the worked example's.
    open();
    // The window has just been opened afresh, so the 35 and 12 of the last case are gone and the
    // edits hold 28 and 14 again.
    pickDueDate(QDate(2013, 12, 6));
    QTest::mouseClick(form->components().BtnBack, Qt::LeftButton);
    EXPECT_EQ(results(), kWorkedExample);
}

// Go reads the cycle first and stores it, then reads the luteal phase. The first text that is no
// number ends it with one message, before a result, a date or the panel changes. Both directions
// go through the same cases.
TEST_F(WindowTest, ConversionErrorStopsGoWhereItFails)
{
    struct Case
    {
        const char* name;
        const char* cycle;
        const char* luteal;
        const char* message;
        // Shows how far Go came. A bad cycle leaves the 28 from before, while a good cycle
        // followed by a bad luteal phase is already stored, so 35 with "x" leaves 35. The luteal
        // value stays 14 in every case.
        std::int32_t cycleDaysAfter;
    };
    for (const bool backward : {false, true}) {
        // 2147483648 is one above the largest signed 32-bit number, so it is refused as text and
        // not wrapped round to a negative cycle. Blanks around a number are accepted, as "blanks
        // and sign" shows, but one between the digits is not.
        for (const Case& c :
             {Case{"letters in cycle", "abc", "14", "''abc'' is not a valid integer value.", 28},
              Case{"empty cycle", "", "14", "'''' is not a valid integer value.", 28},
              Case{"cycle beyond 32 bits", "2147483648", "14",
                   "''2147483648'' is not a valid integer value.", 28},
              Case{"letter in luteal after a valid cycle", "35", "x",
                   "''x'' is not a valid integer value.", 35},
              Case{"luteal with inner blank", "30", "1 4", "''1 4'' is not a valid integer value.",
                   30}}) {
            SCOPED_TRACE(std::string(c.name) + (backward ? " (backward)" : " (forward)"));
            open();
            if (backward) {
                pickDueDate(QDate(2013, 12, 6));
            } else {
                form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
                QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
                form->components().Image1->click(); // close the panel: a failed Go must not open it
            }
            // Taken after the preparation and before the bad text goes in. In the backward case
            // these are the cleared results left by the pick, in the forward case those of a
            // finished calculation.
            const QStringList before = results();
            const QDate firstDay = form->components().DateTimePickerBD->date();
            const QDate dueDate = form->components().DateTimePickerRD->date();
            form->components().CycleLength->setText(QString::fromLatin1(c.cycle));
            form->components().LutealPhase->setText(QString::fromLatin1(c.luteal));

            QTest::mouseClick(backward ? form->components().BtnBack : form->components().Calculate,
                              Qt::LeftButton);

            // The lines below read errors[0], so the test must stop here when there is no message.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(str(errors[0].title), "window_tests");
            EXPECT_EQ(str(errors[0].text), c.message);
            EXPECT_EQ(form->cycleDays(), c.cycleDaysAfter);
            EXPECT_EQ(form->lutealDays(), 14);
            EXPECT_EQ(results(), before);
            EXPECT_EQ(form->components().DateTimePickerBD->date(), firstDay);
            EXPECT_EQ(form->components().DateTimePickerRD->date(), dueDate);
            EXPECT_FALSE(form->components().PnlInfo->isVisible());
            errors.clear();
        }
    }
}

// The largest 32-bit number passes as a cycle length, so the failure comes later than in the
// conversion test: the date itself is worked out but lies millions of years ahead, and the picker
// refuses it.
TEST_F(WindowTest, PickerRefusesADueDateOutsideItsRange)
{
    open();
    const QDate dueDate = form->components().DateTimePickerRD->date();
    form->components().CycleLength->setText(QStringLiteral("2147483647"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0].text), "Failed to set calendar date or time.");
    // The cycle length is stored before the date is tried, and the refusal does not take it back.
    EXPECT_EQ(form->cycleDays(), 2147483647);
    // CalcAge stopped right after the due-date text; Clear had blanked the rest.
    EXPECT_TRUE(form->components().LblDueDate->text().startsWith(QStringLiteral("Due Date:  ")));
    EXPECT_NE(str(form->components().LblDueDate->text()), "Due Date:  ");
    // Leaves out the first line, the due-date text, which had already been written. The other
    // lines must be exactly what clearing leaves behind.
    QStringList rest = results().mid(1);
    EXPECT_EQ(rest, clearedResults().mid(1));
    EXPECT_EQ(form->components().DateTimePickerRD->date(), dueDate);
    EXPECT_FALSE(form->components().PnlInfo->isVisible());
}

// The smallest 32-bit number is a valid text, so the cycle is accepted, but the first day worked
// out from it is far outside what the picker takes. The backward way sets the first day before it
// clears anything, so here the old results survive, unlike in the forward case.
TEST_F(WindowTest, PickerRefusesAFirstDayOutsideItsRange)
{
    open();
    pickDueDate(QDate(2013, 12, 6));
    const QStringList before = results();
    form->components().CycleLength->setText(QStringLiteral("-2147483648"));
    QTest::mouseClick(form->components().BtnBack, Qt::LeftButton);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0].text), "Failed to set calendar date or time.");
    EXPECT_EQ(form->components().DateTimePickerBD->date(), today); // Backward stopped before Clear
    EXPECT_EQ(results(), before);
}

TEST_F(WindowTest, OnlyTheUsersDueDateRunsClearEd)
{
    open();
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    const QStringList calculated = results();
    // Calculate has written the due-date picker by now. BtnBack staying disabled shows that this
    // write is told apart from a change made by the user.
    EXPECT_FALSE(form->components().BtnBack->isEnabled());

    // The user steps the picked date with the arrow key.
    QTest::keyClick(form->components().DateTimePickerRD, Qt::Key_Up);
    EXPECT_NE(form->components().DateTimePickerRD->date(), today.addDays(280));
    EXPECT_TRUE(form->components().BtnBack->isEnabled());
    // One step of the date by the user is enough: the results belong to the old due date, so they
    // are blanked and the backward button becomes usable.
    EXPECT_EQ(results(), clearedResults());

    // A calculation writes its due date without clearing what it has just written.
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_EQ(results(), calculated);
    EXPECT_TRUE(form->components().BtnBack->isEnabled()); // only Reset disables it again
}

// For the first-day picker, what clears the results is the closing of the calendar and not a
// change of the date. Escape picks nothing, and the results go all the same.
TEST_F(WindowTest, ClosingTheFirstDayCalendarClearsTheResults)
{
    open();
    const QStringList calculated = results();

    // Typing a first day leaves the results on show.
    QTest::keyClick(form->components().DateTimePickerBD, Qt::Key_Up);
    EXPECT_EQ(results(), calculated);

    // Dropping the calendar down and closing it again clears them.
    QWidget* popup = form->components().DateTimePickerBD->calendarWidget()->window();
    // A point on the drop-down arrow, six pixels in from the right edge and halfway down. The
    // picker is 201 by 21 in the design, so this is (195, 10). A click further left would land in
    // the date text and open nothing.
    const QPoint arrow(form->components().DateTimePickerBD->width() - 6,
                       form->components().DateTimePickerBD->height() / 2);
    QTest::mouseClick(form->components().DateTimePickerBD, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(results(), clearedResults());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, ImageTogglesThePanelAndGoAlwaysOpensIt)
{
    open();
    QTest::mouseClick(form->components().Image1, Qt::LeftButton);
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    EXPECT_EQ(shownImage(), 1);
    // 229 for the start state and 98 for the panel.
    EXPECT_EQ(client().height(), 327);

    QTest::mouseClick(form->components().Image1, Qt::LeftButton);
    EXPECT_FALSE(form->components().PnlInfo->isVisible());
    EXPECT_FALSE(form->InfoShown());
    EXPECT_EQ(shownImage(), 0);
    EXPECT_EQ(client().height(), 229);

    // Go with the panel open leaves it open; a Go button as sender always opens it.
    QTest::mouseClick(form->components().Image1, Qt::LeftButton);
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    // The pick clears the results, so the panel is showing blanked lines when the backward button
    // is pressed. That button must leave the panel open, where a click on the image would close
    // it.
    pickDueDate(QDate(2013, 12, 6));
    QTest::mouseClick(form->components().BtnBack, Qt::LeftButton);
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    EXPECT_EQ(shownImage(), 1);
}

// Changes everything Reset could touch before calling it: both dates, an edit, the panel, BtnBack
// and the sign strip. The checks after it then tell apart what goes back to the start from what is
// left alone.
TEST_F(WindowTest, ResetBlanksTheResultsAndKeepsWhatItMust)
{
    open();
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    form->components().CycleLength->setText(QStringLiteral("35"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    pickDueDate(QDate(2014, 1, 10));
    form->components().ViewZodiac->trigger(); // sign strip off
    ASSERT_TRUE(form->components().PnlInfo->isVisible());

    form->components().Reset1->trigger();

    EXPECT_EQ(form->components().DateTimePickerBD->date(), today);
    EXPECT_EQ(str(form->components().CycleLength->text()), "28");
    EXPECT_EQ(str(form->components().LutealPhase->text()), "14");
    EXPECT_FALSE(form->components().BtnBack->isEnabled());
    EXPECT_FALSE(form->components().PnlInfo->isVisible());
    EXPECT_FALSE(form->InfoShown());
    EXPECT_EQ(shownImage(), 0);
    EXPECT_EQ(results(), clearedResults());
    // Reset writes the first day but not the due date, so the date the user picked is still there,
    // although BtnBack is disabled again.
    EXPECT_EQ(form->components().DateTimePickerRD->date(), QDate(2014, 1, 10));
    EXPECT_EQ(form->cycleDays(), 35); // the next Go reads the edits
    EXPECT_FALSE(form->components().ViewZodiac->isChecked());
    EXPECT_FALSE(form->components().PnlZodiac->isVisible());

    // Opening the panel once more shows that its state, its image and its visibility still agree
    // after Reset. If they did not, this click would close a panel that is already closed.
    QTest::mouseClick(form->components().Image1, Qt::LeftButton);
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
}

// lastCalculation() holds the inputs behind the results on show and tests false when there are
// none. Whatever blanks the results has to empty it as well, or other code would describe a
// calculation that is no longer on the screen.
TEST_F(WindowTest, TheResultsOnShowRememberWhatTheyCameFrom)
{
    open();
    ASSERT_TRUE(form->lastCalculation()); // the first calculation at start
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    form->components().CycleLength->setText(QStringLiteral("35"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    ASSERT_TRUE(form->lastCalculation());
    EXPECT_EQ(form->lastCalculation()->firstDay, calendar::encodeDate(2013, 3, 1));
    EXPECT_EQ(form->lastCalculation()->cycleDays, 35);
    EXPECT_EQ(form->lastCalculation()->lutealDays, 14);
    // The day of the calculation is kept along with the inputs, because the foetal age depends on
    // it.
    EXPECT_EQ(form->lastCalculation()->today, widgets::toDate(today));

    pickDueDate(QDate(2014, 1, 10)); // clears the results
    EXPECT_FALSE(form->lastCalculation());
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_TRUE(form->lastCalculation());
    form->components().Reset1->trigger();
    EXPECT_FALSE(form->lastCalculation());

    // A calculation that stops at an error leaves no results behind it.
    form->components().CycleLength->setText(QStringLiteral("2147483647"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1U);
    // The due-date text was already written when the picker refused the date, yet the calculation
    // does not count as one, so what is partly on show has no inputs to go with it.
    EXPECT_FALSE(form->lastCalculation());
}

// The sign strip is 16 high and the panel 98. Without both the client area is 213, so the strip
// gives 229, the panel 311 and the two together 327.
TEST_F(WindowTest, ClientHeightFollowsTheVisibleStrips)
{
    struct Case
    {
        const char* name;
        bool info;
        bool sign;
        int height;
        QStringList order;
    };
    const QString dt = QStringLiteral("DateTime"), b2 = QStringLiteral("Bevel2"),
                  b1 = QStringLiteral("Bevel1"), info = QStringLiteral("PnlInfo"),
                  sign = QStringLiteral("PnlZodiac"), bottom = QStringLiteral("pnlBottom");
    for (const Case& c :
         {Case{"panel closed, strip shown", false, true, 229, {dt, b2, b1, sign, bottom}},
          Case{"panel closed, strip hidden", false, false, 213, {dt, b2, b1, bottom}},
          Case{"panel open, strip shown", true, true, 327, {dt, b2, b1, info, sign, bottom}},
          Case{"panel open, strip hidden", true, false, 311, {dt, b2, b1, info, bottom}}}) {
        SCOPED_TRACE(c.name);
        open();
        // Taken before the strips change. The window must grow and shrink at its lower edge, with
        // its top staying where it was.
        const int top = form->geometry().top();
        // Hide the strip first and open the panel after, so the strip comes back below it.
        form->components().ViewZodiac->trigger();
        if (c.info)
            QTest::mouseClick(form->components().Image1, Qt::LeftButton);
        if (c.sign)
            form->components().ViewZodiac->trigger();
        EXPECT_EQ(client(), QSize(283, c.height));
        // The heights alone would not notice two strips that had changed places, so the order from
        // top to bottom is compared too.
        EXPECT_EQ(stripOrder(), c.order);
        EXPECT_EQ(form->height(), form->menuBar()->height() + c.height);
        EXPECT_EQ(form->geometry().top(), top);
    }
}

TEST_F(WindowTest, SignStripOptionShowsWhatTheStripLastHad)
{
    open();
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    const QString line = form->components().PnlZodiac->text();

    // Off and on again with no calculation between: the same line.
    form->components().ViewZodiac->trigger();
    EXPECT_FALSE(form->components().ViewZodiac->isChecked());
    EXPECT_FALSE(form->components().PnlZodiac->isVisible());
    form->components().ViewZodiac->trigger();
    EXPECT_EQ(form->components().PnlZodiac->text(), line);

    // A Go while it is hidden leaves "Sign:" for when it comes back.
    form->components().ViewZodiac->trigger();
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    form->components().ViewZodiac->trigger();
    // A calculation clears the strip's line but makes a new one only while the strip is visible.
    // That is why just "Sign:" is left when it comes back, and the next Go fills it again.
    EXPECT_EQ(str(form->components().PnlZodiac->text()), "Sign:");
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_EQ(form->components().PnlZodiac->text(), line);
}

TEST_F(WindowTest, AlwaysOnTopTogglesWithoutRecreatingOrMovingTheWindow)
{
    open();
    ASSERT_TRUE(activate());
    // QWidget::setWindowFlags hides the window and can give it a new native handle. The same
    // handle, place, active window and focus afterwards show that the toggle leaves all of these
    // alone.
    const WId native = form->winId();
    const QRect geometry = form->geometry();

    form->components().AlwaysOnTop->trigger();
    EXPECT_FALSE(form->components().AlwaysOnTop->isChecked());
    EXPECT_FALSE(window::platform::keepAbove(form.get()));
    form->components().AlwaysOnTop->trigger();
    EXPECT_TRUE(form->components().AlwaysOnTop->isChecked());
    EXPECT_TRUE(window::platform::keepAbove(form.get()));

    EXPECT_EQ(form->winId(), native);
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(QApplication::activeWindow(), form.get());
    EXPECT_EQ(QApplication::focusWidget(), form->components().Calculate);

    // A change of style leaves it as it is.
    form->components().Theme1->actions().value(0)->trigger();
    EXPECT_TRUE(window::platform::keepAbove(form.get()));
}

// The options have to be read before the first calculation, because that calculation fills the
// sign line only if the strip is visible. Read afterwards, the hidden strip would already hold a
// full line.
TEST_F(WindowTest, OptionsComeBackFromTheSettingsFileBeforeTheFirstCalculation)
{
    open();
    form->components().ViewZodiac->trigger();
    form->components().AlwaysOnTop->trigger();
    form->close();
    form.reset(); // writes the file
    ASSERT_TRUE(QFile::exists(settingsFile()));

    open(Settings::Kept);
    EXPECT_FALSE(form->components().ViewZodiac->isChecked());
    EXPECT_FALSE(form->components().PnlZodiac->isVisible());
    EXPECT_EQ(str(form->components().PnlZodiac->text()), "Sign:"); // no line made while hidden
    EXPECT_FALSE(form->components().AlwaysOnTop->isChecked());
    EXPECT_FALSE(window::platform::keepAbove(form.get()));
    // The window opens at the smaller height straight away: 229 less the 16 of the hidden strip.
    EXPECT_EQ(client(), QSize(283, 213));
}

// The hemisphere picked through its menu item: the season on show follows at once, the window
// and the copied text name the hemisphere, and the choice comes back from the settings file.
TEST_F(WindowTest, NorthernSeasonsThroughTheOptionsMenu)
{
    open();
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1)); // due 6th December 2013
    form->components().Calculate->click();
    EXPECT_EQ(str(form->components().LblSeason->text()), "Summer");
    EXPECT_TRUE(form->components().LblSeason->toolTip().endsWith(u"southern hemisphere"));

    // Options > Northern Hemisphere Seasons, by its keys.
    ASSERT_TRUE(activate());
    // Key presses reach the menu bar's access letters only in an active window, hence the
    // activate() before. Alt+O drops the Options menu down, and N picks the item whose caption
    // marks that letter.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, form->components().Options1);
    QTest::keyClick(menu, Qt::Key_N);
    EXPECT_TRUE(form->components().NorthernSeasons->isChecked());
    EXPECT_EQ(str(form->components().LblSeason->text()), "Winter");
    EXPECT_TRUE(form->components().LblSeason->toolTip().endsWith(u"northern hemisphere"));
    // The description read out by assistive tools names the hemisphere as well, so it has to be
    // updated together with the tooltip and the season.
    EXPECT_EQ(str(form->components().LblSeason->accessibleDescription()),
              "The season of the due date, in the northern hemisphere.");
    form->components().CopyResults1->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
        u"Season of the due date (northern hemisphere): Winter"))
        << str(QGuiApplication::clipboard()->text());
    EXPECT_TRUE(errors.empty());
    form->close();
    form.reset(); // writes the file
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the file itself and not just at the next start, so the element name and the value
    // are fixed here: renaming either would lose the choice in files already written.
    EXPECT_TRUE(file.readAll().contains("<Seasons>Northern</Seasons>"));
    file.close();

    open(Settings::Kept);
    EXPECT_TRUE(form->components().NorthernSeasons->isChecked());
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    form->components().Calculate->click();
    EXPECT_EQ(str(form->components().LblSeason->text()), "Winter");

    // And back: the design's southern seasons.
    form->components().NorthernSeasons->trigger();
    EXPECT_EQ(str(form->components().LblSeason->text()), "Summer");
    EXPECT_TRUE(form->components().LblSeason->toolTip().endsWith(u"southern hemisphere"));
}

// The steps build on each other: Enter opens the panel, F1 closes it again, and Alt+G then starts
// from a closed panel with the default edits.
TEST_F(WindowTest, KeyboardShortcuts)
{
    open();
    ASSERT_TRUE(activate());

    // Enter right after start-up runs the forward calculation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form->components().PnlInfo->isVisible());

    // F1 resets.
    form->components().CycleLength->setText(QStringLiteral("30"));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(str(form->components().CycleLength->text()), "28");
    EXPECT_FALSE(form->components().PnlInfo->isVisible());

    // Alt+G presses Calculate, never BtnBack, though both show the letter.
    pickDueDate(QDate(2013, 12, 6));
    ASSERT_TRUE(form->components().BtnBack->isEnabled());
    EXPECT_EQ(str(form->components().BtnBack->text()), "&Go");
    EXPECT_EQ(str(form->components().Calculate->text()), "&Go");
    QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
    // The result is there when the key has been handled, before any timer runs, so the next
    // frame shows it; the button's pressed look comes beside it and passes.
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    EXPECT_TRUE(form->components().Calculate->isDown());
    // Waiting runs the event loop, which lets the button's release come through. Without it the
    // button would stay pressed for the checks that follow.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->components().Calculate->isDown(); }));
    // Had BtnBack answered the key, the first day would now be 1 March 2013, which is 280 days
    // before the picked 6 December. The forward rule leaves the first day alone and replaces the
    // picked due date with today's.
    EXPECT_EQ(form->components().DateTimePickerBD->date(),
              today); // not the backward rule's first day
    EXPECT_EQ(form->components().DateTimePickerRD->date(), today.addDays(280));

    // F4 closes the window.
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, MenusAsDesigned)
{
    open();
    const QList<QAction*> bar = form->menuBar()->actions();
    // The entries are read by index below, so a wrong count has to end the test first. The same
    // holds for the two menus further down.
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(str(bar[0]->text()), "&Menu");
    EXPECT_EQ(str(bar[1]->text()), "&Options");

    const QList<QAction*> menu = form->components().StopWatch1->actions();
    ASSERT_EQ(menu.size(), 8);
    EXPECT_EQ(menu[0], form->components().Reset1);
    EXPECT_EQ(str(form->components().Reset1->text()), "&Reset");
    EXPECT_EQ(form->components().Reset1->shortcut(), QKeySequence(Qt::Key_F1));
    // The details items and the other way in sit above the separator (details_test.cpp,
    // startfrom_test.cpp).
    EXPECT_EQ(menu[1], form->components().Details1);
    EXPECT_EQ(menu[2], form->components().StartFrom1);
    EXPECT_EQ(menu[3], form->components().CopyResults1);
    EXPECT_EQ(menu[5], form->components().Print1);
    EXPECT_TRUE(menu[6]->isSeparator());
    EXPECT_EQ(menu[7], form->components().Exit1);
    EXPECT_EQ(str(form->components().Exit1->text()), "E&xit");
    EXPECT_EQ(form->components().Exit1->shortcut(), QKeySequence(Qt::Key_F4));

    const QList<QAction*> options = form->components().Options1->actions();
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options[0], form->components().AlwaysOnTop);
    EXPECT_EQ(str(form->components().AlwaysOnTop->text()), "&Always On Top");
    EXPECT_EQ(options[1], form->components().ViewZodiac);
    EXPECT_EQ(str(form->components().ViewZodiac->text()), "View &Zodiac Information");
    // Added beside the design: the seasons of the northern hemisphere, off at first.
    EXPECT_EQ(options[2], form->components().NorthernSeasons);
    EXPECT_EQ(str(form->components().NorthernSeasons->text()), "&Northern Hemisphere Seasons");
    EXPECT_TRUE(form->components().NorthernSeasons->isCheckable());
    EXPECT_FALSE(form->components().NorthernSeasons->isChecked());
    EXPECT_TRUE(options[3]->isSeparator());
    // The submenu hangs on an action of its own in the Options menu, so the last entry is compared
    // through menu().
    EXPECT_EQ(options[4]->menu(), form->components().Theme1);
    // The bar marks an access letter in a caption without one.
    EXPECT_EQ(str(window::StripHotkey(form->components().Theme1->title())), "Theme");
}

TEST_F(WindowTest, ThemeSubmenuListsTheStylesAndFollowsThePick)
{
    open();
    // Lists the captions in menu order and marks a checked one with a star, so a single comparison
    // covers the names, their order and the tick.
    auto captions = [this] {
        QStringList names;
        for (QAction* item : form->components().Theme1->actions())
            names << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
        return names;
    };
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Windows"), QStringLiteral("Sky"),
                                       QStringLiteral("Pink"), QStringLiteral("Light Green*")}));

    form->components().Theme1->actions().value(2)->trigger(); // Pink
    form->components().Theme1->actions().value(1)->trigger(); // Sky
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Windows"), QStringLiteral("Sky*"),
                                       QStringLiteral("Pink"), QStringLiteral("Light Green")}));
    // A pick shows in three places that must agree: the form's own name for the theme, the active
    // style, and the value in the storage, which is there at once and not just when the window
    // closes.
    EXPECT_EQ(str(form->themeName()), "Sky");
    EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Sky");
    EXPECT_EQ(
        str(form->components().JvFormStorage1->ReadString(QStringLiteral("Theme"), QString())),
        "Sky");

    // Picking the checked one again keeps it the only one checked.
    form->components().Theme1->actions().value(1)->trigger();
    // filter() with a plain string looks for that text as it is, so the star is no wildcard here
    // and picks out the marked captions.
    EXPECT_EQ(captions().filter(QStringLiteral("*")), QStringList{QStringLiteral("Sky*")});

    // Filling again adds nothing; names match without markers and letter case.
    form->components().Theme1->actions().value(3)->setText(QStringLiteral("LIGHT GREEN"));
    form->components().Theme1->actions().value(3)->trigger();
    form->components().Theme1->actions().value(3)->setText(QStringLiteral("&Light Green"));
    // The caption now differs from the style's name by the access marker. Compared letter for
    // letter, the style would look absent from the menu and be added a second time.
    form->LoadRegisteredStyles();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Windows"), QStringLiteral("Sky"),
                                       QStringLiteral("Pink"), QStringLiteral("&Light Green*")}));
    form->components().Theme1->actions().value(3)->trigger();
    EXPECT_EQ(str(form->themeName()), "Light Green");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, RememberedThemeNameIsMatchedIgnoringCaseOrReported)
{
    struct Case
    {
        const char* remembered;
        const char* active;
        const char* checked;
        const char* message;
    };
    for (const Case& c :
         {Case{"sKY", "Sky", "Sky", ""}, Case{"Nope", "Windows", "", "Style 'Nope' not found"}}) {
        SCOPED_TRACE(c.remembered);
        {
            // The remembered name, as an earlier run leaves it.
            QWidget stand;
            stand.setObjectName(QStringLiteral("Form1"));
            formstorage::FormStorage storage(&stand, settingsFile());
            storage.WriteString(QStringLiteral("Theme"), QString::fromLatin1(c.remembered));
        }
        // Gives both cases the same starting style. For "sKY" the change to Sky must then come
        // from the file, and for "Nope" the style must stay at Windows.
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
        styleMessages.clear();
        open(Settings::Kept);
        EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), c.active);
        // Stays empty when no item is checked. That is expected for "Nope": Windows is active, but
        // it was not the remembered choice, so its item is not ticked either.
        QString checked;
        for (QAction* item : form->components().Theme1->actions()) {
            if (item->isChecked())
                checked = item->text();
        }
        EXPECT_EQ(str(checked), c.checked);
        EXPECT_EQ(str(styleMessages.join(QStringLiteral("|"))), c.message);
        form.reset();
    }
}

TEST_F(WindowTest, TabVisitsTheInputsInDesignOrder)
{
    open();
    ASSERT_TRUE(activate());
    // Presses Tab in whatever has the focus and notes where it went. The helper starts from the
    // current focus, so each call carries on where the one before it ended.
    auto tabs = [](int count) {
        QStringList visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    ASSERT_EQ(QApplication::focusWidget(), form->components().Calculate);
    // BtnBack is disabled at first and left out, so the circle has five stops and the sixth Tab is
    // back at DateTimePickerBD.
    EXPECT_EQ(tabs(6),
              (QStringList{QStringLiteral("DateTimePickerBD"), QStringLiteral("CycleLength"),
                           QStringLiteral("LutealPhase"), QStringLiteral("DateTimePickerRD"),
                           QStringLiteral("Calculate"), QStringLiteral("DateTimePickerBD")}));

    // The first round ended on DateTimePickerBD, so the focus is brought back to the starting
    // point. With BtnBack enabled the circle has six stops, and six presses end on Calculate
    // again.
    form->components().Calculate->setFocus();
    pickDueDate(QDate(2013, 12, 6)); // enables BtnBack
    EXPECT_EQ(tabs(6),
              (QStringList{QStringLiteral("DateTimePickerBD"), QStringLiteral("CycleLength"),
                           QStringLiteral("LutealPhase"), QStringLiteral("DateTimePickerRD"),
                           QStringLiteral("BtnBack"), QStringLiteral("Calculate")}));
}

TEST_F(WindowTest, TooltipsAsDesigned)
{
    open();
    struct Case
    {
        QWidget* widget;
        const char* tip;
    };
    // The last three have an empty tip, so a tooltip added to one of them by mistake is noticed as
    // well.
    for (const Case& c :
         {Case{form->components().Label3, "First day of bleeding"},
          Case{form->components().Image1, "View Additional Information"},
          Case{form->components().DateTime, "Current Date and Time"},
          Case{form->components().DateTimePickerBD, "Enter the Start Date"},
          Case{form->components().Calculate, "Calculate the Due Date"},
          Case{form->components().DateTimePickerRD, "Enter the Due Date"},
          Case{form->components().BtnBack, "Calculate From Due Date"},
          Case{form->components().PnlZodiac, ""}, Case{form->components().LblDueDate, ""},
          Case{form->components().CycleLength, ""}}) {
        SCOPED_TRACE(str(c.widget->objectName()));
        EXPECT_EQ(str(c.widget->toolTip()), c.tip);
    }
}

TEST_F(WindowTest, NoContextMenuOnTheWindowItself)
{
    open();
    ASSERT_TRUE(activate());
    for (QWidget* target :
         {form->centralWidget(), static_cast<QWidget*>(form->components().DateTime),
          static_cast<QWidget*>(form->components().Label3),
          static_cast<QWidget*>(form->components().Image1),
          static_cast<QWidget*>(form->components().PnlZodiac),
          static_cast<QWidget*>(form->components().pnlBottom),
          static_cast<QWidget*>(form->components().GroupBox1),
          static_cast<QWidget*>(form->components().Label4),
          static_cast<QWidget*>(form->menuBar())}) {
        SCOPED_TRACE(str(target->objectName()));
        // Sends the event a right click would cause. The sender asks for the position both in the
        // widget and on the screen, and sendEvent returns after the event has been handled, so a
        // menu opened by it would already be up.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(WindowTest, SpinButtonsStepWithinTheirRange)
{
    open();
    widgets::UpDown* cycle = form->components().UpDown1;
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(cycle->upButton(), Qt::LeftButton);
    // Thirty steps up from 28 would be 58. The value stops at 45, the upper end of the range, and
    // stays there for the remaining clicks.
    EXPECT_EQ(str(form->components().CycleLength->text()), "45"); // no wrap-around

    struct Case
    {
        const char* name;
        widgets::UpDown* spin;
        QLineEdit* edit;
        const char* text;
        int key;
        const char* after;
    };
    // A number outside the range is first brought to the nearest end and then stepped: 100 becomes
    // 45, and down gives 44, while -5 becomes 22, and up gives 23. The luteal range is 9 to 16, so
    // 2 becomes 9 and cannot go lower. Letters count from the last position, the 31 of the case
    // before, so the order of these cases matters.
    for (const Case& c : {Case{"down from a typed 100", cycle, form->components().CycleLength,
                               "100", Qt::Key_Down, "44"},
                          Case{"up from a typed 100", cycle, form->components().CycleLength, "100",
                               Qt::Key_Up, "45"},
                          Case{"up from below the range", cycle, form->components().CycleLength,
                               "-5", Qt::Key_Up, "23"},
                          Case{"down at the minimum", cycle, form->components().CycleLength, "22",
                               Qt::Key_Down, "22"},
                          Case{"up from blanks and sign", cycle, form->components().CycleLength,
                               " +30 ", Qt::Key_Up, "31"},
                          Case{"up from letters: the last position", cycle,
                               form->components().CycleLength, "abc", Qt::Key_Up, "32"},
                          Case{"luteal up", form->components().UpDown2,
                               form->components().LutealPhase, "14", Qt::Key_Up, "15"},
                          Case{"luteal at its maximum", form->components().UpDown2,
                               form->components().LutealPhase, "16", Qt::Key_Up, "16"},
                          Case{"luteal from a typed 2", form->components().UpDown2,
                               form->components().LutealPhase, "2", Qt::Key_Down, "9"}}) {
        SCOPED_TRACE(c.name);
        // By the arrow key in the edit...
        c.edit->setText(QString::fromLatin1(c.text));
        QTest::keyClick(c.edit, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(str(c.edit->text()), c.after);
        // ...and by the spin button, from the same text.
        c.edit->setText(QString::fromLatin1(c.text));
        // The letters case is left out. The arrow key has already moved the last position to 32,
        // so the button would go on from there to 33 instead of giving the same result.
        if (std::string(c.name).find("letters") == std::string::npos) {
            QTest::mouseClick(c.key == Qt::Key_Up ? c.spin->upButton() : c.spin->downButton(),
                              Qt::LeftButton);
            EXPECT_EQ(str(c.edit->text()), c.after);
        }
    }
    // The spin buttons take no focus, which keeps them out of the tab order and leaves the cursor
    // in the edit when one is clicked.
    EXPECT_EQ(form->components().UpDown1->focusPolicy(), Qt::NoFocus);
}

// The title is the name of this test program, so renaming its target changes the text expected
// here and in the conversion test.
TEST_F(WindowTest, ErrorBoxTitleIsTheExecutableName)
{
    open();
    form->components().LutealPhase->setText(QStringLiteral("x"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0].title), "window_tests");
}

TEST(Images, DrawnFromTheEmbeddedVectors)
{
    const QIcon icon = widgets::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        // The second argument is the pixel ratio of the screen, so an icon of 16 is asked for as
        // 32 by 32 real pixels. In that picture (16, 16) is the middle, where the drawing must not
        // be transparent.
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 2.0);
        EXPECT_EQ(pixmap.size(), QSize(size * 2, size * 2)); // crisp on dense screens
        EXPECT_NE(pixmap.toImage().pixelColor(size, size).alpha(), 0);
    }
    const QIcon glyph = widgets::svgIcon(QStringLiteral(":/images/ignore.svg"),
                                         QStringLiteral(":/images/ignore-disabled.svg"));
    // If the disabled drawing were missing, nothing would separate the two states, so the pictures
    // are compared and have to differ.
    EXPECT_NE(glyph.pixmap(16, QIcon::Normal).toImage(),
              glyph.pixmap(16, QIcon::Disabled).toImage());
}

TEST(FontConfiguration, ReadAheadFinishesAndFontsStillResolve)
{
    std::future<void> reading = window::platform::preloadFontConfiguration();
    ASSERT_TRUE(reading.valid());
    // The time limit keeps a reader that hangs from stopping the whole run. A task that had been
    // put off until asked for would report deferred here and not ready, so this also shows that
    // the work really started by itself.
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Passes on an exception thrown while reading, which the wait alone would not show.
    reading.get();
    EXPECT_EQ(str(QFontInfo(widgets::windowFont()).family()), "Ovalith Sans");
}

// Notes whether the application already had an icon when the watched widget was first painted. It
// sits in front of the widget as an event filter, so it looks just before the first frame is
// drawn.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    // Empty until a paint event arrives, so a widget that was not painted at all can be told from
    // one painted without an icon.
    std::optional<bool> iconAtFirstPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !iconAtFirstPaint)
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
        // Lets the event go on to the widget. Returning true would swallow the paint and every
        // other event, and the first frame would not come.
        return false;
    }
};

TEST(Images, ProgramIconComesAfterTheFirstFrame)
{
    const auto iconSet = [] { return !QApplication::windowIcon().isNull(); };
    {
        // The icon belongs to the application and may be left over from an earlier test, so it is
        // removed before the wait for it begins.
        QApplication::setWindowIcon(QIcon());
        widgets::setApplicationIconAfterFirstFrame();
        QWidget window;
        PaintWatch watch(&window);
        window.resize(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor(iconSet, 5000));
        // Expects a paint that was seen and had no icon yet. An empty value would differ from this
        // as well, so a window that was not drawn fails the check.
        EXPECT_EQ(watch.iconAtFirstPaint, std::optional<bool>(false));
        // A window without an icon of its own gives the application's, so the window that was
        // already open has it too.
        EXPECT_FALSE(window.windowIcon().isNull());
    }
    SCOPED_TRACE("no window is drawn");
    QApplication::setWindowIcon(QIcon());
    widgets::setApplicationIconAfterFirstFrame();
    // Nothing is set during the call itself. With no window to draw, the icon still has to arrive
    // once the event loop runs, or a program that shows no window would go without it.
    EXPECT_FALSE(iconSet());
    EXPECT_TRUE(QTest::qWaitFor(iconSet, 5000));
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the caller has chosen a platform. Qt reads the variable while
    // the application object is built, so it must be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Needs the application object, and has to come before the tests, because they compare widths
    // and family names with the embedded font.
    widgets::registerFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
