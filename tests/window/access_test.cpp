// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// What screen readers and keyboard users get from the window: accessible names and roles, the
// keys that work from every control, the drop-down calendars, the focus frame in every look,
// and the clock line without a time zone (conversions_test.cpp tries its format in other
// languages).
#include "support/window_fixture.h"

#include "window/conversions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

using namespace windowtest;

// Every interface from the window's down, depth first, as a screen reader walks them.
QList<QAccessibleInterface*> accessibleTree(QObject* window)
{
    // The list is also the record of what has been visited, so a node that can be reached twice is
    // entered once and a loop in the tree ends.
    QList<QAccessibleInterface*> tree;
    // A std::function, because a lambda held in an auto variable cannot call itself by name.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node || tree.contains(node))
            return;
        tree << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return tree;
}

QAccessibleInterface* inTree(const QList<QAccessibleInterface*>& tree, const QObject* object)
{
    // Searching the walked tree, instead of asking Qt for the object's interface, shows that a
    // screen reader can get to it from the window. The result is null when it cannot.
    for (QAccessibleInterface* node : tree) {
        if (node->object() == object)
            return node;
    }
    return nullptr;
}

QString spoken(QObject* object)
{
    // The interface is used without a check, so the object must have one.
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

TEST_F(WindowTest, AccessibilityTreeNamesEveryControl)
{
    open();
    const QList<QAccessibleInterface*> tree = accessibleTree(form.get());
    struct Case
    {
        // A QObject, since the table mixes widgets with menu entries.
        QObject* object;
        QAccessible::Role role;
        const char* name;
        bool described = true; // says what it is for and which keys it has
    };
    for (const Case& c :
         {Case{form.get(), QAccessible::Window, "Ovalith - Tamsel Software"},
          Case{form->components().DateTimePickerBD, QAccessible::SpinBox,
               "First Day of Last Menstrual Period:"},
          Case{form->components().CycleLength, QAccessible::SpinBox, "Average Length Of Cycles"},
          Case{form->components().LutealPhase, QAccessible::SpinBox, "Average Luteal Phase Length"},
          Case{form->components().DateTimePickerRD, QAccessible::SpinBox, "Due date"},
          Case{form->components().Calculate, QAccessible::Button, "Go: calculate the due date"},
          Case{form->components().BtnBack, QAccessible::Button, "Go: calculate from the due date"},
          Case{form->components().Image1, QAccessible::Button, "View additional information"},
          Case{form->components().MainMenu1, QAccessible::MenuBar, "Menu bar", false},
          Case{form->components().Label3, QAccessible::StaticText,
               "First Day of Last Menstrual Period:"},
          Case{form->components().GroupBox1, QAccessible::Grouping, "Optional Parameters (Days)",
               false},
          Case{form->components().DateTime, QAccessible::StaticText, "Date / Time"},
          Case{form->components().pnlBottom, QAccessible::StaticText,
               "Tamsel Software  -  Ovalith 1.0"},
          Case{form->components().StopWatch1, QAccessible::PopupMenu, "Menu", false},
          Case{form->components().Reset1, QAccessible::MenuItem, "Reset", false}}) {
        SCOPED_TRACE(str(c.object->objectName()));
        QAccessibleInterface* node = inTree(tree, c.object);
        // Ends the test here, as the lines below use the node.
        ASSERT_NE(node, nullptr) << "not reachable from the window";
        EXPECT_EQ(node->role(), c.role);
        EXPECT_EQ(str(node->text(QAccessible::Name)), c.name);
        // Compared both ways: a row marked false fails if a description turns up.
        EXPECT_EQ(!node->text(QAccessible::Description).isEmpty(), c.described);
    }

    // Nothing a user can press, type into or open is nameless, the spin buttons and the menu
    // items included.
    const QList<QAccessible::Role> interactive = {QAccessible::Button,   QAccessible::EditableText,
                                                  QAccessible::SpinBox,  QAccessible::MenuBar,
                                                  QAccessible::MenuItem, QAccessible::PopupMenu};
    // Counts what the loop really checked, since a walk that found nothing would pass without a
    // single comparison.
    int named = 0;
    for (QAccessibleInterface* node : tree) {
        if (!interactive.contains(node->role()))
            continue;
        // An interface need not have an object of its own, as with parts that a control draws
        // itself, so the trace falls back to an empty name.
        SCOPED_TRACE(str(node->object() ? node->object()->objectName() : QString()));
        EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << "role " << node->role();
        ++named;
    }
    EXPECT_GE(named, 20); // the walk reached the menus and the spin buttons

    // The labels beside the inputs name them.
    for (const auto& [label, input] :
         {std::pair<QObject*, QObject*>{form->components().Label3,
                                        form->components().DateTimePickerBD},
          std::pair<QObject*, QObject*>{form->components().Label5, form->components().CycleLength},
          std::pair<QObject*, QObject*>{form->components().Label4,
                                        form->components().LutealPhase}}) {
        SCOPED_TRACE(str(label->objectName()));
        const auto relations =
            QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
        // Asked of the label, the relation leads to the input it names. There must be exactly one,
        // and the assertion also guards the index below.
        ASSERT_EQ(relations.size(), 1);
        EXPECT_EQ(relations[0].first->object(), input);
    }
}

TEST_F(WindowTest, ImageIsAnAccessibleButtonWithAShortcut)
{
    open();
    // Fetched once and kept: state() is asked anew at each check below, so it reports the panel as
    // it is at that moment.
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(form->components().Image1);
    EXPECT_TRUE(image->text(QAccessible::Description).contains(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(str(form->components().Image1->toolTip()), "View Additional Information");
    EXPECT_FALSE(image->state().focusable); // Tab does not stop at it
    EXPECT_TRUE(image->state().expandable);
    EXPECT_FALSE(image->state().expanded);

    QAccessibleActionInterface* actions = image->actionInterface();
    // An interface without actions returns null here, and the rest of the test works through this
    // pointer.
    ASSERT_NE(actions, nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    ASSERT_TRUE(actions->actionNames().contains(press));
    EXPECT_EQ(actions->keyBindingsForAction(press), QStringList{QStringLiteral("Ctrl+I")});

    // Pressed by a screen reader as by a click: open, then closed.
    actions->doAction(press);
    // The widget, the form's own flag and the accessible state must agree that the panel is open.
    EXPECT_TRUE(form->components().PnlInfo->isVisible());
    EXPECT_TRUE(form->InfoShown());
    EXPECT_TRUE(image->state().expanded);
    actions->doAction(press);
    EXPECT_FALSE(form->components().PnlInfo->isVisible());
    EXPECT_FALSE(image->state().expanded);

    // A Go and a Reset keep the state in step with the panel.
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    EXPECT_TRUE(image->state().expanded);
    // Reset must fold the panel away again, so the state is checked once after something opened it
    // and once after something closed it.
    form->components().Reset1->trigger();
    EXPECT_FALSE(image->state().expanded);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, ResultsReadAsSentences)
{
    open();
    // From 1 March 2013 the due date is 280 days on, 6 December. The window reaches 14 days to
    // either side, 22 November to 20 December, and conception is put 14 days after the first day,
    // on 15 March.
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    struct Case
    {
        QLabel* label;
        const char* calculated; // the worked example, without the layout's extra blanks
        const char* cleared;    // after a due date is picked, until the next Go
    };
    const std::vector<Case> cases = {
        {form->components().LblDueDate, "Due date: 6th December 2013", "Due date: not calculated"},
        {form->components().LblDue1, "Due window: between 22nd November and 20th December 2013",
         "Due window: not calculated"},
        {form->components().LblConceptionDate, "Conception date: 15th March 2013",
         "Conception date: not calculated"},
        {form->components().LblFoetal, "Foetal age: 6 weeks 5 days", "Foetal age: not calculated"},
        {form->components().LblSeason, "Season: Summer", "Season: not calculated"},
        {form->components().PnlZodiac, "Sign: Pisces; year: Yin Water Snake",
         "Signs: not calculated"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.label->objectName()));
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.label);
        EXPECT_EQ(node->role(), QAccessible::StaticText);
        // The name holds the caption and the value in one sentence, so a listener needs no second
        // label to know what the date means.
        EXPECT_EQ(str(node->text(QAccessible::Name)), c.calculated);
        EXPECT_FALSE(node->text(QAccessible::Description).isEmpty());
        EXPECT_FALSE(node->state().invisible);
    }
    // The due window's second line is read with the first, not again on its own.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(form->components().LblDue2)->state().invisible);

    // The panel reads top to bottom.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(form->components().PnlInfo);
    EXPECT_EQ(str(panel->text(QAccessible::Name)), "Additional information");
    QStringList order;
    // The children are taken in the order the interface gives them, which is the order a screen
    // reader follows. LblDue2 keeps its place in the list although it is marked invisible.
    for (int i = 0; i < panel->childCount(); ++i)
        order << panel->child(i)->object()->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("LblDue1"), QStringLiteral("LblDue2"),
                                  QStringLiteral("LblConceptionDate"), QStringLiteral("LblFoetal"),
                                  QStringLiteral("LblSeason")}));

    // Picking a due date blanks the results, and the names must then say so and not repeat the old
    // values.
    pickDueDate(QDate(2014, 1, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.label->objectName()));
        EXPECT_EQ(str(spoken(c.label)), c.cleared);
    }

    // What is heard comes from the values, not from whatever the caption says; the clock line
    // reads as shown.
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    // Only the caption is changed, not the calculated season, so the spoken name must stay at
    // Summer.
    form->components().LblSeason->setText(QStringLiteral("Winter"));
    EXPECT_EQ(str(spoken(form->components().LblSeason)), "Season: Summer");
    // Fires the timer's signal directly, so the clock line is filled without waiting for a real
    // tick.
    QMetaObject::invokeMethod(form->components().Timer1, "timeout");
    EXPECT_EQ(spoken(form->components().DateTime), form->components().DateTime->text());
}

