// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The timeline in the Details dialog: what it shows for the On date, what a screen reader and
// the keyboard reach, its labels with the real font, and its colours in every look.
#include "support/window_fixture.h"

#include "calculator/announcement.h"
#include "dialogs/detailsdialog.h"
#include "dialogs/timelinewidget.h"
#include "report/timeline.h"
#include "styles/stylemanager.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"

#include <QAccessible>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <vector>

namespace {

using namespace windowtest;
using dialogs::TimelineWidget;

// First day 1 March 2013, today 1 May 2013: 8+5 on the day the dialog opens.
const calculator::AgeInputs kExample{widgets::toDate(QDate(2013, 3, 1)), 28, 14,
                                     widgets::toDate(QDate(2013, 5, 1)), true};

class TimelineTest : public WindowTest
{
protected:
    std::unique_ptr<dialogs::DetailsDialog> openDialog()
    {
        auto dialog = std::make_unique<dialogs::DetailsDialog>(
            kExample, QDate(2013, 5, 1), dialogs::DetailsDialog::Actions{}, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
};

TEST_F(TimelineTest, SitsAboveTheMilestonesAndFollowsTheOnDate)
{
    const auto dialog = openDialog();
    TimelineWidget* timeline = dialog->timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isVisible());
    const QWidget* milestones = dialog->findChild<QWidget*>(QStringLiteral("DetailsMilestones"));
    ASSERT_NE(milestones, nullptr);
    EXPECT_LE(timeline->geometry().bottom(), milestones->geometry().top());
    // Nothing of it cut off: it has the height its width needs.
    EXPECT_GE(timeline->height(), timeline->heightForWidth(timeline->width()));

    EXPECT_EQ(str(timeline->accessibleName()), "Pregnancy timeline");
    // Read aloud with the ages in words.
    EXPECT_EQ(timeline->accessibleDescription().toStdString(),
              calculator::spokenGestation(
                  report::describeTimeline(report::makeTimeline(kExample, kExample.today))));
    EXPECT_TRUE(
        timeline->accessibleDescription().startsWith(QStringLiteral("Today, 8 weeks 5 days")))
        << str(timeline->accessibleDescription());

    const QImage before = timeline->grab().toImage();
    dialog->onDatePicker()->setDate(QDate(2013, 9, 20));
    EXPECT_EQ(timeline->timeline().marker.weeks, "29+0");
    EXPECT_FALSE(timeline->timeline().marker.today);
    EXPECT_TRUE(timeline->accessibleDescription().startsWith(
        QStringLiteral("On 20th September 2013, 29 weeks 0 days, third trimester;")))
        << str(timeline->accessibleDescription());
    EXPECT_NE(timeline->grab().toImage(), before);
}

TEST_F(TimelineTest, TabAndArrowsWalkTheMarksForTheScreenReader)
{
    const auto dialog = openDialog();
    TimelineWidget* timeline = dialog->timeline();
    const std::vector<report::TimelineMark>& marks = timeline->timeline().marks;
    ASSERT_GE(marks.size(), 3U);
    dialog->onDatePicker()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->onDatePicker()->hasFocus(); }));

    // The counts on the picked date come first, then the picture.
    for (std::size_t row = 0; row <= dialog->details().onDate.size(); ++row)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(timeline->hasFocus());
    EXPECT_EQ(timeline->focusedMark(), 0);
    // Each mark is an object of its own, focused with the keyboard and named by its text.
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(timeline);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::List);
    ASSERT_EQ(picture->childCount(), static_cast<int>(marks.size()));
    const auto focusedChildren = [&] {
        std::vector<int> focused;
        for (int i = 0; i < picture->childCount(); ++i) {
            if (picture->child(i)->state().focused)
                focused.push_back(i);
        }
        return focused;
    };
    EXPECT_EQ(focusedChildren(), std::vector<int>{0});
    for (int i = 0; i < picture->childCount(); ++i) {
        QAccessibleInterface* mark = picture->child(i);
        EXPECT_EQ(mark->role(), QAccessible::ListItem);
        EXPECT_EQ(picture->indexOfChild(mark), i);
        EXPECT_EQ(mark, picture->child(i)); // the same object each time it is asked for
        EXPECT_EQ(mark->text(QAccessible::Name).toStdString(),
                  calculator::spokenGestation(
                      dialogs::timelineMarkText(marks[static_cast<std::size_t>(i)]).toStdString()));
        EXPECT_FALSE(mark->text(QAccessible::Name).contains(u'+'));
    }
    EXPECT_EQ(str(timeline->accessibleName()), "Pregnancy timeline");
    // e.g. "Early dating scan, 10+0 to 14+1: 10th May 2013 to 8th June 2013"
    EXPECT_TRUE(
        dialogs::timelineMarkText(marks[0]).contains(QString::fromStdString(marks[0].weeks)));
    EXPECT_TRUE(
        dialogs::timelineMarkText(marks[0]).contains(QString::fromStdString(marks[0].dateText)));

    QTest::keyClick(timeline, Qt::Key_Tab);
    EXPECT_EQ(timeline->focusedMark(), 1);
    QTest::keyClick(timeline, Qt::Key_Right);
    EXPECT_EQ(timeline->focusedMark(), 2);
    EXPECT_EQ(focusedChildren(), std::vector<int>{2});
    QTest::keyClick(timeline, Qt::Key_Left);
    QTest::keyClick(timeline, Qt::Key_Left);
    QTest::keyClick(timeline, Qt::Key_Left); // stays on the first
    EXPECT_EQ(timeline->focusedMark(), 0);
    QTest::keyClick(timeline, Qt::Key_End);
    EXPECT_EQ(timeline->focusedMark(), static_cast<int>(marks.size()) - 1);

    // Past the last mark Tab leaves the picture, which then reads as a whole again.
    QTest::keyClick(timeline, Qt::Key_Tab);
    EXPECT_FALSE(timeline->hasFocus());
    EXPECT_TRUE(focusedChildren().empty());
    EXPECT_TRUE(
        timeline->accessibleDescription().startsWith(QStringLiteral("Today, 8 weeks 5 days")));
    // Shift+Tab comes back in at the last mark.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(timeline->hasFocus());
    EXPECT_EQ(timeline->focusedMark(), static_cast<int>(marks.size()) - 1);
}

