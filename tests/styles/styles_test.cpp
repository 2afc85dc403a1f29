// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/contrast.h"
#include "styles/stylefile.h"
#include "styles/stylemanager.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"

#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCommonStyle>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

using styles::parseStyleFile;
using styles::parseStyleHeader;
using styles::StyleManager;
using styles::StyleNotFound;

namespace {

// The look the application had before any test touched it.
QPalette g_startPalette;
// Both values are written once, in main, after prepareApplicationStyle and before the first test.
// The tests compare the look after a return to "Windows" with them, so a switch made before they
// are taken would spoil those comparisons.
QString g_startStyle;

// The factory name of the installed style, seen through the start-up wrapper.
QString baseStyleName()
{
    // A QProxyStyle stands in front of the style it wraps, so the name asked for is that of its
    // base. One level is unwrapped, and a style that is no proxy gives its own name. Call it only
    // with no sheet on the application: with one set, Qt puts its own sheet style in front and the
    // cast no longer finds the wrapper.
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

// QIcon has no equality of its own, so icons are compared as drawn. The same size and pixel format
// on both sides matter, because QImage's comparison looks at those too and not only at the
// picture.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The order counts: the listing test compares StyleNames() with "Windows" followed by exactly this
// list. A new embedded style has to be added here and in the file count of
// EachEmbeddedFileCarriesItsNameAndParses.
const QStringList kEmbedded{QStringLiteral("Sky"), QStringLiteral("Pink"),
                            QStringLiteral("Light Green")};

// A file that can't be opened gives the same result as an empty one. embeddedFiles() then finds no
// header in it and leaves it out, so the loss shows up as a missing name in the tests.
QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Every embedded style file by the name in its header.
std::map<QString, QString> embeddedFiles()
{
    std::map<QString, QString> files;
    // QDir::Files lists only what lies directly in the folder, so subfolders such as the one with
    // the shared sheet are not entered. The header parser gets just the first line, and a file
    // without a valid header is skipped. Two files with the same name in their headers leave one
    // entry, which the count of three in the parsing test would catch.
    for (const QString& name : QDir(QStringLiteral(":/styles")).entryList(QDir::Files)) {
        const QString text = readResource(QStringLiteral(":/styles/") + name);
        if (const auto header = parseStyleHeader(QStringView(text).left(text.indexOf(u'\n'))))
            files[header->name] = text;
    }
    return files;
}

// Looks the name up exactly, letter case included, unlike StyleManager. An unknown name and a file
// that fails to parse both give nullopt, so callers assert on the result before they use it where
// a clear failure matters. The files are read and parsed again on each call, independently of what
// the manager holds.
std::optional<styles::StyleFile> embedded(const QString& name)
{
    const auto files = embeddedFiles();
    const auto it = files.find(name);
    if (it == files.end())
        return std::nullopt;
    return parseStyleFile(it->second);
}

// A name that the table lacks gives an invalid QColor, not an error. Tests for which that could
// pass unnoticed check isValid() first.
QColor colourOf(const styles::StyleFile& file, const QString& name)
{
    for (const auto& [colourName, colour] : file.colours)
        if (colourName == name)
            return colour;
    return {};
}

// The active style and the message hook belong to the whole process, so what one test sets would
// reach the next. The fixture puts both back to a known state; tests that need neither use the
// plain StyleFiles suite.
class Styles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook goes first, so that nothing a former test installed is still in place while the
        // style is reset. SetStyle throws for an unknown name, so a missing "Windows" fails the
        // test here instead of giving odd results later.
        StyleManager::setMessageHook({});
        StyleManager::SetStyle(QStringLiteral("Windows"));
    }
    // The hooks installed by the tests capture local variables by reference. Those are gone when
    // the test body ends, so the hook must not outlive it.
    void TearDown() override { StyleManager::setMessageHook({}); }
};

TEST_F(Styles, ListsTheSystemStyleThenTheEmbeddedOnesInTheirOrder)
{
    // The lists are compared whole, so a missing style, an extra one and a changed order each
    // fail.
    EXPECT_EQ(StyleManager::StyleNames(), QStringList({QStringLiteral("Windows")}) + kEmbedded);
}

TEST_F(Styles, StartsInTheSystemStyleWithThemesInUse)
{
    const auto active = StyleManager::ActiveStyle();
    EXPECT_EQ(active.Name, QStringLiteral("Windows"));
    EXPECT_EQ(active.Enabled, StyleManager::systemThemesActive());
#ifndef Q_OS_WIN
    // Outside Windows the expected value is fixed. On Windows it depends on the system's settings,
    // so there only the agreement with systemThemesActive() above is checked.
    EXPECT_TRUE(active.Enabled);
#endif
}