// Which key, from which control, does what.
enum class Outcome
{
    Forward,  // Calculate's calculation, panel open
    Backward, // BtnBack's, from the picked due date
    // The results are blank and BtnBack is disabled again.
    Reset,
    // The window is no longer visible.
    Exit,
    Panel, // the information panel opens, nothing else changes
    Nothing
};

TEST_F(WindowTest, WindowKeysWorkFromEveryControl)
{
    struct Key
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const std::vector<Key> keys = {{"F1", Qt::Key_F1, Qt::NoModifier},
                                   {"F4", Qt::Key_F4, Qt::NoModifier},
                                   {"Alt+G", Qt::Key_G, Qt::AltModifier},
                                   {"Ctrl+I", Qt::Key_I, Qt::ControlModifier},
                                   {"Enter", Qt::Key_Return, Qt::NoModifier}};
    // The two dates are 280 days apart, so a calculation back from the picked due date ends on 1
    // March 2013. A forward one starts from today and moves the due date, which is how the checks
    // below tell the two apart.
    const QDate dueDate(2013, 12, 6);
    const QDate backwardFirstDay(2013, 3, 1);
    for (const char* control : {"Calculate", "DateTimePickerBD", "CycleLength", "LutealPhase",
                                "DateTimePickerRD", "BtnBack"}) {
        for (const Key& key : keys) {
            const std::string row = std::string(key.name) + " in " + control;
            SCOPED_TRACE(row);
            // The first four keys do the same from each control. Enter depends on the focus: it
            // presses either button, and in the four input fields it does nothing.
            Outcome expected = Outcome::Nothing;
            if (key.key == Qt::Key_F1)
                expected = Outcome::Reset;
            else if (key.key == Qt::Key_F4)
                expected = Outcome::Exit;
            else if (key.key == Qt::Key_G)
                expected = Outcome::Forward;
            else if (key.key == Qt::Key_I)
                expected = Outcome::Panel;
            else if (std::string(control) == "Calculate")
                expected = Outcome::Forward; // Enter presses the focused button
            else if (std::string(control) == "BtnBack")
                expected = Outcome::Backward;

            // Opened again for each pair of control and key, since the key before may have closed
            // the window or changed its fields.
            open();
            ASSERT_TRUE(activate());
            // Without a picked date BtnBack is disabled, and a disabled widget cannot take the
            // focus that is set below.
            pickDueDate(dueDate); // BtnBack enabled, results blank
            auto* target = form->findChild<QWidget*>(QString::fromLatin1(control));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            // If the focus went elsewhere, the row would test some other control under this one's
            // name.
            ASSERT_EQ(QApplication::focusWidget(), target);

            // Every outcome is there once the key has been handled: no timer runs first.
            QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);

            // F4 must close the window from a date picker as well, and not be taken there as a key
            // that opens the calendar.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a calendar dropped down";
            EXPECT_TRUE(errors.empty());
            // Checked before the switch for all outcomes, which leaves nothing more to look at for
            // Exit.
            EXPECT_EQ(form->isVisible(), expected != Outcome::Exit);
            switch (expected) {
            case Outcome::Forward:
                EXPECT_TRUE(form->components().PnlInfo->isVisible());
                // The first day was never touched, so it still holds today. The picked due date
                // must have been replaced by one 280 days from today.
                EXPECT_EQ(form->components().DateTimePickerBD->date(), today);
                EXPECT_EQ(form->components().DateTimePickerRD->date(), today.addDays(280));
                break;
            case Outcome::Backward:
                EXPECT_TRUE(form->components().PnlInfo->isVisible());
                // Here the due date is the input and stays, while the first day is worked out from
                // it.
                EXPECT_EQ(form->components().DateTimePickerBD->date(), backwardFirstDay);
                EXPECT_EQ(form->components().DateTimePickerRD->date(), dueDate);
                break;
            case Outcome::Reset:
                EXPECT_FALSE(form->components().BtnBack->isEnabled());
                EXPECT_EQ(results(), clearedResults());
                break;
            case Outcome::Panel:
                EXPECT_TRUE(form->components().PnlInfo->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), target);
                // Opening the panel must leave the rest alone, so it shares the checks of Nothing;
                // the first of them tells the two apart.
                [[fallthrough]];
            case Outcome::Nothing:
                EXPECT_EQ(form->components().PnlInfo->isVisible(), expected == Outcome::Panel);
                EXPECT_EQ(results(), clearedResults());
                // The picked due date still waits to be calculated from, so its button must stay
                // enabled.
                EXPECT_TRUE(form->components().BtnBack->isEnabled());
                EXPECT_EQ(form->components().DateTimePickerBD->date(), today);
                EXPECT_EQ(form->components().DateTimePickerRD->date(), dueDate);
                break;
            case Outcome::Exit:
                break;
            }
        }
    }
}

