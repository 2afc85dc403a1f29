// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/calcage.h"
#include "calculator/datephrase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using calculator::AgeInputs;
using calculator::AgeResult;
using calculator::CalcAge;
using calculator::dueDateFor;
using calculator::firstDayFor;
using calendar::Date;
using calendar::Days;
using calendar::encodeDate;

// The ends of what the cycle and luteal parameters can hold, for the tests whose shifts go beyond
// 32 bits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

const Date kMarch1 = encodeDate(2013, 3, 1);
// 47 days after conception on 15 March, which gives the 6 weeks 5 days expected below.
const Date kMay1 = encodeDate(2013, 5, 1);

// Fills AgeInputs by position, so its members must stay in this order. Cycle and luteal have the
// same type: swapping them would still compile and give other dates.
AgeInputs inputs(Date firstDay, std::int32_t cycle, std::int32_t luteal, Date today,
                 bool signsWanted = true)
{
    return AgeInputs{firstDay, cycle, luteal, today, signsWanted};
}

TEST(CalcAge, WorkedExample)
{
    // 28 and 14 add no shift, so the due date is 280 days after the first day, with the window
    // ends at 266 and 294. The double spaces belong to the expected captions and must match
    // exactly.
    const AgeResult r = CalcAge(inputs(kMarch1, 28, 14, kMay1));
    EXPECT_EQ(r.dueDateText, "Due Date:  6th  December  2013");
    EXPECT_EQ(r.dueDate, encodeDate(2013, 12, 6));
    EXPECT_TRUE(r.dueDateInPickerRange());
    EXPECT_EQ(r.seasonText, "Summer");
    EXPECT_EQ(r.due1Text, "(Between the 22nd  November  2013");
    EXPECT_EQ(r.due2Text, "and the 20th  December  2013)");
    EXPECT_EQ(r.conceptionText, "Conception Date:  15th  March  2013");
    EXPECT_EQ(r.foetalText, "Foetal Age:  6  weeks ,  5 days");
    EXPECT_EQ(r.signLine, "Sign:  Pisces        Year: Yin Water Snake");
}

TEST(CalcAge, WorkedExampleWithLongerCycleAndShorterLutealPhase)
{
    const AgeResult r = CalcAge(inputs(kMarch1, 35, 12, kMay1));
    // 280 + (35 - 28) - (12 - 14) = 289: a longer cycle and a shorter luteal phase both move the
    // due date later. Conception stays at day 14, since neither length enters it.
    EXPECT_EQ(r.dueDate, kMarch1 + Days{289});
    EXPECT_EQ(r.dueDateText, "Due Date:  15th  December  2013");
    EXPECT_EQ(r.due1Text, "(Between the 1st  December  2013");
    EXPECT_EQ(r.due2Text, "and the 29th  December  2013)");
    EXPECT_EQ(r.conceptionText, "Conception Date:  15th  March  2013");
    EXPECT_EQ(r.foetalText, "Foetal Age:  6  weeks ,  5 days");
}

TEST(CalcAge, FirstDayTodayAsAtWindowStart)
{
    // Today is 14 days before conception, so the age shows 0. The window texts are built with
    // datePhrase, so they check the offsets 266 and 294, not the wording of a date.
    const Date today = encodeDate(2024, 5, 17);
    const AgeResult r = CalcAge(inputs(today, 28, 14, today));
    EXPECT_EQ(r.dueDate, today + Days{280});
    EXPECT_EQ(r.due1Text, "(Between the " + calculator::datePhrase(today + Days{266}));
    EXPECT_EQ(r.due2Text, "and the " + calculator::datePhrase(today + Days{294}) + ")");
    EXPECT_EQ(r.conceptionText, "Conception Date:  31st  May  2024");
    EXPECT_EQ(r.foetalText, "Foetal Age:  0 ");
}