TEST_F(Styles, MatchesNamesIgnoringLetterCaseAndReportsTheKnownName)
{
    // Each row pairs a spelling with the name that ActiveStyle() must report for it, which is the
    // known spelling and not the one asked for. The last two rows go back to "Windows" from an
    // embedded style and then pick it again while it is active.
    const struct
    {
        const char* asked;
        const char* known;
    } cases[] = {{"sKY", "Sky"},
                 {"PINK", "Pink"},
                 {"light green", "Light Green"},
                 {"Light Green", "Light Green"},
                 {"WINDOWS", "Windows"},
                 {"windows", "Windows"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(StyleManager::TrySetStyle(QString::fromLatin1(c.asked), true));
        EXPECT_EQ(StyleManager::ActiveStyle().Name, QString::fromLatin1(c.known));
        // Reads as "if Windows is active, Enabled follows the system's themes". For "sKY" the
        // active name is "Sky", so the left side is already true and nothing is asked of Enabled;
        // for "WINDOWS" the left side is false and the comparison decides.
        EXPECT_TRUE(StyleManager::ActiveStyle().Name != QStringLiteral("Windows") ||
                    StyleManager::ActiveStyle().Enabled == StyleManager::systemThemesActive());
    }
}

TEST_F(Styles, UnknownNameShowsTheMessageAndKeepsTheActiveStyle)
{
    // Starts from a style other than the default, so that keeping the active style can be told
    // from falling back to "Windows".
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Pink"), false));
    const QString sheet = qApp->styleSheet();
    QStringList shown;
    StyleManager::setMessageHook([&shown](const QString& text) { shown.append(text); });

    // The second argument asks for the message. The hook receives the text in place of the box, so
    // the test needs no one to close a dialog.
    EXPECT_FALSE(StyleManager::TrySetStyle(QStringLiteral("Nope"), true));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Style 'Nope' not found")});
    EXPECT_EQ(StyleManager::ActiveStyle().Name, QStringLiteral("Pink"));
    EXPECT_EQ(qApp->styleSheet(), sheet);

    // Neither quietly nor for names that only resemble a style: the resource's file name, a
    // name with spaces around it, the empty name.
    for (const char* name : {"", "lightgreen", " Sky", "Sky "}) {
        // Letter case is ignored but spaces are not: "lightgreen" lacks the one inside "Light
        // Green", and " Sky" and "Sky " have one too many. With false as the second argument the
        // refusal must be silent.
        SCOPED_TRACE(name);
        EXPECT_FALSE(StyleManager::TrySetStyle(QString::fromLatin1(name), false));
    }
    // Still the one message from "Nope": the four quiet refusals added none.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(StyleManager::ActiveStyle().Name, QStringLiteral("Pink"));
}

TEST_F(Styles, UnknownNameOpensAnErrorBoxWithASingleCloseButton)
{
    QString text;
    QList<QAbstractButton*> buttons;
    QMessageBox::StandardButton closeButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // No hook is set here, so a real box opens and TrySetStyle does not return until it is closed.
    // The timer is therefore started before the call and fires in the box's own event loop.
    // Capturing the locals by reference works because they live until that call is over.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        buttons = box->buttons();
        // Worked out while the box is open, since it needs the button itself; after the call only
        // the number of buttons is used. For a box without buttons value(0) is a null pointer
        // instead of an access out of range.
        closeButton = box->standardButton(buttons.value(0));
        icon = box->icon();
        // Ends the box's event loop, which lets the TrySetStyle call below return. Without it the
        // test would wait for a click.
        box->done(QMessageBox::Close);
    });

    EXPECT_FALSE(StyleManager::TrySetStyle(QStringLiteral("Nope"), true));
    EXPECT_EQ(text, QStringLiteral("Style 'Nope' not found"));
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_EQ(closeButton, QMessageBox::Close);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(Styles, SetStyleThrowsForAnUnknownNameWithoutAMessage)
{
    bool shown = false;
    StyleManager::setMessageHook([&shown](const QString&) { shown = true; });
    // The exception is caught by hand because its text is checked as well as its type. ADD_FAILURE
    // is reached only if SetStyle returns normally.
    try {
        StyleManager::SetStyle(QStringLiteral("Nope"));
        ADD_FAILURE() << "no exception";
    } catch (const StyleNotFound& e) {
        EXPECT_STREQ(e.what(), "Style 'Nope' not found");
    }
    // Unlike TrySetStyle with true, SetStyle reports through the exception alone, so a caller
    // doesn't get a message and an exception for the same mistake.
    EXPECT_FALSE(shown);
    EXPECT_EQ(StyleManager::ActiveStyle().Name, QStringLiteral("Windows"));
    // The throwing call must match names as loosely as TrySetStyle does, and a failed call must
    // not prevent a later one from working.
    EXPECT_NO_THROW(StyleManager::SetStyle(QStringLiteral("sky")));
    EXPECT_EQ(StyleManager::ActiveStyle().Name, QStringLiteral("Sky"));
}

TEST_F(Styles, EmbeddedStyleReachesTheWholeApplicationAndWindowsRestoresTheStartingLook)
{
    for (const QString& name : kEmbedded) {
        SCOPED_TRACE(name.toStdString());
        const auto file = embedded(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(StyleManager::TrySetStyle(name, false));
        // The expected sheet comes from parsing the file again in the test, so both sides have the
        // colour names already replaced by their values. The palette is then sampled at two
        // places: a plain role, and one that has a colour of its own for the disabled group.
        EXPECT_EQ(qApp->styleSheet(), file->sheet);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), colourOf(*file, "Window"));
        EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
                  colourOf(*file, "DisabledText"));
        EXPECT_EQ(StyleManager::ActiveStyle().Name, name);
        EXPECT_TRUE(StyleManager::ActiveStyle().Enabled);
    }

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // Compares the whole palette, all groups and roles, so a single role left over from an
    // embedded style is enough to fail.
    EXPECT_EQ(QApplication::palette(), g_startPalette);
    EXPECT_EQ(baseStyleName(), g_startStyle);
}

// The start-up wrapper changes nothing a user sees: the overflow button's icon is the stock
// one when drawn, every other icon comes from the platform's style, and both hold under an
// embedded style too.
TEST_F(Styles, StartupStyleHandsOutTheStockIcons)
{
    // A second, unwrapped instance of the platform's style serves as the reference. It is made
    // from the name taken at start-up, so the test follows whatever style the platform picks.
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(g_startStyle));
    ASSERT_TRUE(platform);
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    // Checked while the system look is active, because the application then has no sheet. Under an
    // embedded style Qt's sheet style is in front and this cast would give null although the
    // wrapper is still beneath it.
    ASSERT_NE(qobject_cast<const QProxyStyle*>(QApplication::style()), nullptr);
    for (const QString& look : {QStringLiteral("Windows"), QStringLiteral("Sky")}) {
        SCOPED_TRACE(look.toStdString());
        ASSERT_TRUE(StyleManager::TrySetStyle(look, false));
        for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                 QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QIcon icon = QApplication::style()->standardIcon(which);
            ASSERT_FALSE(icon.isNull());
            // The expected image comes from QCommonStyle directly and not from the platform's
            // style, whereas the message box icon below is compared with the platform's. Together
            // they show that the wrapper replaces only the overflow icons among those tested.
            EXPECT_EQ(iconImage(icon), iconImage(QCommonStyle().standardIcon(which)));
        }
        EXPECT_EQ(iconImage(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)),
                  iconImage(platform->standardIcon(QStyle::SP_MessageBoxCritical)));
    }
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
}