TEST_F(WindowTest, EnterInTheDueDatePickerChangesNothing)
{
    open();
    ASSERT_TRUE(activate());
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    // Taken after a calculation, so that clearing the results by mistake would show as a
    // difference.
    const QStringList calculated = results();
    form->components().DateTimePickerRD->setFocus();
    QTest::keyClick(form->components().DateTimePickerRD, Qt::Key_Return);
    EXPECT_EQ(results(), calculated);
    // Had Enter counted as choosing the date shown, the button would be enabled as it is after a
    // real pick.
    EXPECT_FALSE(form->components().BtnBack->isEnabled()); // no date was picked
}

TEST_F(WindowTest, CalendarsDropDownWithAltDownInEveryLook)
{
    for (const char* look : {"Windows", "Sky", "Pink", "Light Green"}) {
        for (const bool dueDatePicker : {false, true}) {
            SCOPED_TRACE(std::string(look) + (dueDatePicker ? ", due date" : ", first day"));
            open();
            // Set after the window is open, so the look is applied to a window that already
            // exists. Each round sets its own and does not rely on the one left by the round
            // before.
            styles::StyleManager::SetStyle(QString::fromLatin1(look));
            ASSERT_TRUE(activate());
            // Puts results on show; without them the check that a new date clears them would prove
            // nothing.
            QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
            widgets::DatePicker* picker = dueDatePicker ? form->components().DateTimePickerRD
                                                        : form->components().DateTimePickerBD;
            const QDate before = picker->date();
            picker->setFocus();

            QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            // The popup is used in the next line, so the test ends here if none opened.
            ASSERT_NE(popup, nullptr);
            EXPECT_NE(popup->findChild<QCalendarWidget*>(), nullptr);
            EXPECT_EQ(picker->date(), before); // opened, not stepped

            // The calendar has the keys: the next day, taken with Enter.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            // One step right and Enter moves the date by a single day, which shows that the keys
            // went to the calendar and that its choice came back to the picker.
            EXPECT_EQ(picker->date(), before.addDays(1));
            EXPECT_EQ(results(), clearedResults()); // Clear, or ClearEd
            // Only a new due date gives BtnBack something to calculate from; a new first day
            // leaves it disabled.
            EXPECT_EQ(form->components().BtnBack->isEnabled(), dueDatePicker);

            // The picker has the focus back without a click, so the typing can go on where it was.
            EXPECT_EQ(QApplication::focusWidget(), picker);

            // Escape closes it too, and the keys are the picker's again.
            QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
            // Needed before Escape: with no calendar open, the key would go to the picker itself.
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), picker);
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(WindowTest, ShiftTabVisitsTheInputsBackwards)
{
    open();
    ASSERT_TRUE(activate());
    // Tab passes over a disabled widget, so without a picked date BtnBack would be missing from
    // the list.
    pickDueDate(QDate(2013, 12, 6)); // BtnBack enabled
    form->components().Calculate->setFocus();
    QStringList visited;
    // There are six stops. The seventh step lands on BtnBack a second time, which shows that the
    // round closes after Calculate.
    for (int i = 0; i < 7; ++i) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The key goes to whatever
        // has the focus at that moment, so each step starts where the last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{QStringLiteral("BtnBack"), QStringLiteral("DateTimePickerRD"),
                                    QStringLiteral("LutealPhase"), QStringLiteral("CycleLength"),
                                    QStringLiteral("DateTimePickerBD"), QStringLiteral("Calculate"),
                                    QStringLiteral("BtnBack")}));
}

