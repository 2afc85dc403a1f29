// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// "Start From Scan or Transfer...": the dialog driven as a user drives it, and what OK does to
// the window (fixture: support/window_fixture.h).
#include "support/window_fixture.h"

#include "support/datetyping.h"

#include "dialogs/startfrom.h"
#include "window/conversions.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <tuple>

namespace {

using namespace windowtest;

class StartFromTest : public WindowTest
{
protected:
    dialogs::StartFromDialog* dialog() const
    {
        for (dialogs::StartFromDialog* d : form->findChildren<dialogs::StartFromDialog*>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

    // Opens the dialog with its shortcut, from the focused control, as a user does.
    dialogs::StartFromDialog* openDialog()
    {
        // Offscreen, nothing gives the window back its activation when a dialog closes.
        if (QApplication::activeWindow() != form.get()) {
            EXPECT_TRUE(activate());
            EXPECT_TRUE(
                QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
        dialogs::StartFromDialog* d = dialog();
        // The widgets learn of the activation after the window system has told it.
        if (d) {
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
        }
        return d;
    }

    static void type(QWidget* field, const QString& text)
    {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
    }

    // Everything in the window that OK may change.
    QStringList windowState() const
    {
        return results() << form->components().DateTimePickerBD->date().toString(Qt::ISODate)
                         << form->components().DateTimePickerRD->date().toString(Qt::ISODate)
                         << form->components().CycleLength->text()
                         << form->components().LutealPhase->text()
                         << (form->components().PnlInfo->isVisible() ? QStringLiteral("open")
                                                                     : QStringLiteral("closed"));
    }
};

TEST_F(StartFromTest, MenuItemSitsAfterResetWithCtrlT)
{
    open();
    // Among the commands between Reset and the separator above Exit.
    const QList<QAction*> menu = form->components().StopWatch1->actions();
    EXPECT_GT(menu.indexOf(form->components().StartFrom1), menu.indexOf(form->components().Reset1));
    EXPECT_LT(menu.indexOf(form->components().StartFrom1), menu.indexOf(form->components().N1));
    EXPECT_EQ(str(window::StripHotkey(form->components().StartFrom1->text())),
              "Start From Scan or Transfer...");
    EXPECT_EQ(form->components().StartFrom1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
}

TEST_F(StartFromTest, ScanAgeOkPutsTheFirstDayInAndRunsGo)
{
    open();
    ASSERT_TRUE(activate());
    form->components().CycleLength->setText(QStringLiteral("35"));
    form->components().LutealPhase->setText(QStringLiteral("12"));

    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isModal());
    d->fields().scanDate->setDate(QDate(2013, 4, 26));
    type(d->fields().scanAge, QStringLiteral("8+0"));
    EXPECT_EQ(str(d->fields().firstDayValue->text()), "1st  March  2013");
    EXPECT_EQ(str(d->fields().dueDateValue->text()), "6th  December  2013");
    ASSERT_TRUE(d->okButton()->isEnabled());

    QTest::keyClick(d->fields().scanAge, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog() == nullptr; }));
    EXPECT_EQ(form->components().DateTimePickerBD->date(), QDate(2013, 3, 1));
    EXPECT_EQ(str(form->components().CycleLength->text()), "28");
    EXPECT_EQ(str(form->components().LutealPhase->text()), "14");
    EXPECT_EQ(form->cycleDays(), 28);
    EXPECT_EQ(form->lutealDays(), 14);
    EXPECT_EQ(results(), kWorkedExample);
    EXPECT_EQ(form->components().DateTimePickerRD->date(), QDate(2013, 12, 6));
    EXPECT_TRUE(form->components().PnlInfo->isVisible()); // as after Go
    EXPECT_FALSE(
        form->components().BtnBack->isEnabled()); // the program's own dates are no user change
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartFromTest, EachWayGivesItsFirstDay)
{
    struct Row
    {
        const char* name;
        void (*fill)(dialogs::StartFromDialog*);
        QDate firstDay;
    };
    const Row rows[] = {
        {"crown-rump length",
         [](dialogs::StartFromDialog* d) {
             d->fields().scanDate->setDate(QDate(2013, 4, 30));
             d->fields().crlChoice->click();
             type(d->fields().crl, QStringLiteral("45.0")); // 78 days
         },
         QDate(2013, 2, 11)},
        {"day-6 transfer",
         [](dialogs::StartFromDialog* d) {
             d->fields().transferWay->click();
             d->fields().transferDate->setDate(QDate(2013, 3, 20));
             d->fields().day6->click();
         },
         QDate(2013, 2, 28)},
        {"day-3 transfer",
         [](dialogs::StartFromDialog* d) {
             d->fields().transferWay->click();
             d->fields().transferDate->setDate(QDate(2013, 3, 20));
             d->fields().day3->click();
         },
         QDate(2013, 3, 3)},
        {"day-0 insemination",
         [](dialogs::StartFromDialog* d) {
             d->fields().transferWay->click();
             d->fields().transferDate->setDate(QDate(2013, 3, 20));
             d->fields().day0->click();
         },
         QDate(2013, 3, 6)},
        {"conception",
         [](dialogs::StartFromDialog* d) {
             d->fields().conceptionWay->click();
             d->fields().conceptionDate->setDate(QDate(2012, 3, 14));
         },
         QDate(2012, 2, 29)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open();
        ASSERT_TRUE(activate());
        dialogs::StartFromDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        row.fill(d);
        ASSERT_TRUE(d->okButton()->isEnabled());
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        EXPECT_EQ(form->components().DateTimePickerBD->date(), row.firstDay);
        EXPECT_EQ(form->components().DateTimePickerRD->date(), row.firstDay.addDays(280));
        EXPECT_TRUE(form->components().PnlInfo->isVisible());
    }
}

TEST_F(StartFromTest, FaultsAreToldBesideTheFieldAndKeepOkDisabled)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);

    // Nothing typed yet: the field says what it wants.
    EXPECT_FALSE(d->okButton()->isEnabled());
    EXPECT_EQ(str(d->fields().scanAgeMessage->text()), "Type the age the scan gave, as 12+3.");
    EXPECT_EQ(str(d->fields().firstDayValue->text()), "");

    struct Row
    {
        const char* name;
        void (*fill)(dialogs::StartFromDialog*);
        QLabel* dialogs::StartFromDialog::Fields::*message;
        const char* text;
    };
    const Row rows[] = {
        {"scan age too old",
         [](dialogs::StartFromDialog* dlg) { type(dlg->fields().scanAge, "45+0"); },
         &dialogs::StartFromDialog::Fields::scanAgeMessage, "A scan age runs from 0+0 to 44+6."},
        {"days past 6", [](dialogs::StartFromDialog* dlg) { type(dlg->fields().scanAge, "12+9"); },
         &dialogs::StartFromDialog::Fields::scanAgeMessage,
         "The days after the + run from 0 to 6."},
        {"length too long",
         [](dialogs::StartFromDialog* dlg) {
             dlg->fields().crlChoice->click();
             type(dlg->fields().crl, "84.1");
         },
         &dialogs::StartFromDialog::Fields::crlMessage,
         "Only 10.0 to 84.0 mm: give the age in weeks and days."},
        {"transfer a year and a day ahead",
         [](dialogs::StartFromDialog* dlg) {
             dlg->fields().transferWay->click();
             dlg->fields().transferDate->setDate(QDate(2014, 5, 2));
         },
         &dialogs::StartFromDialog::Fields::transferDateMessage,
         "This is more than a year from today."},
        {"scan after today",
         [](dialogs::StartFromDialog* dlg) {
             type(dlg->fields().scanAge, "8+0");
             dlg->fields().scanDate->setDate(QDate(2013, 5, 2));
         },
         &dialogs::StartFromDialog::Fields::scanDateMessage, "A scan date cannot be after today."},
        {"conception after today",
         [](dialogs::StartFromDialog* dlg) {
             dlg->fields().conceptionWay->click();
             dlg->fields().conceptionDate->setDate(QDate(2013, 5, 2));
         },
         &dialogs::StartFromDialog::Fields::conceptionDateMessage,
         "A conception date cannot be after today."},
        {"part of the date deleted",
         [](dialogs::StartFromDialog* dlg) {
             dlg->fields().conceptionWay->click();
             dlg->fields().conceptionDate->setFocus();
             // The year is the last field of every long date format Qt has for English.
             QTest::keyClick(dlg->fields().conceptionDate, Qt::Key_End);
             QTest::keyClick(dlg->fields().conceptionDate, Qt::Key_Backspace);
             QTest::keyClick(dlg->fields().conceptionDate, Qt::Key_Backspace);
         },
         &dialogs::StartFromDialog::Fields::conceptionDateMessage, "This is not a whole date."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.fill(d);
        EXPECT_EQ(str((d->fields().*row.message)->text()), row.text);
        EXPECT_FALSE(d->okButton()->isEnabled());
        EXPECT_EQ(str(d->fields().dueDateValue->text()), "");
        d->fields().scanWay->click();
        d->fields().scanAgeChoice->click();
        d->fields().scanDate->setDate(QDate(2013, 5, 1));
        d->fields().conceptionDate->setDate(QDate(2013, 5, 1));
    }

    // Put right, OK comes back and the message goes.
    type(d->fields().scanAge, QStringLiteral("12+3"));
    EXPECT_EQ(str(d->fields().scanAgeMessage->text()), "");
    EXPECT_TRUE(d->okButton()->isEnabled());
    // The length shows what it was taken as.
    d->fields().crlChoice->click();
    type(d->fields().crl, QStringLiteral("45.25"));
    EXPECT_EQ(str(d->fields().crlMessage->text()), "45.3 mm gives a scan age of 11+1");
    EXPECT_TRUE(d->fields().crlChoice->isChecked());
}

// The age and the length take 20 characters. A paste, a drop or a key that would pass that is
// refused whole, said beside the field and to a screen reader, and the field keeps its text:
// a cut paste would have left another valid value ("45.2" of "45.2   ...mm? no: 9.9").
TEST_F(StartFromTest, WhatPassesAFieldsLimitIsRefusedWhole)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const std::string refused = "Too long: at most 20 characters fit; not entered.";
    const QString oversized =
        QStringLiteral("45.2") + QString(100'000, u' ') + QStringLiteral("mm? no: 9.9");

    struct Row
    {
        const char* name;
        QRadioButton* choice;
        QLineEdit* edit;
        QLabel* message;
        QString kept;    // typed before
        QString fitting; // a paste that fits
    };
    const Row rows[] = {
        {"weeks+days", d->fields().scanAgeChoice, d->fields().scanAge, d->fields().scanAgeMessage,
         QStringLiteral("12+3"), QStringLiteral("11+6")},
        {"crown-rump length", d->fields().crlChoice, d->fields().crl, d->fields().crlMessage,
         QStringLiteral("60.0"), QStringLiteral("45.2")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.choice->click();
        type(row.edit, row.kept);
        const QString due = d->fields().dueDateValue->text();
        ASSERT_FALSE(due.isEmpty());

        // Pasted over the whole text, as Ctrl+A Ctrl+V does.
        QGuiApplication::clipboard()->setText(oversized);
        row.edit->selectAll();
        QTest::keyClick(row.edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(row.edit->text(), row.kept);
        QCoreApplication::processEvents();
        EXPECT_EQ(str(row.message->text()), refused);
        EXPECT_EQ(str(row.edit->accessibleDescription()), refused);
        EXPECT_EQ(str(d->lastAnnouncement()), refused);
        EXPECT_EQ(d->fields().dueDateValue->text(), due);
        EXPECT_TRUE(d->okButton()->isEnabled());

        // Dropped onto the field: the same.
        QMimeData dragged;
        dragged.setText(oversized);
        QDropEvent drop(QPointF(row.edit->rect().center()), Qt::CopyAction, &dragged,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row.edit, &drop);
        EXPECT_EQ(row.edit->text(), row.kept);

        // One key past the limit: the 21st character is refused, not dropped quietly.
        row.edit->setText(QString(20, u'1'));
        QCoreApplication::processEvents();
        row.edit->end(false);
        QTest::keyClick(row.edit, Qt::Key_1);
        EXPECT_EQ(row.edit->text(), QString(20, u'1'));
        QCoreApplication::processEvents();
        EXPECT_EQ(str(row.message->text()), refused);

        // A paste that fits is taken as typed.
        QGuiApplication::clipboard()->setText(row.fitting);
        row.edit->selectAll();
        QTest::keyClick(row.edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(row.edit->text(), row.fitting);
        EXPECT_NE(str(row.message->text()), refused);
        EXPECT_TRUE(d->okButton()->isEnabled());
    }
}

TEST_F(StartFromTest, NothingChangesUntilOkAndCancelChangesNothing)
{
    open();
    ASSERT_TRUE(activate());
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    form->components().CycleLength->setText(QStringLiteral("30"));
    const QStringList before = windowState();

    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        dialogs::StartFromDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        d->fields().scanDate->setDate(QDate(2013, 4, 26));
        type(d->fields().scanAge, QStringLiteral("8+0"));
        d->fields().transferWay->click();
        d->fields().conceptionWay->click();
        EXPECT_EQ(windowState(), before);
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(d->fields().buttons->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return dialog() == nullptr; }));
        EXPECT_EQ(windowState(), before);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartFromTest, DifferenceFromTheDueDateOnShow)
{
    open(); // today's calculation: due 5 February 2014
    ASSERT_TRUE(activate());
    {
        dialogs::StartFromDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->fields().differenceValue->isVisible());
        d->fields().transferWay->click();
        d->fields().transferDate->setDate(QDate(2013, 5, 29)); // due 14 February 2014
        EXPECT_EQ(str(d->fields().differenceValue->text()),
                  "9 days later than the due date now in the window, 5th February 2014");
        d->fields().transferDate->setDate(QDate(2013, 5, 19));
        EXPECT_EQ(str(d->fields().differenceValue->text()),
                  "1 day earlier than the due date now in the window, 5th February 2014");
        d->fields().transferDate->setDate(QDate(2013, 5, 20));
        EXPECT_EQ(str(d->fields().differenceValue->text()),
                  "the same as the due date now in the window, 5th February 2014");
        d->reject();
    }
    // With the results cleared there is nothing to compare with.
    form->components().Reset1->trigger();
    ASSERT_FALSE(form->lastCalculation());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->fields().differenceValue->isVisible());
    EXPECT_FALSE(d->fields().differenceLabel->isVisible());
    d->reject();
}

// Near the end of the calendar: no comparison with results whose details run past it, and no
// first day whose own details would.
TEST_F(StartFromTest, NothingPastTheCalendar)
{
    today = QDate(9999, 12, 31);
    open();
    errors.clear(); // the first calculation, from today, fails as designed
    ASSERT_TRUE(activate());
    form->components().DateTimePickerBD->setDate(QDate(9999, 3, 20)); // due window into 10000
    form->components().Calculate->click();
    ASSERT_TRUE(errors.empty());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->fields().differenceValue->isVisible());
    d->fields().conceptionWay->click();
    struct Row
    {
        QDate conception;
        bool taken;
    };
    // The first day 14 days before; its due window must end by 30 December 9999.
    const Row rows[] = {{QDate(9999, 3, 25), true}, {QDate(9999, 3, 26), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(str(row.conception.toString(Qt::ISODate)));
        d->fields().conceptionDate->setDate(row.conception);
        EXPECT_EQ(d->result().acceptable(), row.taken);
        EXPECT_EQ(str(d->fields().conceptionDateMessage->text()),
                  row.taken ? "" : "This gives dates before 1601 or after 9999.");
    }
    d->reject();
}

TEST_F(StartFromTest, KeyboardOnly)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanWay);

