// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using calculator::AgeInputs;
using calendar::Date;
using calendar::Days;
using calendar::encodeDate;
using report::TimelineEdge;

// Counted by hand: 17 December 2026 is 0+0, so the due date is 23 September 2027, and
// 6 June 2027 (day 171) is 24+3 with 109 days to go.
const Date kCountStart = encodeDate(2026, 12, 17);
const Date kToday = encodeDate(2027, 6, 6);
const AgeInputs kExample{kCountStart, 28, 14, kToday, true};

// 588 units: two per day.
constexpr double kWideBand = 588;

double fixedWidth(std::string_view text)
{
    return 7.0 * static_cast<double>(text.size());
}

// Roughly a sans-serif font: capitals and m/w wide, i/l/t/punctuation narrow.
double proportionalWidth(std::string_view text)
{
    double w = 0;
    for (const char c : text) {
        if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
            w += 10.5;
        else if (c >= 'A' && c <= 'Z')
            w += 8.5;
        else if (c == 'i' || c == 'l' || c == 't' || c == 'f' || c == 'j' || c == ' ' || c == ',' ||
                 c == '.')
            w += 3.5;
        else
            w += 6.5;
    }
    return w;
}

const report::LabelMetrics kFixed{fixedWidth, 14, 3};
const report::LabelMetrics kProportional{proportionalWidth, 16, 3};

TEST(Timeline, MarksOfTheWorkedExample)
{
    const report::Timeline t = report::makeTimeline(kExample, kToday);
    EXPECT_EQ(t.dueDate, encodeDate(2027, 9, 23));
    EXPECT_EQ(t.countStart, kCountStart);

    struct Row
    {
        std::string_view id, label, weeks;
        std::int64_t firstDay, lastDay;
        Date first, last;
    };
    const std::vector<Row> rows{
        {"early-scan", "Dating scan", "10+0 to 14+1", 70, 99, encodeDate(2027, 2, 25),
         encodeDate(2027, 3, 26)},
        {"second-trimester", "2nd trimester", "14+0", 98, 98, encodeDate(2027, 3, 25),
         encodeDate(2027, 3, 25)},
        {"mid-scan", "Mid scan", "18+0 to 20+6", 126, 146, encodeDate(2027, 4, 22),
         encodeDate(2027, 5, 12)},
        {"third-trimester", "3rd trimester", "28+0", 196, 196, encodeDate(2027, 7, 1),
         encodeDate(2027, 7, 1)},
        {"full-term", "Full term", "from 37+0", 259, 259, encodeDate(2027, 9, 2),
         encodeDate(2027, 9, 2)},
        {"due-date", "Due date", "40+0", 280, 280, encodeDate(2027, 9, 23),
         encodeDate(2027, 9, 23)},
        {"42-weeks", "42 weeks", "42+0", 294, 294, encodeDate(2027, 10, 7),
         encodeDate(2027, 10, 7)},
    };
    ASSERT_EQ(t.marks.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].id));
        const report::TimelineMark& m = t.marks[i];
        EXPECT_EQ(m.id, rows[i].id);
        EXPECT_EQ(m.label, rows[i].label);
        EXPECT_EQ(m.weeks, rows[i].weeks);
        EXPECT_EQ(m.firstDay, rows[i].firstDay);
        EXPECT_EQ(m.lastDay, rows[i].lastDay);
        EXPECT_EQ(m.first, rows[i].first);
        EXPECT_EQ(m.last, rows[i].last);
    }
    EXPECT_EQ(t.marks[0].name, "Early dating scan");
    EXPECT_EQ(t.marks[0].dateText, "25th February 2027 to 26th March 2027");
    EXPECT_EQ(t.marks[5].dateText, "23rd September 2027");
}