TEST(CalcAge, WindowAcrossTheTurnOfTheYear)
{
    // 29 March is day 88 of 2013, and 88 + 280 = 368 is three days past the year's 365. The window
    // starts 14 days earlier, back in December, so its two lines carry different years.
    const AgeResult r = CalcAge(inputs(encodeDate(2013, 3, 29), 28, 14, kMay1));
    EXPECT_EQ(r.dueDateText, "Due Date:  3rd  January  2014");
    EXPECT_EQ(r.due1Text, "(Between the 20th  December  2013");
    EXPECT_EQ(r.due2Text, "and the 17th  January  2014)");
}

TEST(CalcAge, SeasonFollowsTheDueDateMonthAlone)
{
    // The window runs into March, but the due date is in February and the season stays with it.
    const AgeResult r = CalcAge(inputs(encodeDate(2012, 5, 20), 28, 14, kMay1));
    EXPECT_EQ(r.dueDate, encodeDate(2013, 2, 24));
    EXPECT_EQ(r.due2Text, "and the 10th  March  2013)");
    EXPECT_EQ(r.seasonText, "Summer");
}

TEST(CalcAge, TypedCycleOutsideTheSpinRangeIsUsed)
{
    // 100 is 72 over the usual 28, so 280 + 72 = 352: the typed value is not clamped.
    const AgeResult r = CalcAge(inputs(kMarch1, 100, 14, kMay1));
    EXPECT_EQ(r.dueDate, kMarch1 + Days{352});
    EXPECT_EQ(r.dueDateText, "Due Date:  16th  February  2014");
}

// Today is counted from the conception date, 1 March 2013 + 14 days. The window's caption and
// the words of the take-away text count the same days; where the caption shows 0 the words say
// why.
TEST(CalcAge, FoetalAgeText)
{
    struct Row
    {
        const char* name;
        std::int64_t daysAfterConception;
        const char* text;
        const char* words;
    };
    // The array size is fixed: taking a row out without lowering 20 leaves a zeroed row with null
    // texts at the end. Rows sit on both sides of the changes in wording, such as 6 and 7 days or
    // 315 and 316; 315 is 45 whole weeks, the last day counted. The far-future row holds 2^40
    // days, which would become 0 if cut to 32 bits. The caption would still read 0 then, but the
    // words would wrongly name the conception date.
    const std::array<Row, 20> rows = {{
        {"long before conception", -400, "Foetal Age:  0 ", "None yet: before the conception date"},
        {"day before conception", -1, "Foetal Age:  0 ", "None yet: before the conception date"},
        {"conception day", 0, "Foetal Age:  0 ", "0 days: this is the conception date"},
        {"1 day", 1, "Foetal Age:  1  day", "1 day since conception"},
        {"2 days", 2, "Foetal Age:  2  days", "2 days since conception"},
        {"6 days", 6, "Foetal Age:  6  days", "6 days since conception"},
        {"7 days", 7, "Foetal Age:  1 week", "1 week since conception"},
        {"8 days", 8, "Foetal Age:  1 week , 1 day", "1 week, 1 day since conception"},
        {"9 days", 9, "Foetal Age:  1 week ,  2 days", "1 week, 2 days since conception"},
        {"13 days", 13, "Foetal Age:  1 week ,  6 days", "1 week, 6 days since conception"},
        {"14 days", 14, "Foetal Age:  2  weeks", "2 weeks since conception"},
        {"15 days", 15, "Foetal Age:  2  weeks , 1 day", "2 weeks, 1 day since conception"},
        {"16 days", 16, "Foetal Age:  2  weeks ,  2 days", "2 weeks, 2 days since conception"},
        {"47 days", 47, "Foetal Age:  6  weeks ,  5 days", "6 weeks, 5 days since conception"},
        {"71 days", 71, "Foetal Age:  10  weeks , 1 day", "10 weeks, 1 day since conception"},
        {"314 days", 314, "Foetal Age:  44  weeks ,  6 days", "44 weeks, 6 days since conception"},
        {"315 days", 315, "Foetal Age:  45  weeks", "45 weeks since conception"},
        {"316 days", 316, "Foetal Age:  0 ",
         "More than 45 weeks since conception (not counted further)"},
        {"322 days", 322, "Foetal Age:  0 ",
         "More than 45 weeks since conception (not counted further)"},
        {"far future", std::int64_t{1} << 40, "Foetal Age:  0 ",
         "More than 45 weeks since conception (not counted further)"},
    }};
    const Date conception = kMarch1 + Days{14};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Date today = conception + Days{row.daysAfterConception};
        EXPECT_EQ(CalcAge(inputs(kMarch1, 28, 14, today)).foetalText, row.text);
        EXPECT_EQ(calculator::foetalAgeOnText(conception, today), row.words);
    }
}