// Without waiting for the event loop: the next paint must already see the new colours.
TEST_F(Styles, OpenWindowsTakeTheNewPaletteAtOnce)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Menu"));
    auto* label = new QLabel(QStringLiteral("text"));
    window.setCentralWidget(label);
    window.show();
    // Lets the first show and polish finish before the switch. After the switches below events are
    // deliberately not processed, so the colours seen there must have been set inside TrySetStyle.
    QCoreApplication::processEvents();

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Pink"), false));
    const QColor pink = colourOf(*embedded(QStringLiteral("Pink")), "Window");
    EXPECT_EQ(window.palette().color(QPalette::Window), pink);
    EXPECT_EQ(label->palette().color(QPalette::Window), pink);

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    const QColor system = g_startPalette.color(QPalette::Window);
    EXPECT_EQ(window.palette().color(QPalette::Window), system);
    // The menu bar is checked only in the system look. The embedded tables have a MenuBar colour
    // separate from Window, so under Pink its background need not match the window's.
    EXPECT_EQ(window.menuBar()->palette().color(QPalette::Window), system);
    EXPECT_EQ(label->palette().color(QPalette::Window), system);
}

// Back in the system look no widget may keep a colour of the style before, whatever the order
// in which Qt happens to visit the widgets (it differs from window to window, hence the rounds).
TEST_F(Styles, NoWidgetKeepsTheColoursOfTheStyleBefore)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Menu"));
        auto* central = new QWidget;
        window.setCentralWidget(central);
        // Builds a chain of parents: window, central widget, box, label. Palettes are inherited
        // from parent to child, so a label can pick up an old colour through any link in it. The
        // parents own the widgets, which is why nothing is deleted here.
        for (int i = 0; i < 6; ++i)
            new QLabel(QStringLiteral("label"), new QGroupBox(QStringLiteral("box"), central));
        new QPushButton(QStringLiteral("Go"), central);
        window.show();
        QCoreApplication::processEvents();

        // findChildren goes down through all levels but leaves out the window itself, which is
        // therefore added. The list is taken before the first switch, so the same widgets are
        // followed through all three.
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        widgets.prepend(&window);
        // Two embedded styles in a row come before the return to the system look, so leftovers are
        // looked for both between embedded styles and on the way back. Events are processed after
        // each switch so that colours set late are seen too.
        ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Light Green"), false));
        QCoreApplication::processEvents();
        ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Sky"), false));
        QCoreApplication::processEvents();
        // The colours of Light Green that Sky has not.
        const auto lightGreenFile = embedded(QStringLiteral("Light Green"));
        const auto skyFile = embedded(QStringLiteral("Sky"));
        ASSERT_TRUE(lightGreenFile && skyFile);
        QList<QColor> lightGreen;
        for (const auto& [name, colour] : lightGreenFile->colours)
            lightGreen.append(colour);
        // A colour that both tables hold would be right under Sky and must not count as left over.
        // If both had #ffffff, say, removeAll drops it, and the loop below looks only for colours
        // that could have come from Light Green alone.
        for (const auto& [name, colour] : skyFile->colours)
            lightGreen.removeAll(colour);
        for (QWidget* widget : widgets) {
            SCOPED_TRACE(widget->metaObject()->className());
            for (QPalette::ColorRole role :
                 {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
                EXPECT_FALSE(lightGreen.contains(widget->palette().color(role))) << role;
        }

        ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
        QCoreApplication::processEvents();
        // Here one exact value is expected for each widget, so this half also catches colours left
        // from Sky, which the check above does not look for.
        const QColor system = g_startPalette.color(QPalette::Window);
        for (QWidget* widget : widgets) {
            SCOPED_TRACE(widget->metaObject()->className());
            EXPECT_EQ(widget->palette().color(QPalette::Window), system);
            EXPECT_EQ(widget->palette().color(QPalette::WindowText),
                      g_startPalette.color(QPalette::WindowText));
        }
    }
}

// What the styles drew before a switch is keyed by palettes that no widget has any more, and
// this Qt keeps the key of every pixmap its cache lets go: after a switch nothing is cached.
TEST_F(Styles, SwitchingEmptiesThePixmapCacheAndKeepsItEmpty)
{
    const QString key = QStringLiteral("ovalith-test-pixmap");
    QPixmap drawn(16, 16);
    drawn.fill(Qt::red);
    // Put in before the first switch, so the first search below shows that the switch threw out
    // what was cached. Nothing checks that the insert itself succeeds.
    QPixmapCache::insert(key, drawn);
    for (const char* look : {"Pink", "Sky", "Windows"}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(StyleManager::TrySetStyle(QString::fromLatin1(look), false));
        QPixmap found;
        EXPECT_FALSE(QPixmapCache::find(key, &found));
        // The second half of the promise: a pixmap offered after the switch must not stay either.
        // That covers what widgets draw later on, in the embedded styles and back in "Windows"
        // alike.
        QPixmapCache::insert(key, drawn);
        EXPECT_FALSE(QPixmapCache::find(key, &found));
    }
    // Picking the active style again changes nothing.
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("windows"), false));
    EXPECT_EQ(StyleManager::ActiveStyle().Name, QStringLiteral("Windows"));
}