    // The dialog opens with a visible focus mark on the first control.
    EXPECT_TRUE(d->testAttribute(Qt::WA_KeyboardFocusChange));

    // Tab walks the way, the scan date, the chosen measure and its field (the other measure's
    // field takes no text), then OK and Cancel (OK is skipped while disabled).
    EXPECT_FALSE(d->fields().crl->isEnabled());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanDate);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanAgeChoice);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanAge);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10+2"));
    // Then the lines of what this gives, each reachable for a screen reader, then OK.
    QList<QWidget*> lines;
    for (int i = 0; i < 6 && QApplication::focusWidget() != d->okButton(); ++i) {
        key(Qt::Key_Tab);
        lines << QApplication::focusWidget();
    }
    EXPECT_EQ(QApplication::focusWidget(), d->okButton());
    EXPECT_TRUE(lines.contains(d->fields().dueDateValue));
    EXPECT_TRUE(lines.contains(d->fields().firstDayValue));
    EXPECT_TRUE(lines.contains(d->fields().okNote));

    // Alt+R picks the length and lands in its field: only that field takes text now.
    key(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->fields().crlChoice->isChecked(); }));
    EXPECT_EQ(QApplication::focusWidget(), d->fields().crl);
    EXPECT_TRUE(d->fields().crl->isEnabled());
    EXPECT_FALSE(d->fields().scanAge->isEnabled());
    // Up on the radios picks the age again.
    d->fields().crlChoice->setFocus();
    key(Qt::Key_Up);
    EXPECT_TRUE(d->fields().scanAgeChoice->isChecked());
    EXPECT_TRUE(d->fields().scanAge->isEnabled());

    // The arrow keys move between the ways; the access letters reach the fields.
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanWay);
    key(Qt::Key_Down);
    EXPECT_TRUE(d->fields().transferWay->isChecked());
    EXPECT_EQ(d->fields().pages->currentIndex(), 1);
    key(Qt::Key_T, Qt::AltModifier); // the date of the page on show
    EXPECT_EQ(QApplication::focusWidget(), d->fields().transferDate);
    // Tab enters the embryo's age at the checked day, not the first.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().day5);
    key(Qt::Key_Down);
    EXPECT_TRUE(d->fields().day6->isChecked());
    key(Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->fields().day3->isChecked(); }));
    key(Qt::Key_S, Qt::AltModifier);
    key(Qt::Key_Up);
    EXPECT_TRUE(d->fields().scanWay->isChecked());
    EXPECT_EQ(d->fields().pages->currentIndex(), 0);

    // Enter takes the scan from today: 10+2 gives a first day 72 days back.
    key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->fields().scanAge);
    EXPECT_TRUE(d->okButton()->isEnabled());
    key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog() == nullptr; }));
    EXPECT_EQ(form->components().DateTimePickerBD->date(), today.addDays(-72));
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
}