TEST(CalcAge, SignLineIsForTheFirstDay)
{
    struct Row
    {
        const char* name;
        Date firstDay;
        bool signsWanted;
        // No value when signs aren't wanted; an unknown Chinese year still gives a line, without
        // its year part.
        std::optional<std::string> signLine;
    };
    // 1 March gives Pisces, which the December due date would not, so the row shows which date is
    // used. The 2044 and 1880 rows have no Chinese year and keep the sign alone.
    const std::array<Row, 5> rows = {{
        {"with Chinese year", kMarch1, true, "Sign:  Pisces        Year: Yin Water Snake"},
        {"year without a Chinese row", encodeDate(2044, 3, 2), true, "Sign:  Pisces"},
        {"before the table", encodeDate(1880, 12, 31), true, "Sign:  Capricorn"},
        {"strip hidden", kMarch1, false, std::nullopt},
        {"strip hidden, far date", encodeDate(-5, 3, 2), false, std::nullopt},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalcAge(inputs(row.firstDay, 28, 14, kMay1, row.signsWanted)).signLine,
                  row.signLine);
    }
}

TEST(FirstDayRule, WorkedExamples)
{
    const Date due = encodeDate(2013, 12, 6);
    // The inverse takes off the same day counts: 6 December less 280 days is 1 March, and less 289
    // days is 20 February.
    EXPECT_EQ(firstDayFor(due, 28, 14), kMarch1);
    EXPECT_EQ(firstDayFor(due, 35, 12), encodeDate(2013, 2, 20));
    EXPECT_EQ(CalcAge(inputs(kMarch1, 28, 14, kMay1)).dueDate, due);
    EXPECT_EQ(CalcAge(inputs(encodeDate(2013, 2, 20), 35, 12, kMay1)).dueDate, due);
}

TEST(FirstDayRule, FindsTheDueDateAgain)
{
    const std::array<Date, 4> dueDates = {calculator::kPickerMin, encodeDate(2013, 12, 6),
                                          encodeDate(2000, 2, 29), calculator::kPickerMax};
    const std::array<std::int32_t, 6> extremes = {kMin, kMin + 1, -1, 0, kMax - 1, kMax};
    for (const Date due : dueDates) {
        SCOPED_TRACE(calculator::datePhrase(due));
        // 181 cycles by 91 luteal lengths for each due date, zero and negatives included. ASSERT
        // ends the test at the first mismatch, where EXPECT could print thousands.
        for (std::int32_t cycle = -60; cycle <= 120; ++cycle) {
            for (std::int32_t luteal = -30; luteal <= 60; ++luteal) {
                const Date first = firstDayFor(due, cycle, luteal);
                ASSERT_EQ(dueDateFor(first, cycle, luteal), due)
                    << "cycle " << cycle << ", luteal " << luteal;
                // Checks the day count by itself, because matching mistakes in the two functions
                // would cancel out in the round trip above.
                ASSERT_EQ(due - first, Days{280 + (cycle - 28) - (luteal - 14)});
            }
        }
        // The 36 extreme pairs go through CalcAge and skip the day-count check: kMin - 28 would
        // overflow the int arithmetic used there.
        for (const std::int32_t cycle : extremes) {
            for (const std::int32_t luteal : extremes) {
                const Date first = firstDayFor(due, cycle, luteal);
                EXPECT_EQ(CalcAge(inputs(first, cycle, luteal, kMay1)).dueDate, due)
                    << "cycle " << cycle << ", luteal " << luteal;
            }
        }
    }
}