TEST_F(Styles, SwitchingLeavesWindowFlagsAlone)
{
    QWidget window;
    // Set before show because setWindowFlags hides a widget. For the same reason the loop below
    // checks isVisible() as well: a switch that set the flags again, even to the same value, would
    // leave the window hidden.
    window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    window.show();
    const Qt::WindowFlags flags = window.windowFlags();
    // StyleNames() already begins with "Windows"; adding it at the end makes the loop finish with
    // a switch from the last embedded style back to the system look.
    for (const QString& name :
         StyleManager::StyleNames() + QStringList{QStringLiteral("Windows")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(StyleManager::TrySetStyle(name, false));
        EXPECT_EQ(window.windowFlags(), flags);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(Styles, CalendarWeekendsTakeTheStyleColourAndGetTheirOwnBack)
{
    // Made in the system look, so the switch has to reach a calendar that exists already. Monday's
    // format is kept as a control: a workday must not change in either direction.
    QCalendarWidget before;
    const QBrush ownSaturday = before.weekdayTextFormat(Qt::Saturday).foreground();
    const QBrush ownMonday = before.weekdayTextFormat(Qt::Monday).foreground();
    // If the calendar gave weekends no colour of its own, there would be nothing to restore and
    // the last part of the test would prove nothing, so the test stops here.
    ASSERT_NE(ownSaturday.style(), Qt::NoBrush) << "the calendar no longer colours weekends";

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Pink"), false));
    const QColor weekend = colourOf(*embedded(QStringLiteral("Pink")), "CalendarWeekend");
    ASSERT_TRUE(weekend.isValid());
    EXPECT_EQ(before.weekdayTextFormat(Qt::Saturday).foreground().color(), weekend);
    EXPECT_EQ(before.weekdayTextFormat(Qt::Sunday).foreground().color(), weekend);
    EXPECT_EQ(before.weekdayTextFormat(Qt::Monday).foreground(), ownMonday);

    QCalendarWidget after; // like a drop-down calendar made on first use
    // This calendar is never shown, so it would not be polished by itself, and a new widget gets
    // its style when it is polished.
    after.ensurePolished();
    EXPECT_EQ(after.weekdayTextFormat(Qt::Sunday).foreground().color(), weekend);

    // The system look: the calendar's own colour back, darkened or lightened only as far as
    // it takes to read on the days and their names.
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    for (QCalendarWidget* calendar : {&before, &after}) {
        const QColor shown = calendar->weekdayTextFormat(Qt::Saturday).foreground().color();
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), shown);
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::Monday).foreground(), ownMonday);
        // Red must be more than twice the larger of the other two channels. (200, 90, 90) passes
        // because 200 exceeds 180, while (200, 100, 100) fails because 200 does not exceed 200. An
        // adjustment for contrast may change the brightness but must leave the colour
        // recognisable.
        EXPECT_GT(shown.red(), 2 * std::max(shown.green(), shown.blue())) << "still red";
        for (const QPalette::ColorRole back : {QPalette::Base, QPalette::AlternateBase})
            EXPECT_GE(styles::contrastRatio(shown, calendar->palette().color(back)), 4.5);
        // A colour that reads already stays as it is.
        const QColor base = calendar->palette().color(QPalette::Base);
        // Looks at Base alone, with some room above 4.5. At 4.6 on Base the colour could still
        // fall short on AlternateBase and be adjusted rightly, so between 4.5 and 4.8 nothing is
        // claimed about it staying the same.
        if (styles::contrastRatio(ownSaturday.color(), base) >= 4.8) {
            EXPECT_EQ(shown, ownSaturday.color());
        }
    }
}

TEST_F(Styles, DropDownCalendarsAreFramedInEmbeddedStylesOnly)
{
    // The calendar sits in the layout of its pop-up container, and the frame is the margin that
    // layout keeps around it. The result is therefore read from the parent, after polishing, since
    // the pop-up is never opened here.
    auto frameOf = [](QDateEdit& edit) {
        QCalendarWidget* calendar = edit.calendarWidget(); // made on first ask
        calendar->ensurePolished();
        return calendar->parentWidget()->layout()->contentsMargins();
    };
    QDateEdit before;
    // Needed before frameOf: without the pop-up enabled calendarWidget() returns null, which the
    // lambda would use unchecked.
    before.setCalendarPopup(true);
    // Besides checking for no frame, this call creates the calendar. The next checks thus cover
    // both cases: one that existed before the switch, and one first asked for under the embedded
    // style.
    EXPECT_EQ(frameOf(before), QMargins());

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Sky"), false));
    EXPECT_EQ(frameOf(before), QMargins(1, 1, 1, 1));
    QDateEdit after;
    after.setCalendarPopup(true);
    EXPECT_EQ(frameOf(after), QMargins(1, 1, 1, 1));

    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    EXPECT_EQ(frameOf(before), QMargins());
    EXPECT_EQ(frameOf(after), QMargins());
}

TEST(StyleFiles, EachEmbeddedFileCarriesItsNameAndParses)
{
    const auto files = embeddedFiles();
    // Counts the entries as well as looking for the known names, so a fourth file or two files
    // sharing a name also fail.
    ASSERT_EQ(files.size(), 3u);
    for (const QString& name : kEmbedded) {
        SCOPED_TRACE(name.toStdString());
        const auto it = files.find(name);
        ASSERT_NE(it, files.end());
        QString error;
        const auto file = parseStyleFile(it->second, &error);
        ASSERT_TRUE(file) << error.toStdString();
        EXPECT_EQ(file->header.name, name);
        // Names in a sheet are written with a leading $. One left over after parsing would be a
        // reference that was not replaced.
        EXPECT_FALSE(file->sheet.contains(u'$'));
    }
}

