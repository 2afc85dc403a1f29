// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/calcage.h"
#include "calculator/datephrase.h"
#include "calculator/gestation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace calculator;
using calendar::Date;
using calendar::Days;
using calendar::encodeDate;

Date Ymd(int y, unsigned m, unsigned d)
{
    return encodeDate(y, m, d);
}

// With the reference lengths the count starts on the first day entered; with others it starts
// 280 days before the due date, which is where the first-day rule puts the first day for 28/14.
TEST(Gestation, CountStartAgreesWithTheFirstDayRule)
{
    // Walks day by day through 800 years, two full 400-year cycles of the Gregorian calendar, so
    // century years with and without a 29 February are both crossed. ASSERT ends the test at the
    // first bad day; EXPECT could report hundreds of thousands.
    for (Date f = Ymd(1601, 1, 1); f <= Ymd(2401, 1, 1); f += Days{1}) {
        const Date due = dueDateFor(f, 28, 14);
        // countStartFor sees the due date alone, without the cycle lengths, and must still return
        // to the day the due date was made from. The streamed number is the day count since the
        // clock's epoch.
        ASSERT_EQ(countStartFor(due), f) << f.time_since_epoch().count();
        ASSERT_EQ(countStartFor(due), firstDayFor(due, 28, 14));
        ASSERT_EQ(gestationalAgeOn(due, f).days, 0);
        ASSERT_EQ(gestationalAgeOn(due, due).days, 280);
    }
    // With 35/12 the due date moves 9 days: 7 for the longer cycle and 2 for the shorter luteal
    // phase. The count start moves with it, from 1 to 10 March, so the first day entered is day -9
    // of the count.
    const Date due = dueDateFor(Ymd(2013, 3, 1), 35, 12);
    EXPECT_EQ(due, Ymd(2013, 12, 15));
    EXPECT_EQ(countStartFor(due), Ymd(2013, 3, 10));
    EXPECT_EQ(gestationalAgeOn(due, Ymd(2013, 3, 1)).days, -9);
}

TEST(Gestation, WeeksTrimesterAndTheirTexts)
{
    // Both text forms stop at the ends of the counted span, 0 to 294 days: the long form changes
    // to a sentence and the short one becomes empty.
    struct Case
    {
        const char* name;
        std::int64_t days;
        const char* weeks;
        const char* shortForm;
        Trimester trimester;
    };
    // The limits are whole weeks: 14 x 7 = 98 opens the second trimester, 28 x 7 = 196 the third,
    // and 42 x 7 = 294 is the last day that belongs to one. Rows on both sides of a limit catch a
    // comparison that is off by one.
    const Case cases[] = {
        {"far before", -3'000'000, "Before the first day of the count", "", Trimester::Before},
        {"day before", -1, "Before the first day of the count", "", Trimester::Before},
        {"0+0", 0, "0 weeks", "0+0", Trimester::First},
        {"0+1", 1, "0 weeks 1 day", "0+1", Trimester::First},
        {"1+0", 7, "1 week", "1+0", Trimester::First},
        {"1+1", 8, "1 week 1 day", "1+1", Trimester::First},
        {"1+2", 9, "1 week 2 days", "1+2", Trimester::First},
        {"12+3", 87, "12 weeks 3 days", "12+3", Trimester::First},
        {"13+6 last of first", 97, "13 weeks 6 days", "13+6", Trimester::First},
        {"14+0 first of second", 98, "14 weeks", "14+0", Trimester::Second},
        {"27+6 last of second", 195, "27 weeks 6 days", "27+6", Trimester::Second},
        {"28+0 first of third", 196, "28 weeks", "28+0", Trimester::Third},
        {"40+0", 280, "40 weeks", "40+0", Trimester::Third},
        {"41+6", 293, "41 weeks 6 days", "41+6", Trimester::Third},
        {"42+0 last counted", 294, "42 weeks", "42+0", Trimester::Third},
        {"42+1 no trimester", 295, "More than 42 weeks", "", Trimester::Past},
        {"six years on", 294 + 6 * 365, "More than 42 weeks", "", Trimester::Past},
        {"far beyond", 3'000'000, "More than 42 weeks", "", Trimester::Past},
    };
    const Date due = Ymd(2013, 12, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the row's number into a date and lets gestationalAgeOn count it back, so the due
        // date is merely an anchor and does not affect the expected values.
        const GestationalAge age = gestationalAgeOn(due, countStartFor(due) + Days{c.days});
        // The number itself stays exact beyond both ends, even where the texts no longer show it.
        EXPECT_EQ(age.days, c.days);
        EXPECT_EQ(weeksText(age), c.weeks);
        EXPECT_EQ(shortWeeksText(age), c.shortForm);
        EXPECT_EQ(trimesterOf(age), c.trimester);
    }
    EXPECT_EQ(trimesterText(Trimester::Before), "Before the first trimester");
    EXPECT_EQ(trimesterText(Trimester::Second), "Second");
    EXPECT_EQ(trimesterText(Trimester::Past), "None, past 42 weeks");
}