// Each extreme shift gives a real date whose texts are all written, far outside the pickers.
TEST(CalcAge, ExtremeParameters)
{
    struct Row
    {
        const char* name;
        std::int32_t cycle;
        std::int32_t luteal;
        std::int64_t offset; // D - F, worked out by hand
        const char* dueDateText;
        const char* seasonText;
        const char* due1Text;
        const char* due2Text;
    };
    // The first offset is 280 + (2147483647 - 28) - (-2147483648 - 14) = 4294967561, too large for
    // 32 bits. When both lengths sit at the same extreme they cancel, leaving 280 - 28 + 14 = 266
    // and an ordinary date in 2013.
    const std::array<Row, 4> rows = {{
        {"longest cycle, most negative luteal phase", kMax, kMin, 4'294'967'561,
         "Due Date:  11th  December  11761234", "Summer", "(Between the 27th  November  11761234",
         "and the 25th  December  11761234)"},
        {"most negative cycle, longest luteal phase", kMin, kMax, -4'294'967'029,
         "Due Date:  3rd  November  -11757208", "Spring", "(Between the 20th  October  -11757208",
         "and the 17th  November  -11757208)"},
        {"both longest", kMax, kMax, 266, "Due Date:  22nd  November  2013", "Spring",
         "(Between the 8th  November  2013", "and the 6th  December  2013)"},
        {"both most negative", kMin, kMin, 266, "Due Date:  22nd  November  2013", "Spring",
         "(Between the 8th  November  2013", "and the 6th  December  2013)"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AgeResult r = CalcAge(inputs(kMarch1, row.cycle, row.luteal, kMay1));
        EXPECT_EQ(r.dueDate, kMarch1 + Days{row.offset});
        EXPECT_EQ(r.dueDateText, row.dueDateText);
        EXPECT_EQ(r.seasonText, row.seasonText);
        EXPECT_EQ(r.due1Text, row.due1Text);
        EXPECT_EQ(r.due2Text, row.due2Text);
        // 266 marks the two rows whose shifts cancel; the other two due dates lie millions of
        // years outside the picker.
        EXPECT_EQ(r.dueDateInPickerRange(), row.offset == 266);
        // The parameters never move the conception date or the foetal age.
        EXPECT_EQ(r.conceptionText, "Conception Date:  15th  March  2013");
        EXPECT_EQ(r.foetalText, "Foetal Age:  6  weeks ,  5 days");
        EXPECT_EQ(r.signLine, "Sign:  Pisces        Year: Yin Water Snake");
        EXPECT_EQ(firstDayFor(r.dueDate, row.cycle, row.luteal), kMarch1);
    }
}

TEST(CalcAge, DueDatePickerRangeEnds)
{
    struct Row
    {
        const char* name;
        Date dueDate;
        bool inRange;
        const char* dueDateText;
    };
    // Both ends are inclusive, and a due date one day outside still gets its full text, with a
    // five-digit year past the upper end.
    const std::array<Row, 4> rows = {{
        {"first day the picker holds", calculator::kPickerMin, true,
         "Due Date:  1st  January  1601"},
        {"day before it", calculator::kPickerMin - Days{1}, false,
         "Due Date:  31st  December  1600"},
        {"last day the picker holds", calculator::kPickerMax, true,
         "Due Date:  31st  December  9999"},
        {"day after it", calculator::kPickerMax + Days{1}, false, "Due Date:  1st  January  10000"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // firstDayFor supplies the first day that lands on the wanted due date, so this test leans
        // on the round trip checked in FirstDayRule.
        const AgeResult r = CalcAge(inputs(firstDayFor(row.dueDate, 28, 14), 28, 14, kMay1));
        EXPECT_EQ(r.dueDate, row.dueDate);
        EXPECT_EQ(r.dueDateInPickerRange(), row.inRange);
        EXPECT_EQ(r.dueDateText, row.dueDateText);
    }
}

} // namespace