TEST_F(StartFromTest, NamedForScreenReaders)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const auto name = [](QObject* o) {
        return str(QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name));
    };
    EXPECT_EQ(name(d), "Start From Scan or Transfer");
    EXPECT_EQ(name(d->fields().scanDate), "Scan date");
    // Named as the radio that captions each, so that Orca says the caption once.
    EXPECT_EQ(name(d->fields().scanAge), "Scan age, weeks+days");
    EXPECT_EQ(name(d->fields().crl), "Crown-rump length, mm");
    const auto hint = [](QObject* o) {
        return str(QAccessible::queryAccessibleInterface(o)->text(QAccessible::Description));
    };
    // A hint, not the placeholder's bare example.
    EXPECT_EQ(hint(d->fields().crl), "Millimetres, such as 45.2.");
    EXPECT_EQ(name(d->fields().transferDate), "Transfer date");
    EXPECT_EQ(name(d->fields().conceptionDate), "Conception date");
    EXPECT_EQ(name(d->fields().scanWay), "A dating scan");
    EXPECT_EQ(name(d->fields().day0), "Day 0: egg collection or insemination");
    // Each result is heard with its caption.
    type(d->fields().scanAge, QStringLiteral("12+0"));
    EXPECT_EQ(hint(d->fields().scanAge), "Weeks and days, such as 12+3.");
    EXPECT_EQ(name(d->fields().dueDateValue), "Due date: " + str(d->fields().dueDateValue->text()));
    EXPECT_EQ(name(d->fields().firstDayValue),
              "First day of the last period: " + str(d->fields().firstDayValue->text()));
    // A fault is heard with its field.
    type(d->fields().scanAge, QStringLiteral("45+0"));
    EXPECT_EQ(str(QAccessible::queryAccessibleInterface(d->fields().scanAge)
                      ->text(QAccessible::Description)),
              "A scan age runs from 0+0 to 44+6.");
}