TEST(Gestation, DaysToGo)
{
    const Date due = Ymd(2013, 12, 6);
    // The second date is the day looked at. The wording depends on which side of the due date it
    // lies, with a separate sentence for the day itself and a singular for one day.
    EXPECT_EQ(daysToGoText(due, Ymd(2013, 5, 1)), "219 days to go");
    EXPECT_EQ(daysToGoText(due, Ymd(2013, 12, 5)), "1 day to go");
    EXPECT_EQ(daysToGoText(due, due), "Due on this date");
    EXPECT_EQ(daysToGoText(due, Ymd(2013, 12, 7)), "1 day past the due date");
    EXPECT_EQ(daysToGoText(due, Ymd(2014, 1, 6)), "31 days past the due date");
    // The widest span within 1601 to 9999: the count must not overflow, and the number is written
    // without grouping.
    EXPECT_EQ(daysToGoText(Ymd(9999, 12, 31), Ymd(1601, 1, 1)), "3067670 days to go");
}

TEST(Gestation, MilestoneDates)
{
    // Cycle and luteal lengths affect nothing but the due date. In the second row it is 9 days
    // later than in the first, and so are the other six dates: 10 May becomes 19 May.
    struct Case
    {
        const char* name;
        Date firstDay;
        std::int32_t cycle;
        std::int32_t luteal;
        // The first four entries are the start and end of two periods, the last three are single
        // days.
        std::array<Date, 7> dates; // 10+0, 14+1, 18+0, 20+6, 37+0, 40+0, 42+0
    };
    const Case cases[] = {
        {"worked example",
         Ymd(2013, 3, 1),
         28,
         14,
         {Ymd(2013, 5, 10), Ymd(2013, 6, 8), Ymd(2013, 7, 5), Ymd(2013, 7, 25), Ymd(2013, 11, 15),
          Ymd(2013, 12, 6), Ymd(2013, 12, 20)}},
        {"longer cycle, shorter luteal phase",
         Ymd(2013, 3, 1),
         35,
         12,
         {Ymd(2013, 5, 19), Ymd(2013, 6, 17), Ymd(2013, 7, 14), Ymd(2013, 8, 3), Ymd(2013, 11, 24),
          Ymd(2013, 12, 15), Ymd(2013, 12, 29)}},
        {"early scan across 29 February",
         Ymd(2023, 12, 20),
         28,
         14,
         {Ymd(2024, 2, 28), Ymd(2024, 3, 28), Ymd(2024, 4, 24), Ymd(2024, 5, 14), Ymd(2024, 9, 4),
          Ymd(2024, 9, 25), Ymd(2024, 10, 9)}},
        {"first day 29 February",
         Ymd(2024, 2, 29),
         28,
         14,
         {Ymd(2024, 5, 9), Ymd(2024, 6, 7), Ymd(2024, 7, 4), Ymd(2024, 7, 24), Ymd(2024, 11, 14),
          Ymd(2024, 12, 5), Ymd(2024, 12, 19)}},
        {"last year the pickers hold",
         Ymd(9998, 12, 1),
         28,
         14,
         {Ymd(9999, 2, 9), Ymd(9999, 3, 10), Ymd(9999, 4, 6), Ymd(9999, 4, 26), Ymd(9999, 8, 17),
          Ymd(9999, 9, 7), Ymd(9999, 9, 21)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The milestones are derived from the due date alone, so the lengths have to go through
        // dueDateFor first.
        const auto m = milestones(dueDateFor(c.firstDay, c.cycle, c.luteal));
        EXPECT_EQ(m[0].first, c.dates[0]);
        EXPECT_EQ(m[0].last, c.dates[1]);
        EXPECT_EQ(m[1].first, c.dates[2]);
        EXPECT_EQ(m[1].last, c.dates[3]);
        // The two periods use up four dates, so from here a milestone's date sits two places
        // further on: m[2] is compared with dates[4].
        for (std::size_t i = 2; i < 5; ++i) {
            EXPECT_EQ(m[i].first, c.dates[i + 2]) << m[i].name;
            // A single day is stored as a period that starts and ends on the same date. This holds
            // for "from 37+0" too, although its text sounds open-ended.
            EXPECT_EQ(m[i].last, m[i].first) << m[i].name;
        }
    }
    const auto m = milestones(Ymd(2013, 12, 6));
    EXPECT_EQ(m[0].weeks, "10+0 to 14+1");
    EXPECT_EQ(m[1].weeks, "18+0 to 20+6");
    EXPECT_EQ(m[2].weeks, "from 37+0");
    EXPECT_EQ(m[3].weeks, "40+0");
    EXPECT_EQ(m[4].weeks, "42+0");
}

// The trimester starts are where trimesterOf changes, and sit among the milestones by date.
TEST(Gestation, TrimesterStartsAmongTheMilestones)
{
    for (const Date firstDay : {Ymd(2013, 3, 1), Ymd(2023, 12, 20), Ymd(1601, 1, 1)}) {
        // Writing std::pair once fixes the element type of the list; the shorter braces after it
        // are converted to it.
        for (const auto& [cycle, luteal] : {std::pair{28, 14}, {30, 13}, {45, 10}, {22, 16}}) {
            SCOPED_TRACE(std::to_string(cycle) + "/" + std::to_string(luteal));
            const Date due = dueDateFor(firstDay, cycle, luteal);
            const auto starts = trimesterStarts(due);
            // In the same order as the starts, so one index serves both arrays.
            const Trimester wanted[] = {Trimester::Second, Trimester::Third};
            for (std::size_t i = 0; i < starts.size(); ++i) {
                EXPECT_EQ(starts[i].first, starts[i].last);
                EXPECT_EQ(trimesterOf(gestationalAgeOn(due, starts[i].first)), wanted[i]);
                // Together with the line before, this proves that the date is the first day of the
                // trimester and not just some day within it.
                EXPECT_NE(trimesterOf(gestationalAgeOn(due, starts[i].first - Days{1})), wanted[i]);
                EXPECT_EQ(shortWeeksText(gestationalAgeOn(due, starts[i].first)), starts[i].weeks);
            }
            // The merged list goes by start date. The second trimester begins at 14+0, inside the
            // early scan period that runs to 14+1, so ordering by end date would put it first.
            const auto all = milestonesAndTrimesters(due);
            std::vector<std::string_view> ids;
            for (std::size_t i = 0; i < all.size(); ++i) {
                ids.push_back(all[i].id);
                if (i > 0) {
                    EXPECT_LE(all[i - 1].first, all[i].first) << all[i].id;
                }
            }
            // The whole list is compared, so a missing, repeated or swapped entry fails. The order
            // is the same for the different lengths because the entries keep fixed distances from
            // the due date.
            EXPECT_EQ(ids, (std::vector<std::string_view>{"early-scan", "second-trimester",
                                                          "mid-scan", "third-trimester",
                                                          "full-term", "due-date", "42-weeks"}));
        }
    }
    const auto starts = trimesterStarts(Ymd(2013, 12, 6));
    EXPECT_EQ(starts[0].name, "Second trimester starts");
    // 98 days after the count start of 1 March; the third trimester follows another 98 days on.
    EXPECT_EQ(starts[0].first, Ymd(2013, 6, 7));
    EXPECT_EQ(starts[1].name, "Third trimester starts");
    EXPECT_EQ(starts[1].first, Ymd(2013, 9, 13));
}

TEST(Gestation, PlainDates)
{
    // Plain puts one space between the parts, where the default puts two. It is the form used
    // inside sentences and ranges.
    EXPECT_EQ(datePhrase(Ymd(2013, 12, 6), DateSpacing::Plain), "6th December 2013");
    EXPECT_EQ(datePhrase(Ymd(2024, 2, 29), DateSpacing::Plain), "29th February 2024");
    EXPECT_EQ(datePhrase(Ymd(10000, 1, 1), DateSpacing::Plain), "1st January 10000");
    EXPECT_EQ(plainDateRange(Ymd(2013, 5, 10), Ymd(2013, 6, 8)), "10th May 2013 to 8th June 2013");
    // Equal ends collapse to one date, which suits milestones that last a single day.
    EXPECT_EQ(plainDateRange(Ymd(2013, 5, 10), Ymd(2013, 5, 10)), "10th May 2013");
}

} // namespace