// The contrast check below sees only the colour table, so the sheet must name no colour of its
// own; and Qt must accept the whole sheet.
TEST(StyleFiles, SheetsTakeEveryColourFromTheTableAndParse)
{
    // Matches 3, 6 or 8 hex digits and the rgb, rgba, hsv and hsva functions. The word boundary
    // keeps longer names out: in a selector like #address the letters "add" are hex digits, but an
    // "r" follows at once, so it is no match.
    static const QRegularExpression literal(QStringLiteral(
        "#[0-9A-Fa-f]{3}\\b|#[0-9A-Fa-f]{6}\\b|#[0-9A-Fa-f]{8}\\b|\\brgba?\\(|\\bhsva?\\("));
    for (const auto& [name, text] : embeddedFiles()) {
        SCOPED_TRACE(name.toStdString());
        // The inner search finds the start of the colour table, the outer one the comment end
        // after it. Only the text from there on is scanned, as the table itself is full of hex
        // colours. Without a table the result is -1 and the assertion below stops the test.
        const qsizetype tableEnd =
            text.indexOf(QStringLiteral("*/"), text.indexOf(QStringLiteral("/* colours")));
        ASSERT_GT(tableEnd, 0);
        const QRegularExpressionMatch m = literal.match(text.mid(tableEnd));
        EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString();

        // Qt's message handler is a plain function pointer, so the lambda can't capture and has to
        // write to a static list. Being static, the list keeps its contents between files and must
        // be emptied for each.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& msg) { warnings.append(msg); });
        QWidget probe; // a sheet is parsed when a widget is polished with it
        probe.setStyleSheet(embedded(name)->sheet);
        probe.ensurePolished();
        // Put back before the expectation, so the handler is in force only while the probe is
        // polished and later messages go where they did before.
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// Relative luminance as the web accessibility guidelines define it: each channel is made linear,
// then weighted. The weights add up to 1, so white gives 1 and black 0.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour goes on top of the fraction, so the order of the arguments doesn't matter.
// White and black give 1.05 / 0.05 = 21, the highest ratio, and equal colours give 1. It is worked
// out here without styles::contrastRatio, so a mistake in that function can't hide a poor pair.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(StyleFiles, TextContrastIsAtLeastFourAndAHalfToOne)
{
    // Foreground on background as the sheet and the palette pair them; 3:1 for the focus frame,
    // the frames of edits, the menus' check marks and the pickers' arrows (not text).
    const struct
    {
        // Both names are entries of the style's colour table, not palette roles. A style that
        // stops declaring one of them fails, so renaming a colour means changing this list too.
        const char* fore;
        const char* back;
        double least;
    } pairs[] = {
        {"WindowText", "Window", 4.5},
        {"WindowText", "InfoBack", 4.5},
        {"Muted", "Window", 4.5},
        {"Muted", "InfoBack", 4.5},
        {"GroupTitle", "Window", 4.5},
        {"Text", "Base", 4.5},
        {"Text", "AlternateBase", 4.5},
        {"PlaceholderText", "Base", 4.5},
        {"DisabledText", "Base", 4.5},
        {"DisabledText", "DisabledBase", 4.5},
        {"DisabledText", "Menu", 4.5},
        {"DisabledWindowText", "Window", 4.5},
        {"HighlightedText", "Highlight", 4.5},
        {"ButtonText", "Button", 4.5},
        {"ButtonText", "ButtonTop", 4.5},
        {"ButtonText", "ButtonHover", 4.5},
        {"ButtonText", "ButtonHoverTop", 4.5},
        {"ButtonText", "ButtonPressed", 4.5},
        {"DisabledButtonText", "DisabledButton", 4.5},
        {"ToolTipText", "ToolTipBase", 4.5},
        {"MenuBarText", "MenuBar", 4.5},
        {"MenuBarSelectedText", "MenuBarSelected", 4.5},
        {"MenuText", "Menu", 4.5},
        {"ClockText", "ClockBack", 4.5},
        {"SignText", "SignBack", 4.5},
        {"ContactText", "ContactBack", 4.5},
        {"CalendarNavText", "CalendarNav", 4.5},
        {"CalendarWeekend", "Base", 4.5},
        {"Accent", "Window", 3.0},
        {"Accent", "Base", 3.0},
        {"Border", "Window", 3.0},
        {"Border", "Base", 3.0}, // parts the date from the drop-down button
        {"MenuMark", "Menu", 3.0},
        {"MenuMarkSelected", "Highlight", 3.0},
        {"Arrow", "ButtonTop", 3.0},
        {"Arrow", "Button", 3.0},
        {"Arrow", "ButtonHoverTop", 3.0},
        {"Arrow", "ButtonHover", 3.0},
        {"Arrow", "ButtonPressed", 3.0},
        {"ArrowDisabled", "DisabledButton", 3.0},
    };
    for (const QString& name : kEmbedded) {
        const auto file = embedded(name);
        ASSERT_TRUE(file) << name.toStdString();
        for (const auto& pair : pairs) {
            SCOPED_TRACE(
                QStringLiteral("%1: %2 on %3").arg(name, pair.fore, pair.back).toStdString());
            const QColor fore = colourOf(*file, QString::fromLatin1(pair.fore));
            const QColor back = colourOf(*file, QString::fromLatin1(pair.back));
            // An undeclared colour comes back as an invalid QColor whose channels read as black.
            // On a white background it would score 21:1 and pass, hence the check before the
            // ratio.
            ASSERT_TRUE(fore.isValid() && back.isValid()) << "colour not declared";
            EXPECT_GE(contrast(fore, back), pair.least);
        }
    }
}

TEST(StyleFiles, HeaderLine)
{
    // The accepted rows show that the fields may come in either order, that a line ending after
    // the comment does no harm, and that an order which is missing or no number becomes 1000. The
    // refused ones lack a name, have another version, are not closed or are no header at all.
    const struct
    {
        const char* line;
        const char* name; // nullptr: not a header
        int order;
    } cases[] = {
        {"/* Ovalith style 1.0; name: Sky; order: 1 */", "Sky", 1},
        {"/* Ovalith style 1.0; order: 7; name: Light Green */\r\n", "Light Green", 7},
        {"/* Ovalith style 1.0; name: Pink */", "Pink", 1000},
        {"/* Ovalith style 1.0; name: Pink; order: soon */", "Pink", 1000},
        {"/* Ovalith style 1.0; order: 1 */", nullptr, 0},
        {"/* Ovalith style 1.0; name: */", nullptr, 0},
        {"/* Ovalith style 2.0; name: Sky */", nullptr, 0},
        {"/* Ovalith style 1.0; name: Sky", nullptr, 0},
        {"QWidget { color: red; }", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto header = parseStyleHeader(QString::fromLatin1(c.line));
        // An assertion, because the lines below rely on it: once it holds, a parsed header means
        // that the row has a name, so no null pointer reaches fromLatin1. In the refused rows the
        // order is not looked at.
        ASSERT_EQ(header.has_value(), c.name != nullptr);
        if (header) {
            EXPECT_EQ(header->name, QString::fromLatin1(c.name));
            EXPECT_EQ(header->order, c.order);
        }
    }
}

TEST(StyleFiles, ColourTableFillsThePaletteAndTheSheet)
{
    // Each line of the table covers a case: text after a colour is ignored, DisabledText stands
    // before the Text it must win over, and Strip is no palette role and serves the sheet alone.
    const auto file = parseStyleFile(QStringLiteral("/* Ovalith style 1.0; name: T */\n"
                                                    "/* colours\n"
                                                    "   Window #102030 notes may follow\n"
                                                    "   Button #405060\n"
                                                    "   DisabledText #708090\n"
                                                    "   Text #a0b0c0\n"
                                                    "   Strip #010203\n"
                                                    "*/\n"
                                                    "QLabel { color: $Text; background: $Strip; }\n"
                                                    "QFrame { border-color: $Strip $Window; }\n"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->palette.color(QPalette::Active, QPalette::Window), QColor("#102030"));
    // Button is declared once without a group and read here from the inactive one, while Window
    // above is read from the active one: a plain name fills more than a single group.
    EXPECT_EQ(file->palette.color(QPalette::Inactive, QPalette::Button), QColor("#405060"));
    EXPECT_EQ(file->palette.color(QPalette::Active, QPalette::Text), QColor("#a0b0c0"));
    // A group's own colour wins over the role set for all groups, declared before or after.
    EXPECT_EQ(file->palette.color(QPalette::Disabled, QPalette::Text), QColor("#708090"));
    // The sheet is what follows the end of the table, so it begins with the line break after the
    // closing comment mark. Two names in one declaration are both replaced.
    EXPECT_EQ(file->sheet, QStringLiteral("\nQLabel { color: #a0b0c0; background: #010203; }\n"
                                          "QFrame { border-color: #010203 #102030; }\n"));
}

// What differs between looks that share a sheet, besides colours: values put in as they are. The
// value table is read only right after the colours, and is no part of the sheet.
TEST(StyleFiles, ValueTableFillsTheSheetAfterTheSharedOne)
{
    const QString table = QStringLiteral("/* colours\n Window #102030\n Button #405060\n*/\n");
    // The first word is the name, the second the value, and the rest of the line is a note.
    // "Radius 4px corners" thus puts in 4px and drops "corners", just as text after a colour is
    // dropped.
    const QString values = QStringLiteral("/* values\n"
                                          "   Radius  4px   corners\n"
                                          "   Marks   sky   a folder\n"
                                          "*/\n");
    // $Marks is followed directly by a slash, so the name has to end there: with the value sky the
    // path becomes :/styles/sky/tick.svg.
    const QString own = QStringLiteral(
        "QPushButton { border-radius: $Radius; image: url(:/styles/$Marks/tick.svg); }\n");
    const auto file =
        parseStyleFile(QStringLiteral("/* Ovalith style 1.0; name: T */\n") + table + values + own);
    ASSERT_TRUE(file);
    // The value table and the line break before it are gone, and only the one after it is left at
    // the start.
    EXPECT_EQ(file->sheet, QStringLiteral("\nQPushButton { border-radius: 4px; "
                                          "image: url(:/styles/sky/tick.svg); }\n"));

    // Further on, a comment opening with the word is the sheet's own and names nothing.
    const QString later = QStringLiteral("/* Ovalith style 1.0; name: T */\n") + table +
                          QStringLiteral("QLabel { }\n/* values\n are not read here */\n");
    const auto plain = parseStyleFile(later);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->sheet.contains(QStringLiteral("are not read here")));

    // A shared sheet comes first and takes its names from the style's tables.
    const auto sky = embedded(QStringLiteral("Sky"));
    ASSERT_TRUE(sky);
    // The path is relative to the styles folder. The two checks after it look for values that
    // reach the shared sheet from Sky's own tables.
    EXPECT_EQ(sky->header.sheet, QStringLiteral("shared/sheet.qss"));
    EXPECT_TRUE(sky->sheet.contains(QStringLiteral("url(:/styles/sky/tick.svg)")));
    EXPECT_TRUE(sky->sheet.contains(QStringLiteral("border-radius: 2px")));
    // Adds a rule to the end of Sky's file. The result must begin with the whole sheet as it was
    // and end with the new rule, which places a style's own rules after the shared ones, where a
    // rule of equal weight wins.
    const auto amended = parseStyleFile(readResource(QStringLiteral(":/styles/sky.qss")) +
                                        QStringLiteral("QLabel { color: $Text; }\n"));
    ASSERT_TRUE(amended);
    EXPECT_TRUE(amended->sheet.startsWith(sky->sheet));
    EXPECT_TRUE(amended->sheet.endsWith(QStringLiteral("QLabel { color: #0e2b45; }\n")));
}

TEST(StyleFiles, MalformedFilesAreRejectedWithAReason)
{
    // The smallest header and table that parse. Most rows below join them to one defect, so the
    // reason for a refusal can't be some other flaw in the text; a row about the table itself
    // writes its own.
    const QString header = QStringLiteral("/* Ovalith style 1.0; name: T */\n");
    const QString table = QStringLiteral("/* colours\n Window #ffffff\n Button #eeeeee\n*/\n");
    // Some values are refused though they look usable. #fff is valid in a sheet, but the table
    // wants six digits. "3px;" would end the declaration it is put into. The two paths to another
    // folder must fail because a shared sheet has to lie within the styles, whether or not
    // something exists there.
    const struct
    {
        const char* label;
        QString text;
    } cases[] = {
        {"no header", table},
        {"header not on the first line", QStringLiteral("\n") + header + table},
        {"no colour table", header + QStringLiteral("QLabel { }")},
        {"unclosed colour table", header + QStringLiteral("/* colours\n Window #ffffff\n")},
        {"short colour", header + QStringLiteral("/* colours\n Window #fff\n Button #eee\n*/")},
        {"colour without a name", header + QStringLiteral("/* colours\n #ffffff\n*/")},
        {"name repeated", header + QStringLiteral("/* colours\n Window #ffffff\n Button #eeeeee\n"
                                                  " Window #000000\n*/")},
        {"no Button", header + QStringLiteral("/* colours\n Window #ffffff\n*/")},
        {"undeclared colour", header + table + QStringLiteral("QLabel { color: $Nope; }")},
        {"shared sheet missing",
         QStringLiteral("/* Ovalith style 1.0; name: T; sheet: shared/nope.qss */\n") + table},
        {"shared sheet outside the styles",
         QStringLiteral("/* Ovalith style 1.0; name: T; sheet: ../images/ovalith.svg */\n") +
             table},
        {"shared sheet elsewhere",
         QStringLiteral("/* Ovalith style 1.0; name: T; sheet: :/images/ovalith.svg */\n") + table},
        {"value without a value", header + table + QStringLiteral("/* values\n Radius\n*/")},
        {"value that ends a rule", header + table + QStringLiteral("/* values\n Radius 3px;\n*/")},
        {"value named as a colour", header + table + QStringLiteral("/* values\n Window 3px\n*/")},
        {"value repeated", header + table + QStringLiteral("/* values\n A 1px\n A 2px\n*/")},
        {"unclosed value table", header + table + QStringLiteral("/* values\n Radius 3px\n")},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared inside the loop, so a reason left by one row can't stand in for a reason that
        // the next fails to give.
        QString error;
        EXPECT_FALSE(parseStyleFile(c.text, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// The marks and arrows are images beside the sheets. Each one a sheet names must be built in and
// readable (SVG needs Qt's image plug-in; without it a sheet silently draws nothing) and must
// paint only in colours of its style's table, so that the contrast check above covers it.
TEST(StyleFiles, ImagesAreBuiltInAndPaintInTableColours)
{
    // Captures the path of a built-in resource up to the closing bracket, from a sheet whose names
    // are already replaced: "url(:/styles/sky/tick.svg)" gives ":/styles/sky/tick.svg".
    static const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    static const QRegularExpression paint(
        QStringLiteral("\\b(?:fill|stroke|stop-color)=\"([^\"]*)\""));
    static const QRegularExpression hexColour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    for (const QString& name : kEmbedded) {
        SCOPED_TRACE(name.toStdString());
        const auto file = embedded(name);
        ASSERT_TRUE(file);
        QList<QColor> table;
        for (const auto& [colourName, colour] : file->colours)
            table.append(colour);
        QStringList images;
        for (auto it = url.globalMatch(file->sheet); it.hasNext();)
            images.append(it.next().captured(1));
        // Several rules may use the same image. It is checked once, and the minimum below counts
        // different images and not mentions.
        images.removeDuplicates();
        EXPECT_GE(images.size(), 4); // tick, dot, each also highlighted
        for (const QString& image : images) {
            SCOPED_TRACE(image.toStdString());
            // The image is read twice: here through Qt's decoder, to learn whether it can be drawn
            // at all, and then as text, to see the colours it is written with.
            QImageReader reader(image);
            EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
            const QString svg = readResource(image);
            int painted = 0;
            for (auto it = paint.globalMatch(svg); it.hasNext();) {
                const QString value = it.next().captured(1);
                // "none" paints nothing, so it needs no entry in the table and is not counted.
                // Anything else has to be a six-digit colour: a colour word or a gradient
                // reference could not be looked up in the table and fails.
                if (value == QStringLiteral("none"))
                    continue;
                ++painted;
                ASSERT_TRUE(hexColour.match(value).hasMatch()) << value.toStdString();
                EXPECT_TRUE(table.contains(QColor(value))) << value.toStdString();
            }
            EXPECT_GT(painted, 0) << "an image that paints in no colour of the table";
        }
    }
}

// How many pixels of the colour an image holds in the given device-independent columns.
int pixelsOf(const QImage& image, const QColor& colour, int from, int to)
{
    // from is included and to is not, and both are scaled to the image's real pixels: at a ratio
    // of 2 the columns 0 to 22 become pixels 0 to 43. All rows are searched. Only exact matches
    // count, alpha aside, so the blended pixels at the edge of a smooth shape are left out and
    // callers ask for just a few.
    const qreal scale = image.devicePixelRatio();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = qRound(from * scale); x < std::min(image.width(), qRound(to * scale)); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
    return count;
}

// A checked item shows its mark in the table's colour, on the highlighted row too, and an
// unchecked one shows none; a one-of-many item's mark is not the same as an on/off item's.
TEST_F(Styles, MenuMarksShowOnCheckedItemsOnly)
{
    QMenu menu;
    QAction* on = menu.addAction(QStringLiteral("Always On Top"));
    QAction* off = menu.addAction(QStringLiteral("View Zodiac Information"));
    // Membership in an exclusive group is what makes "Sky" and "Pink" one-of-many items; the other
    // two stay plain on/off items. One of each kind is checked below, so both marks and both empty
    // columns are seen.
    auto* group = new QActionGroup(&menu); // exclusive
    QAction* picked = menu.addAction(QStringLiteral("Sky"));
    QAction* other = menu.addAction(QStringLiteral("Pink"));
    for (QAction* action : {on, off, picked, other}) {
        action->setCheckable(true);
        if (action == picked || action == other)
            group->addAction(action);
    }
    on->setChecked(true);
    picked->setChecked(true);

    for (const QString& name : kEmbedded) {
        const auto file = embedded(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(StyleManager::TrySetStyle(name, false));
        menu.popup(QPoint(40, 40));
        QCoreApplication::processEvents();
        // Filled only for "on" (first index 0) and "picked" (1), each plain and highlighted, so
        // that the two kinds of mark can be compared after the loop. It is declared anew for each
        // style, and no image is carried over.
        QImage marks[2][2]; // [exclusive][highlighted], of the checked items
        for (QAction* action : {on, off, picked, other}) {
            for (const bool highlighted : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1: %2%3")
                                 .arg(name, action->text(),
                                      highlighted ? QStringLiteral(", highlighted") : QString())
                                 .toStdString());
                // Passing null takes the highlight off again. Without it the item highlighted a
                // moment ago would stay so and spoil the plain picture.
                menu.setActiveAction(highlighted ? action : nullptr);
                // The mark's column: the item's padding left of its text.
                QRect column = menu.actionGeometry(action);
                column.setWidth(22);
                const QImage image = menu.grab(column).toImage();
                const QColor mark = colourOf(*file, highlighted ? "MenuMarkSelected" : "MenuMark");
                const QColor back = colourOf(*file, highlighted ? "Highlight" : "Menu");
                const int marked = pixelsOf(image, mark, 0, column.width());
                const int plain = pixelsOf(image, back, 0, column.width());
                if (action->isChecked()) {
                    EXPECT_GE(marked, 4);
                    marks[action == picked][highlighted] = image;
                } else {
                    // Stricter than looking for the mark's colour: every pixel of the column must
                    // be the background, so a mark drawn in another colour is found as well. Both
                    // sides count real pixels, so the comparison holds at any screen ratio.
                    EXPECT_EQ(plain, image.width() * image.height()) << "a mark where none is";
                }
            }
        }
        EXPECT_NE(marks[0][0], marks[1][0]);
        EXPECT_NE(marks[0][1], marks[1][1]);
        menu.close();
    }
}

// A date picker's drop-down button: a separating line and an arrow in every embedded look, in
// each state, and no less room for the date than the system look leaves it, so that the longest
// British long date fits both of the window's pickers (201 and 185 wide).
TEST_F(Styles, DatePickerDropDownIsFinishedAndLeavesTheDateItsRoom)
{
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QString longest = QStringLiteral("Wednesday, 22 September 2032");
    QWidget window;
    window.resize(240, 60);
    auto* wide = new widgets::DatePicker(&window);
    auto* narrow = new widgets::DatePicker(&window);
    wide->setGeometry(8, 8, 201, 21);
    narrow->setGeometry(8, 32, 185, 21);
    for (widgets::DatePicker* picker : {wide, narrow}) {
        // Font, locale and format together decide how wide the date is, so they are set before
        // anything is measured.
        picker->setFont(widgets::windowFont());
        picker->setLocale(british);
        picker->setDisplayFormat(british.dateFormat(QLocale::LongFormat));
        picker->setDate(QDate(2032, 9, 22));
    }
    // Confirms that this Qt's British long format gives the text that is measured below. If the
    // locale data changed, the widths would be about a date the pickers never show.
    ASSERT_EQ(wide->text(), longest);
    window.show();
    QCoreApplication::processEvents();

    // What a date can use: the field beside the button, less the edit's own margins (2 px a
    // side in QLineEdit).
    const auto field = [](widgets::DatePicker* picker) { return picker->findChild<QLineEdit*>(); };
    ASSERT_TRUE(field(wide) && field(narrow));
    const auto room = [&field](widgets::DatePicker* picker) {
        return field(picker)->contentsRect().width() - 4;
    };
    // Asks the active style where the arrow goes, as for an editable combo box. The option is
    // filled from the picker at each call, so the answer follows its present size, state and
    // style.
    const auto arrowRect = [](widgets::DatePicker* picker) {
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxArrow, picker);
    };
    // Taken now, while the fixture's "Windows" look is active; these are the widths that the
    // embedded styles must not go below. After the first switch in the loop they could no longer
    // be measured.
    const int systemWide = room(wide);
    const int systemNarrow = room(narrow);
    const int needed = field(wide)->fontMetrics().horizontalAdvance(longest);

    for (const QString& name : kEmbedded) {
        SCOPED_TRACE(name.toStdString());
        const auto file = embedded(name);
        ASSERT_TRUE(file);
        ASSERT_TRUE(StyleManager::TrySetStyle(name, false));
        // The picker's inner field takes its new size when events are handled, so measuring
        // straight after the switch could give the old width.
        QCoreApplication::processEvents();
        EXPECT_GE(room(wide), systemWide);
        EXPECT_GE(room(narrow), systemNarrow);
        EXPECT_GE(room(wide), needed);
        EXPECT_GE(room(narrow), needed);

        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(enabled ? "enabled" : "disabled");
            wide->setEnabled(enabled);
            const QRect button = arrowRect(wide);
            ASSERT_TRUE(button.isValid());
            EXPECT_LE(button.width(), 16);
            // The wide picker is 201 wide, so its last column is 200 and the button must reach at
            // least 198. That leaves up to two columns for the frame.
            EXPECT_GE(button.right(), wide->width() - 3); // at the end, inside the frame
            EXPECT_GE(button.left(), field(wide)->geometry().right());
            const QImage image = wide->grab().toImage();
            const QColor arrow = colourOf(*file, enabled ? "Arrow" : "ArrowDisabled");
            // The first column is skipped because it holds the separating line, checked on its own
            // below. The upper end is right() + 1 because right() is the last column of the
            // button, while pixelsOf stops before its end.
            EXPECT_GE(pixelsOf(image, arrow, button.left() + 1, button.right() + 1), 4);
            // The separating line runs the button's height.
            const QColor line = colourOf(*file, enabled ? "Border" : "Mid");
            // Looks at the button's first column alone. Two rows may be missing: for a button 19
            // high, 17 pixels of the line's colour are enough at a ratio of 1.
            EXPECT_GE(pixelsOf(image, line, button.left(), button.left() + 1),
                      qRound((button.height() - 2) * image.devicePixelRatio()));
        }
        // The inner loop ends with the picker disabled. It is enabled again so that the next
        // style's widths are measured in the same state as the system look's.
        wide->setEnabled(true);
    }
    // The system look draws its own arrow.
    ASSERT_TRUE(StyleManager::TrySetStyle(QStringLiteral("Windows"), false));
    // In the system look there is no colour table, so tableColour() has nothing to give. An
    // invalid colour is the sign that no arrow colour comes from a style.
    EXPECT_FALSE(StyleManager::tableColour(u"Arrow").isValid());
    EXPECT_FALSE(StyleManager::tableColour(u"ArrowDisabled").isValid());
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plug-in when it is constructed. With
    // "offscreen" the tests run without a display; a value that is set already is kept, so they
    // can also be run on a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the window does before it is built.
    StyleManager::prepareApplicationStyle();
    // The order matters: the wrapper has to be installed first, so that the starting look includes
    // it, and no style may have been switched yet. Both are read before RUN_ALL_TESTS, as the
    // fixture sets a style before each of its tests.
    g_startPalette = QApplication::palette();
    g_startStyle = baseStyleName();
    ::testing::InitGoogleTest(&argc, argv);
    // The tests run while app is alive, since they use widgets and qApp. The result becomes the
    // exit code, which is not zero when a test fails.
    return RUN_ALL_TESTS();
}