// With the font and width the dialog really has, from a month before the count to past its
// end: no two labels meet, and all stay inside the picture.
TEST_F(TimelineTest, LabelsNeverOverlapWithTheRealFont)
{
    const auto dialog = openDialog();
    TimelineWidget* timeline = dialog->timeline();
    const int height = timeline->height();
    const calendar::Date countStart = timeline->timeline().countStart;
    for (int day = -30; day <= 330; ++day) {
        const calendar::Date on = countStart + calendar::Days{day};
        timeline->setTimeline(report::makeTimeline(kExample, on));
        const report::TimelineLayout layout = timeline->currentLayout();
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_TRUE(layout.fits);
        ASSERT_TRUE(layout.leadersClear);
        EXPECT_LE(layout.height + 6, height);
        const std::vector<const report::PlacedLabel*> labels = layout.labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const report::Rect& box = labels[i]->box;
            EXPECT_GE(box.x, 0) << labels[i]->text;
            EXPECT_LE(box.right(), layout.width) << labels[i]->text;
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(box.intersects(labels[j]->box))
                    << labels[i]->text << " meets " << labels[j]->text;
        }
    }
}

void expectReadable(const dialogs::TimelineColours& colours, const std::string& look,
                    bool roomForTints = true)
{
    SCOPED_TRACE(look);
    EXPECT_GE(dialogs::contrastRatio(colours.text, colours.background), 4.5);
    for (const QColor& part : colours.parts)
        EXPECT_GE(dialogs::contrastRatio(colours.text, part), 4.5) << str(part.name());
    // The parts are told apart from one another, where the palette leaves room for tints.
    if (!roomForTints)
        return;
    EXPECT_NE(colours.parts[0], colours.parts[1]);
    EXPECT_NE(colours.parts[1], colours.parts[2]);
}

TEST_F(TimelineTest, EveryLabelKeepsFourAndAHalfToOneInEveryLook)
{
    for (const QString& look : styles::StyleManager::StyleNames()) {
        styles::StyleManager::SetStyle(look);
        const auto dialog = openDialog();
        expectReadable(dialog->timeline()->colours(), str(look));
    }
    styles::StyleManager::SetStyle(QStringLiteral("Windows"));

    // The system look under a dark or a high-contrast palette, and the printed page.
    struct Case
    {
        const char* name;
        QColor window;
        QColor text;
        QColor highlight;
    };
    const Case cases[] = {
        {"dark", QColor(0x2b, 0x2b, 0x2b), QColor(0xee, 0xee, 0xee), QColor(0x3d, 0xae, 0xe9)},
        {"high contrast black", Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff)},
        {"high contrast white", Qt::white, Qt::black, QColor(0x37, 0x00, 0x6e)},
        {"low contrast system", QColor(0x80, 0x80, 0x80), QColor(0x70, 0x70, 0x70), Qt::blue},
    };
    for (const Case& c : cases) {
        QPalette palette(c.window);
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        palette.setColor(QPalette::Highlight, c.highlight);
        expectReadable(dialogs::screenTimelineColours(palette), c.name,
                       std::string_view(c.name) != "low contrast system");
    }
    expectReadable(dialogs::printTimelineColours(), "print");
}

} // namespace