// How much of a frame the focus draws around a control: for each side, the share of the
// positions along it (corners left out) where some pixel of the outer band changes clearly
// between a render with the focus elsewhere and one with it on the control; the least of the
// four sides. A text cursor or a selection inside the control does not count.
double focusFrame(QWidget* control, QWidget* elsewhere)
{
    // The focus has to be away for the first picture and on the control for the second; otherwise
    // the two would not differ. The control keeps the focus afterwards.
    elsewhere->setFocus();
    // One fixed format for both pictures, so that their pixels can be compared channel by channel.
    const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    control->setFocus();
    const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pictures that cannot be compared count as no frame at all, and no pixel is read outside the
    // smaller one.
    if (without.isNull() || without.size() != with.size())
        return 0;

    const auto clearly = [&](int x, int y) {
        const QRgb a = without.pixel(x, y);
        const QRgb b = with.pixel(x, y);
        // The three channel differences are added, at most 765. A change of 32 in each makes 96
        // and counts; 31 in each makes 93 and does not, which leaves out faint shading.
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) >=
               96;
    };
    // The picture is in device pixels, so the band of 3 and the corner of 4 grow with the screen's
    // scale. At a ratio of 1.5 they are 5 and 6.
    const int band = static_cast<int>(std::lround(3 * with.devicePixelRatio()));
    const int corner = static_cast<int>(std::lround(4 * with.devicePixelRatio()));
    const int w = with.width();
    const int h = with.height();
    // Each side as (x, y) of the position along it at depth d into the band.
    const std::vector<std::function<QPoint(int, int)>> sides = {
        [](int i, int d) { return QPoint(i, d); },
        [h](int i, int d) { return QPoint(i, h - 1 - d); },
        [](int i, int d) { return QPoint(d, i); },
        [w](int i, int d) { return QPoint(w - 1 - d, i); }};
    // Starts at the full share, so the first side measured replaces it if it falls short.
    double least = 1;
    for (std::size_t side = 0; side < sides.size(); ++side) {
        const int length = side < 2 ? w : h;
        int marked = 0;
        for (int i = corner; i < length - corner; ++i) {
            for (int d = 0; d < band; ++d) {
                const QPoint p = sides[side](i, d);
                // One changed pixel at any depth marks the position, and the break keeps a thick
                // frame from counting twice.
                if (clearly(p.x(), p.y())) {
                    ++marked;
                    break;
                }
            }
        }
        // A control 100 pixels wide at ratio 1 has 92 positions along its top, so 83 marked ones
        // give just over 0.9. When the corners leave nothing between them, the divisor is 1 and
        // the share is 0. Taking the least means that three good sides cannot make up for a
        // missing one.
        least = std::min(least, marked / static_cast<double>(std::max(1, length - 2 * corner)));
    }
    return least;
}

