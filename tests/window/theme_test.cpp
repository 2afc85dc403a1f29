// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The remembered look across runs: what the Theme submenu writes and what the next start makes
// of it.
#include "support/window_fixture.h"

#include "window/conversions.h"

#include <QFile>

namespace windowtest {
namespace {

// Finds an item of the Theme submenu by its caption with StripHotkey applied, so an access marker
// in the caption does not spoil the match. An unknown name gives null, and the tests trigger the
// result at once, so they may pass only names that are in the submenu.
QAction* themeItem(TForm1& form, const QString& name)
{
    for (QAction* item : form.components().Theme1->actions()) {
        if (window::StripHotkey(item->text()) == name)
            return item;
    }
    return nullptr;
}

// Joins the captions of the checked items with a bar. No checked item gives "", and two at once
// would give something like "Sky|Pink", so comparing with one name also shows that nothing else is
// checked.
QString checkedTheme(TForm1& form)
{
    QStringList checked;
    for (QAction* item : form.components().Theme1->actions()) {
        if (item->isChecked())
            checked << window::StripHotkey(item->text());
    }
    return checked.join(QLatin1Char('|'));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // Opened without the Text flag, so the "\r\n" line ends the tests look for arrive unchanged. A
    // file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(WindowTest, PickingTheActiveStyleStillWritesItsName)
{
    open();
    ASSERT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Light Green");
    themeItem(*form, QStringLiteral("Light Green"))->trigger();
    EXPECT_EQ(str(checkedTheme(*form)), "Light Green");
    form.reset(); // program end: the file is written

    // Picked in the first run, so it stands first in the section.
    EXPECT_NE(fileBytes(settingsFile()).indexOf("<Form1>\r\n    <Theme>Light Green</Theme>\r\n"),
              -1)
        << fileBytes(settingsFile()).toStdString();
}

TEST_F(WindowTest, PickedStyleIsTheLookOfTheNextStart)
{
    for (const char* name : {"Windows", "Pink", "Sky"}) {
        SCOPED_TRACE(name);
        open();
        themeItem(*form, QString::fromLatin1(name))->trigger();
        form.reset();

        // The active style belongs to the whole program and outlives the window. Going back to
        // "Windows" here means that Pink or Sky can become active again only through the settings
        // file.
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
        open(Settings::Kept);
        EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), name);
        EXPECT_EQ(str(checkedTheme(*form)), name);
        EXPECT_TRUE(styleMessages.isEmpty());
    }
}

TEST_F(WindowTest, UnknownRememberedStyleIsReportedAtEveryStartUntilOneIsPicked)
{
    {
        QWidget stand;
        stand.setObjectName(QStringLiteral("Form1"));
        // The storage goes by the widget's object name, so a bare widget called "Form1" writes
        // into the section the real window reads. It is gone again before the window opens the
        // file.
        formstorage::FormStorage storage(&stand, settingsFile());
        storage.WriteString(QStringLiteral("Theme"), QStringLiteral("Lavender"));
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        styleMessages.clear();
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
        open(Settings::Kept);
        EXPECT_EQ(str(styleMessages.join(QLatin1Char('|'))), "Style 'Lavender' not found");
        EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Windows");
        EXPECT_EQ(str(checkedTheme(*form)), "");
    }

    themeItem(*form, QStringLiteral("Pink"))->trigger();
    form.reset();
    styleMessages.clear();
    styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
    open(Settings::Kept);
    EXPECT_TRUE(styleMessages.isEmpty());
    EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Pink");
    EXPECT_EQ(str(checkedTheme(*form)), "Pink");
}

} // namespace
} // namespace windowtest