TEST(Timeline, PartsTicksAndDueWindowOfTheWorkedExample)
{
    const report::Timeline t = report::makeTimeline(kExample, kToday);
    const std::int64_t bounds[] = {0, 98, 196, 294};
    const char* names[] = {"First trimester", "Second trimester", "Third trimester"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.parts[i].firstDay, bounds[i]) << names[i];
        EXPECT_EQ(t.parts[i].endDay, bounds[i + 1]) << names[i];
        EXPECT_EQ(t.parts[i].name, names[i]);
    }
    EXPECT_EQ(t.parts[1].shortName, "Second");

    std::vector<std::int64_t> tickDays;
    std::string tickLabels;
    for (const report::TimelineTick& tick : t.ticks) {
        tickDays.push_back(tick.day);
        tickLabels += tick.label + ' ';
    }
    EXPECT_EQ(tickDays,
              (std::vector<std::int64_t>{0, 28, 56, 84, 112, 140, 168, 196, 224, 252, 280}));
    EXPECT_EQ(tickLabels, "0 4 8 12 16 20 24 28 32 36 40 ");

    // 38+0 to 42+0: the window is the band's last four weeks whatever the calculation.
    EXPECT_EQ(t.dueWindow.firstDay, 266);
    EXPECT_EQ(t.dueWindow.lastDay, 294);
    EXPECT_EQ(t.dueWindow.dateText, "9th September 2027 to 7th October 2027");
}

TEST(Timeline, CountsFromTheDueDateNotFromTheFirstDayEntered)
{
    // A 35-day cycle puts the due date a week later: 0+0 is then a week after the first day.
    const Date firstDay = kCountStart - Days{7};
    const report::Timeline t =
        report::makeTimeline(AgeInputs{firstDay, 35, 14, kToday, true}, kToday);
    EXPECT_EQ(t.dueDate, encodeDate(2027, 9, 23));
    EXPECT_EQ(t.countStart, kCountStart);
    EXPECT_EQ(t.marker.label, "Today, 24+3");
    EXPECT_EQ(t.marks.back().first, encodeDate(2027, 10, 7));
}

TEST(TimelineLayout, PositionsOfEveryPartAtTwoUnitsADay)
{
    const report::Timeline t = report::makeTimeline(kExample, kToday);
    const report::TimelineLayout l = report::layoutTimeline(t, kWideBand, kFixed);

    struct Row
    {
        std::string_view id;
        double firstX, lastX, anchorX;
    };
    const Row rows[] = {
        {"early-scan", 140, 198, 169}, {"second-trimester", 196, 196, 196},
        {"mid-scan", 252, 292, 272},   {"third-trimester", 392, 392, 392},
        {"full-term", 518, 518, 518},  {"due-date", 560, 560, 560},
        {"42-weeks", 588, 588, 588},
    };
    ASSERT_EQ(l.marks.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(std::string(rows[i].id));
        EXPECT_DOUBLE_EQ(l.marks[i].firstX, rows[i].firstX);
        EXPECT_DOUBLE_EQ(l.marks[i].lastX, rows[i].lastX);
        EXPECT_DOUBLE_EQ(l.marks[i].anchorX, rows[i].anchorX);
        EXPECT_EQ(l.marks[i].label.text, t.marks[i].label);
    }

    EXPECT_DOUBLE_EQ(l.band.x, 0);
    EXPECT_DOUBLE_EQ(l.band.width, kWideBand);
    EXPECT_DOUBLE_EQ(l.parts[1].area.x, 196);
    EXPECT_DOUBLE_EQ(l.parts[2].area.x, 392);
    EXPECT_DOUBLE_EQ(l.parts[2].area.right(), kWideBand);
    for (const report::PartPlace& p : l.parts)
        EXPECT_NE(p.name.text.find("trimester"), std::string::npos) << "room for the long name";
    ASSERT_EQ(l.ticks.size(), 11u);
    for (std::size_t i = 0; i < l.ticks.size(); ++i) {
        EXPECT_DOUBLE_EQ(l.ticks[i].x, 56.0 * static_cast<double>(i)) << "week " << 4 * i;
        EXPECT_EQ(l.ticks[i].label.text, std::to_string(4 * i)) << "every tick labelled";
    }
    EXPECT_DOUBLE_EQ(l.dueBracket.x, 532);
    EXPECT_DOUBLE_EQ(l.dueBracket.right(), 588);
    EXPECT_DOUBLE_EQ(l.markerX, 342); // 24+3
    EXPECT_EQ(l.markerLabel.text, "Today, 24+3");
    EXPECT_DOUBLE_EQ(l.markerLabel.box.x + l.markerLabel.box.width / 2, 342);
    // Labels wholly below the mark rows and the band, in order.
    EXPECT_GE(l.band.y, l.markRows * kFixed.lineHeight);
    EXPECT_GE(l.ticks[0].label.box.y, l.band.bottom());
    EXPECT_GE(l.dueBracket.y, l.ticks[0].label.box.bottom());
    EXPECT_GE(l.dueLabel.box.y, l.dueBracket.bottom());
    EXPECT_GT(l.markerLabel.box.y, l.dueLabel.box.bottom());
    EXPECT_DOUBLE_EQ(l.height, l.markerLabel.box.bottom());
}

