// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The window tests' fixture: the main window on Qt's offscreen platform, with a fixed today, a
// fresh settings folder per test and the error box caught instead of shown.
#include "formstorage/formstorage.h"
#include "styles/stylemanager.h"
#include "support/tempfolder.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "window/agedate.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share the fixture, and GoogleTest tells fixtures apart
// by type.
namespace windowtest {

// What `widget` is laid out within: the content of the scroll area it is in, where a dialog
// scrolls on a small screen, and otherwise its window.
inline QWidget* layoutFrame(QWidget* widget)
{
    for (QWidget* outer = widget; outer && !outer->isWindow(); outer = outer->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(
                outer->parentWidget() ? outer->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == outer)
            return outer;
    }
    return widget->window();
}

struct ErrorBox
{
    QString title;
    QString text;
};

// The worked example's results: first day 1 March 2013 with 28 and 14, today 1 May 2013.
inline const QStringList kWorkedExample = {
    QStringLiteral("Due Date:  6th  December  2013"),
    QStringLiteral("Summer"),
    QStringLiteral("(Between the 22nd  November  2013"),
    QStringLiteral("and the 20th  December  2013)"),
    QStringLiteral("Conception Date:  15th  March  2013"),
    QStringLiteral("Foetal Age:  6  weeks ,  5 days"),
    QStringLiteral("Sign:  Pisces        Year: Yin Water Snake")};

inline std::string str(const QString& text)
{
    return text.toStdString();
}

// Types 17 March 2025 into a date picker with real keys, its fields in whatever order the
// picker's format has them, each followed by a separator; the weekday takes no typing.
inline void typeDateByField(widgets::DatePicker* picker)
{
    const QString format = picker->displayFormat();
    QString keys;
    int section = 0;
    int first = -1; // the first field that takes typing
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == format[i])
            ++run;
        const QChar letter = format[i];
        i += run;
        if (letter != u'd' && letter != u'M' && letter != u'y')
            continue;
        if (letter == u'd' && run > 2) {
            ++section;
            continue;
        }
        if (first < 0)
            first = section;
        keys += letter == u'd'   ? QStringLiteral("17/")
                : letter == u'M' ? QStringLiteral("3/")
                                 : QStringLiteral("2025/");
        ++section;
    }
    picker->setFocus();
    picker->setCurrentSectionIndex(first);
    QTest::keyClicks(picker, keys);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_settingsDir.path().empty());
        // Every run of the program starts in the system look; the style is process-wide.
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
        styles::StyleManager::setMessageHook(
            [this](const QString& text) { styleMessages << text; });
    }

    void TearDown() override
    {
        form.reset();
        styles::StyleManager::setMessageHook({});
    }

    QString settingsFile() const
    {
        return QString::fromStdU16String((m_settingsDir.path() / "Ovalith.xml").u16string());
    }

    enum class Settings
    {
        Fresh,
        Kept
    };

    // Creates the window as the program does and shows it. A window open before is destroyed
    // first (writing its settings); Fresh then starts without a settings file.
    TForm1& open(Settings settings = Settings::Fresh)
    {
        form.reset();
        if (settings == Settings::Fresh)
            QFile::remove(settingsFile());
        FormOptions options;
        options.today = [this] { return today; };
        options.now = [this] { return QDateTime(today, QTime(23, 59, 59)); };
        options.settingsFile = settingsFile();
        options.errorBox = [this](const QString& title, const QString& text) {
            errors.push_back({title, text});
        };
        form = std::make_unique<TForm1>(options);
        form->show();
        return *form;
    }

    bool activate()
    {
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // 0 or 1: the image of ImageList1 that Image1 shows; -1 for none or another.
    int shownImage() const
    {
        const qint64 key = form->components().Image1->icon().cacheKey();
        for (int i = 0; i < form->components().ImageList1->count(); ++i) {
            if (form->components().ImageList1->GetIcon(i).cacheKey() == key)
                return i;
        }
        return -1;
    }

    QSize client() const { return form->centralWidget()->size(); }

    // The visible strips from top to bottom, checking that each starts where the last ended.
    QStringList stripOrder() const
    {
        QList<QWidget*> strips;
        for (QWidget* strip : {static_cast<QWidget*>(form->components().DateTime),
                               static_cast<QWidget*>(form->components().Bevel2),
                               static_cast<QWidget*>(form->components().Bevel1),
                               static_cast<QWidget*>(form->components().PnlInfo),
                               static_cast<QWidget*>(form->components().PnlZodiac),
                               static_cast<QWidget*>(form->components().pnlBottom)}) {
            if (!strip->isHidden())
                strips << strip;
        }
        std::sort(strips.begin(), strips.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList names;
        int top = 0;
        for (QWidget* strip : strips) {
            names << (strip->y() == top ? strip->objectName()
                                        : strip->objectName() + QStringLiteral("@wrong-top"));
            top = strip->y() + strip->height();
        }
        if (top != client().height())
            names << QStringLiteral("client-height-mismatch");
        return names;
    }

    // The captions that every calculation writes.
    QStringList results() const
    {
        return {form->components().LblDueDate->text(),        form->components().LblSeason->text(),
                form->components().LblDue1->text(),           form->components().LblDue2->text(),
                form->components().LblConceptionDate->text(), form->components().LblFoetal->text(),
                form->components().PnlZodiac->text()};
    }

    static QStringList clearedResults()
    {
        return {QStringLiteral("Due Date:  "),
                QString(),
                QString(),
                QString(),
                QStringLiteral("Conception Date:  "),
                QStringLiteral("Foetal Age:  "),
                QStringLiteral("Sign:")};
    }

    void pickDueDate(QDate date)
    {
        // As the user does it: the picker reports its change.
        form->components().DateTimePickerRD->setDate(date);
    }

    QDate today = QDate(2013, 5, 1);
    std::unique_ptr<TForm1> form;
    std::vector<ErrorBox> errors;
    QStringList styleMessages;

private:
    testsupport::TempFolder m_settingsDir{"ovalith-window"};
};

} // namespace windowtest