TEST_F(StartFromTest, NothingIsCutOffInAnyLook)
{
    for (const char* look : {"Windows", "Sky", "Pink", "Light Green"}) {
        SCOPED_TRACE(look);
        open();
        styles::StyleManager::SetStyle(QString::fromLatin1(look));
        ASSERT_TRUE(activate());
        dialogs::StartFromDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        for (QRadioButton* way :
             {d->fields().scanWay, d->fields().transferWay, d->fields().conceptionWay}) {
            way->click();
            // The longest texts each field can show.
            d->fields().scanAge->setText(QStringLiteral("12+3"));
            d->fields().crl->setText(QStringLiteral("84.0"));
            d->fields().crlMessage->setText(
                QStringLiteral("Only 10.0 to 84.0 mm: give the age in weeks and days."));
            d->fields().dueDateValue->setText(QStringLiteral("22nd  September  2013"));
            d->fields().transferDate->setDate(QDate(2013, 9, 25)); // "Wednesday, 25 September 2013"
            d->fields().scanDate->setDate(QDate(2013, 9, 25));
            d->fields().conceptionDate->setDate(QDate(2013, 9, 25));
            QCoreApplication::processEvents();
            const QList<QWidget*> widgets = d->findChildren<QWidget*>();
            for (QWidget* w : widgets) {
                if (!w->isVisible() || w->isWindow())
                    continue;
                SCOPED_TRACE(str(w->metaObject()->className()) + " " + str(w->accessibleName()));
                QWidget* frame = layoutFrame(w);
                const QRect there(w->mapTo(frame, QPoint(0, 0)), w->size());
                EXPECT_TRUE(frame->rect().contains(there));
                // Texts fit their controls: a label, button or radio never shows less than it
                // asks for.
                if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                    EXPECT_GE(w->width(), w->minimumSizeHint().width());
                    EXPECT_GE(w->height(), w->minimumSizeHint().height());
                }
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    EXPECT_GE(label->contentsRect().width(),
                              label->fontMetrics().horizontalAdvance(label->text()));
                }
            }
            for (widgets::DatePicker* picker :
                 {d->fields().scanDate, d->fields().transferDate, d->fields().conceptionDate})
                EXPECT_GE(picker->width(), picker->sizeHint().width());
        }
        d->reject();
    }
}

} // namespace