TEST_F(WindowTest, FocusIsVisibleInEveryLook)
{
    for (const char* look : {"Windows", "Sky", "Pink", "Light Green"}) {
        open();
        styles::StyleManager::SetStyle(QString::fromLatin1(look));
        ASSERT_TRUE(activate());
        // The two buttons are measured as well, and BtnBack can take the focus only while it is
        // enabled.
        pickDueDate(QDate(2013, 12, 6)); // BtnBack enabled
        for (QWidget* control : {static_cast<QWidget*>(form->components().Calculate),
                                 static_cast<QWidget*>(form->components().BtnBack),
                                 static_cast<QWidget*>(form->components().DateTimePickerBD),
                                 static_cast<QWidget*>(form->components().DateTimePickerRD),
                                 static_cast<QWidget*>(form->components().CycleLength),
                                 static_cast<QWidget*>(form->components().LutealPhase)}) {
            SCOPED_TRACE(std::string(look) + ", " + str(control->objectName()));
            // The focus must really leave the control for the picture without a frame, so
            // CycleLength, the usual place for it, gets another one when it is measured itself.
            QWidget* elsewhere = control == form->components().CycleLength
                                     ? static_cast<QWidget*>(form->components().LutealPhase)
                                     : static_cast<QWidget*>(form->components().CycleLength);
            // A tenth of the weakest side may be unmarked, for instance where the frame has gaps
            // or rounded ends.
            EXPECT_GE(focusFrame(control, elsewhere), 0.9) << "no frame all round";
        }
    }
}