TEST(Timeline, MarkerAndItsEdgeWords)
{
    struct Row
    {
        const char* name;
        std::int64_t offset; // from the count's first day
        bool today;
        std::int64_t day;
        TimelineEdge edge;
        std::string_view label;
        double x; // on the 588-unit band
    };
    const Row rows[] = {
        {"a month before the count", -30, true, 0, TimelineEdge::Before, "Today, before 0+0", 0},
        {"the day before the count", -1, false, 0, TimelineEdge::Before, "Before 0+0", 0},
        {"the count's first day", 0, true, 0, TimelineEdge::None, "Today, 0+0", 0},
        {"the next day", 1, false, 1, TimelineEdge::None, "0+1", 2},
        {"the worked example", 171, true, 171, TimelineEdge::None, "Today, 24+3", 342},
        {"the due date", 280, false, 280, TimelineEdge::None, "40+0", 560},
        {"42+0 still counts", 294, true, 294, TimelineEdge::None, "Today, 42+0", 588},
        {"the day after 42+0", 295, false, 294, TimelineEdge::Past, "Past 42 weeks", 588},
        {"far past", 330, true, 294, TimelineEdge::Past, "Today, past 42 weeks", 588},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Date on = kCountStart + Days{row.offset};
        AgeInputs inputs = kExample;
        inputs.today = row.today ? on : on + Days{1};
        const report::Timeline t = report::makeTimeline(inputs, on);
        EXPECT_EQ(t.marker.countDay, row.offset);
        EXPECT_EQ(t.marker.day, row.day);
        EXPECT_EQ(t.marker.edge, row.edge);
        EXPECT_EQ(t.marker.label, row.label);
        const report::TimelineLayout l = report::layoutTimeline(t, kWideBand, kFixed);
        EXPECT_DOUBLE_EQ(l.markerX, row.x);
        EXPECT_GE(l.markerLabel.box.x, 0);
        EXPECT_LE(l.markerLabel.box.right(), kWideBand);
    }
}

TEST(Timeline, DescriptionForAScreenReader)
{
    struct Row
    {
        const char* name;
        std::int64_t offset;
        bool today;
        std::string_view sentence;
    };
    const Row rows[] = {
        {"today inside the count", 171, true,
         "Today, 24+3, second trimester; 109 days to the due date on 23rd September 2027."},
        {"another On date", 10, false,
         "On 27th December 2026, 1+3, first trimester; 270 days to the due date on 23rd "
         "September 2027."},
        {"one day to go", 279, true,
         "Today, 39+6, third trimester; 1 day to the due date on 23rd September 2027."},
        {"on the due date", 280, true,
         "Today, 40+0, third trimester; this is the due date, 23rd September 2027."},
        {"one day past", 281, false,
         "On 24th September 2027, 40+1, third trimester; 1 day past the due date on 23rd "
         "September 2027."},
        {"before the count", -1, true,
         "Today, before the count's first day, 17th December 2026; 281 days to the due date "
         "on 23rd September 2027."},
        {"past 42 weeks", 295, true,
         "Today, past 42 weeks; 15 days past the due date on 23rd September 2027."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Date on = kCountStart + Days{row.offset};
        AgeInputs inputs = kExample;
        inputs.today = row.today ? on : kToday;
        EXPECT_EQ(report::describeTimeline(report::makeTimeline(inputs, on)), row.sentence);
    }
}

// Every label inside the picture, none over another, each mark's label over its leader, and
// (unless the band is cramped) no leader through a lower row's label.
void expectTidy(const report::TimelineLayout& l, bool cramped = false, double spacing = 0)
{
    const std::vector<const report::PlacedLabel*> labels = l.labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const report::Rect& a = labels[i]->box;
        EXPECT_GE(a.x, 0) << labels[i]->text;
        EXPECT_LE(a.right(), l.width) << labels[i]->text;
        EXPECT_GE(a.y, 0) << labels[i]->text;
        EXPECT_LE(a.bottom(), l.height) << labels[i]->text;
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const report::Rect& b = labels[j]->box;
            EXPECT_FALSE(a.intersects(b)) << labels[i]->text << " over " << labels[j]->text;
            // Side by side (sharing some height), they keep the spacing apart.
            if (!cramped && a.y < b.bottom() && b.y < a.bottom()) {
                EXPECT_GE(std::max(b.x - a.right(), a.x - b.right()) + 1e-9, spacing)
                    << labels[i]->text << " crowds " << labels[j]->text;
            }
        }
    }
    for (const report::MarkPlace& m : l.marks) {
        EXPECT_GE(m.anchorX, m.label.box.x) << m.label.text;
        EXPECT_LE(m.anchorX, m.label.box.right()) << m.label.text;
        EXPECT_LE(m.label.box.bottom(), l.band.y) << m.label.text;
        for (const report::MarkPlace& lower : l.marks) {
            if (!cramped && lower.row < m.row) {
                EXPECT_FALSE(lower.label.box.x < m.anchorX && m.anchorX < lower.label.box.right())
                    << "the leader of " << m.label.text << " crosses " << lower.label.text;
            }
        }
    }
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(l.leadersClear, !cramped);
}