namespace {

// Each date field after Tab from its way: a date typed whole, and a date that is none said on
// the field's message line and to a screen reader.
TEST_F(StartFromTest, EveryDateFieldTakesADateTypedAfterTab)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const dialogs::StartFromDialog::Fields& f = d->fields();
    const std::tuple<QRadioButton*, widgets::DatePicker*, QLabel*> fields[] = {
        {f.scanWay, f.scanDate, f.scanDateMessage},
        {f.transferWay, f.transferDate, f.transferDateMessage},
        {f.conceptionWay, f.conceptionDate, f.conceptionDateMessage}};
    for (const auto& [way, picker, message] : fields) {
        SCOPED_TRACE(str(picker->accessibleName()));
        way->click();
        checkTypedDates(
            picker,
            [way, picker] {
                way->setFocus();
                QTest::keyClick(way, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), picker);
            },
            [message] { return message->text(); }, [d] { return d->lastAnnouncement(); });
    }
    d->reject();
}

// Each access key lands where its caption says: a measure's key in the measure's field.
TEST_F(StartFromTest, AccessKeysLandOnTheFieldsTheirCaptionsName)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const dialogs::StartFromDialog::Fields& f = d->fields();
    struct Case
    {
        const char* name;
        Qt::Key key;
        QWidget* focus;
        QAbstractButton* checked;
    };
    const Case cases[] = {
        {"Alt+R: crown-rump length", Qt::Key_R, f.crl, f.crlChoice},
        {"Alt+A: scan age", Qt::Key_A, f.scanAge, f.scanAgeChoice},
        {"Alt+T: scan date", Qt::Key_T, f.scanDate, nullptr},
        {"Alt+I: IVF transfer", Qt::Key_I, f.transferWay, f.transferWay},
        {"Alt+T: transfer date", Qt::Key_T, f.transferDate, nullptr},
        {"Alt+3: day 3", Qt::Key_3, f.day3, f.day3},
        {"Alt+C: conception", Qt::Key_C, f.conceptionWay, f.conceptionWay},
        {"Alt+T: conception date", Qt::Key_T, f.conceptionDate, nullptr},
        {"Alt+S: scan", Qt::Key_S, f.scanWay, f.scanWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&c] { return QApplication::focusWidget() == c.focus; }))
            << str(QApplication::focusWidget()->objectName());
        if (c.checked) {
            EXPECT_TRUE(QTest::qWaitFor([&c] { return c.checked->isChecked(); }));
        }
    }
    // The field reached takes typing at once, and the date fields start at the day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10+2"));
    EXPECT_EQ(str(f.scanAge->text()), "10+2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01.04.2013"));
    EXPECT_EQ(f.scanDate->date(), QDate(2013, 4, 1));
    d->reject();
}

TEST_F(StartFromTest, EveryDateFieldTakesADateTypedFieldByField)
{
    open();
    ASSERT_TRUE(activate());
    dialogs::StartFromDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    typeDateByField(d->fields().scanDate);
    EXPECT_EQ(d->fields().scanDate->date(), QDate(2025, 3, 17));
    d->fields().transferWay->click();
    typeDateByField(d->fields().transferDate);
    EXPECT_EQ(d->fields().transferDate->date(), QDate(2025, 3, 17));
    d->fields().conceptionWay->click();
    typeDateByField(d->fields().conceptionDate);
    EXPECT_EQ(d->fields().conceptionDate->date(), QDate(2025, 3, 17));
    d->reject();
}

} // namespace