TEST_F(WindowTest, ClockLineHasNoTimeZone)
{
    open();
    QMetaObject::invokeMethod(form->components().Timer1, "timeout");
    const QString line = form->components().DateTime->text();
    // Everything after the first separator. It is empty if the separator is not in the line, which
    // the next check catches.
    const QString time = line.section(QStringLiteral("          Time: "), 1);
    ASSERT_FALSE(time.isEmpty()) << str(line);
    // The line must read 23:59:59 whenever the test runs. The expected text uses the same locale
    // and format as the window, so it fits machines in other languages.
    EXPECT_EQ(time, QLocale::system().toString(QTime(23, 59, 59),
                                               window::clockTimeFormat(QLocale::system())));
    EXPECT_FALSE(time.contains(QDateTime::currentDateTime().timeZoneAbbreviation()));
    // Taking the zone out of a time format can leave a blank at its end; none may remain.
    EXPECT_EQ(time, time.trimmed());
}

TEST_F(WindowTest, ErrorBoxTitleIgnoresTheApplicationName)
{
    // The program names itself so that its configuration folder does not follow a renamed
    // executable; the error box still takes the executable's name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ovalith"));
    open();
    // Not a number, so the calculation ends in an error box instead of a result.
    form->components().LutealPhase->setText(QStringLiteral("x"));
    QTest::mouseClick(form->components().Calculate, Qt::LeftButton);
    // Put back before the first assertion: a failed ASSERT leaves the test at once, and the
    // changed name would carry over into later tests.
    QCoreApplication::setApplicationName(name);
    ASSERT_EQ(errors.size(), 1u);
    // The name of the test executable, not the one set above.
    EXPECT_EQ(str(errors[0].title), "window_tests");
}

} // namespace

// With no results on show the take-away items are off; their keys must not reach the field.
TEST_F(WindowTest, DisabledItemKeysNeverEditAField)
{
    open();
    ASSERT_TRUE(activate());
    const auto& c = form->components();
    // F1 resets the window, which takes the results away and with them the items that need
    // results.
    QTest::keyClick(form.get(), Qt::Key_F1);
    // With the item enabled its shortcut would catch the key, and the test would not show what
    // reaches the field.
    ASSERT_FALSE(c.Details1->isEnabled());
    for (QWidget* field :
         {static_cast<QWidget*>(c.DateTimePickerBD), static_cast<QWidget*>(c.DateTimePickerRD),
          static_cast<QWidget*>(c.CycleLength)}) {
        SCOPED_TRACE(str(field->objectName()));
        field->setFocus();
        // The field may be a line edit itself or hold one inside, as date and spin fields do.
        QLineEdit* edit = qobject_cast<QLineEdit*>(field);
        if (!edit)
            edit = field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // At the start of the text there are characters to the right of the cursor, so a key that
        // deletes forward would leave a visible gap.
        edit->setCursorPosition(0);
        const QString before = edit->text();
        for (const QKeySequence& key :
             {QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}) {
            // Qt does not match the shortcut of a disabled action, so the key goes on to the
            // focused field, where a line edit may have a meaning of its own for it.
            QTest::keySequence(field, key);
            EXPECT_EQ(edit->text(), before) << str(key.toString());
        }
    }
    EXPECT_TRUE(errors.empty());
}

namespace {

TEST_F(WindowTest, BothDateFieldsTakeADateTypedFieldByField)
{
    open();
    ASSERT_TRUE(activate());
    // The two pickers share one class but are wired to different handlers in the window, so the
    // typing is tried in both.
    for (widgets::DatePicker* picker :
         {form->components().DateTimePickerBD, form->components().DateTimePickerRD}) {
        SCOPED_TRACE(str(picker->objectName()));
        typeDateByField(picker);
        // The same date is expected from either picker; on failure the field's text shows how far
        // the typing got.
        EXPECT_EQ(picker->date(), QDate(2025, 3, 17)) << str(picker->text());
    }
}

} // namespace