TEST(TimelineLayout, NoLabelOverlapsForAnyOnDateFromMinus30To330)
{
    struct Font
    {
        const char* name;
        const report::LabelMetrics* metrics;
    };
    const Font fonts[] = {{"fixed", &kFixed}, {"proportional", &kProportional}};
    for (const Font& font : fonts) {
        for (const double width : {300.0, 480.0, 720.0}) {
            for (std::int64_t offset = -30; offset <= 330; ++offset) {
                const Date on = kCountStart + Days{offset};
                for (const Date today : {on, kToday}) { // "Today, ..." is the longer label
                    SCOPED_TRACE(std::string(font.name) + " font, width " + std::to_string(width) +
                                 ", day " + std::to_string(offset));
                    AgeInputs inputs = kExample;
                    inputs.today = today;
                    const report::TimelineLayout l = report::layoutTimeline(
                        report::makeTimeline(inputs, on), width, *font.metrics);
                    expectTidy(l, false, report::labelSpacing(*font.metrics));
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

TEST(TimelineLayout, NarrowBandsThinTicksAndShortenNames)
{
    const report::Timeline t = report::makeTimeline(kExample, kToday);
    const report::LabelMetrics wide{
        [](std::string_view text) { return 12.0 * static_cast<double>(text.size()); }, 20, 3};
    const report::TimelineLayout l = report::layoutTimeline(t, 300, wide);
    expectTidy(l, true);
    ASSERT_EQ(l.ticks.size(), 11u) << "every tick is drawn, labelled or not";
    std::string shown;
    for (const report::TickPlace& tick : l.ticks)
        shown += tick.label.text.empty() ? "." : tick.label.text;
    EXPECT_EQ(shown, "0.8.16.24.32.40");
    EXPECT_EQ(l.parts[0].name.text, "First");
    EXPECT_EQ(l.parts[1].name.text, "Second");

    const report::LabelMetrics huge{
        [](std::string_view text) { return 40.0 * static_cast<double>(text.size()); }, 20, 3};
    const report::TimelineLayout tiny = report::layoutTimeline(t, 300, huge);
    EXPECT_TRUE(tiny.parts[1].name.text.empty()) << "no room even for the short name";
    EXPECT_EQ(tiny.ticks[0].label.text, "0");
}

TEST(TimelineLayout, TooNarrowSaysSoAndStillKeepsLabelsApart)
{
    const report::Timeline t = report::makeTimeline(kExample, kToday);
    for (const double width : {60.0, 0.0}) {
        SCOPED_TRACE(width);
        const report::TimelineLayout l = report::layoutTimeline(t, width, kFixed);
        EXPECT_FALSE(l.fits);
        EXPECT_FALSE(l.leadersClear);
        EXPECT_EQ(l.markRows, static_cast<int>(t.marks.size())) << "one label a row";
        const std::vector<const report::PlacedLabel*> labels = l.labels();
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i]->box.intersects(labels[j]->box))
                    << labels[i]->text << " over " << labels[j]->text;
    }
}

} // namespace
