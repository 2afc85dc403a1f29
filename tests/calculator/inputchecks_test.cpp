// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/announcement.h"
#include "calculator/inputchecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace calculator;
using calendar::Date;
using calendar::Days;
using calendar::encodeDate;

// Checks the sentences and yes/no answers that guard odd calculator input: dates beyond the
// calendar, unlikely cycle and luteal lengths, and fields edited after a calculation. Most tests
// walk a table of rows, each holding the input and the exact result expected, so a reworded
// message has to be changed here too. Where a sentence has a boolean counterpart, the same row
// checks both, which keeps the empty sentence and the "nothing wrong" answer in step. The helper
// below supplies usual lengths, so a row spells out only what it varies.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
const Date kMay1 = encodeDate(2013, 5, 1);

AgeInputs inputs(Date firstDay, std::int32_t cycle = 28, std::int32_t luteal = 14)
{
    // Filled by position: cycle and luteal share one type, so swapping those members in the struct
    // would still compile and quietly change every row.
    return AgeInputs{firstDay, cycle, luteal, kMay1, true};
}

TEST(PastTheCalendar, EveryDatePresentedLiesWithinIt)
{
    // The latest first day whose due window still ends, a day before its end, within 9999.
    const Date lastFine = encodeDate(9999, 12, 30) - Days{294};
    struct Row
    {
        const char* name;
        AgeInputs in;
        bool past;
    };
    // The due date falls 280 days after the first day for lengths 28 and 14, and its window ends
    // 14 days later. From 20 March 9999 the due date is 25 December 9999, still inside, but the
    // window ends on 8 January 10000; from 27 March the due date itself is 1 January 10000. A
    // luteal phase of 295 is 281 days over the usual 14, so the due date moves to one day before 1
    // January 1601.
    const Row rows[] = {
        {"the worked example", inputs(encodeDate(2013, 3, 1)), false},
        {"the earliest first day the field holds", inputs(encodeDate(1601, 1, 1)), false},
        {"the due window ends on 30 December 9999", inputs(lastFine), false},
        {"the due window ends on 31 December 9999", inputs(lastFine + Days{1}), true},
        {"the due window reaches 10000", inputs(encodeDate(9999, 3, 20)), true},
        {"the due date the field refuses, 1 January 10000", inputs(encodeDate(9999, 3, 27)), true},
        {"a due date before 1601", inputs(encodeDate(1601, 1, 1), 28, 295), true},
        {"the longest cycle", inputs(encodeDate(2013, 3, 1), kMaxInt), true},
        {"the shortest cycle", inputs(encodeDate(2013, 3, 1), kMinInt), true},
        {"the longest luteal phase", inputs(encodeDate(2013, 3, 1), 28, kMaxInt), true},
        // The due date lies within the field, the conception date in 10000.
        {"a conception date past 9999", inputs(encodeDate(9999, 12, 31), 28, 400), true},
        // Odd lengths, but every date a real one: said by the lengths' warning instead.
        {"a luteal phase of 1000 days", inputs(encodeDate(2013, 3, 1), 28, 1000), false},
        {"a cycle of -28 days", inputs(encodeDate(2013, 3, 1), -28), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pastTheCalendar(row.in), row.past) << row.name;
}

TEST(LengthsWarning, NamesEachLengthAParentCannotHave)
{
    struct Row
    {
        std::int32_t cycle;
        std::int32_t luteal;
        const char* warning;
    };
    // Both ranges include their ends: 21 and 45, 9 and 16 give no warning. The luteal phase is
    // compared with the cycle only when the cycle itself is usual, so 30/30 adds "as long as the
    // whole cycle" while 1/1, equal too, does not. Two complaints share one sentence, joined by a
    // semicolon. The singular "day" goes with 1 and -1, the plural with 0.
    const Row rows[] = {
        {28, 14, ""},
        {21, 9, ""},
        {45, 16, ""},
        {-28, 14, "A cycle of -28 days is outside the usual 21\u201345: check the lengths."},
        {20, 14, "A cycle of 20 days is outside the usual 21\u201345: check the lengths."},
        {46, 14, "A cycle of 46 days is outside the usual 21\u201345: check the lengths."},
        {1000, 14, "A cycle of 1000 days is outside the usual 21\u201345: check the lengths."},
        {1, 1,
         "A cycle of 1 day is outside the usual 21\u201345; a luteal phase of 1 day is outside "
         "the usual 9\u201316: check the lengths."},
        {0, 14, "A cycle of 0 days is outside the usual 21\u201345: check the lengths."},
        {30, 30,
         "A luteal phase of 30 days is outside the usual 9\u201316 and as long as the whole "
         "cycle: check the lengths."},
        {28, 1000,
         "A luteal phase of 1000 days is outside the usual 9\u201316 and longer than the cycle "
         "of 28 days: check the lengths."},
        {28, 8, "A luteal phase of 8 days is outside the usual 9\u201316: check the lengths."},
        {28, -1, "A luteal phase of -1 day is outside the usual 9\u201316: check the lengths."},
        {kMinInt, kMaxInt,
         "A cycle of -2147483648 days is outside the usual 21\u201345; a luteal phase of "
         "2147483647 days is outside the usual 9\u201316: check the lengths."},
    };
    for (const Row& row : rows) {
        // The rows have no names, so the two lengths are printed to identify a failing one.
        EXPECT_EQ(lengthsWarning(row.cycle, row.luteal), row.warning)
            << row.cycle << "/" << row.luteal;
        // usualLengths must be true exactly when there is no warning text.
        EXPECT_EQ(usualLengths(row.cycle, row.luteal), std::string(row.warning).empty());
    }
}

TEST(LengthsWarning, IsSpokenAfterTheResults)
{
    const AgeInputs usual = inputs(encodeDate(2013, 3, 1));
    // With usual lengths nothing is appended, not even the ". " separator.
    EXPECT_EQ(goAnnouncement(usual), resultsAnnouncement(usual));
    const AgeInputs odd = inputs(encodeDate(2013, 3, 1), -28);
    // The 14 repeats the helper's default luteal phase; the two must stay equal for this
    // comparison to hold.
    EXPECT_EQ(goAnnouncement(odd), resultsAnnouncement(odd) + ". " + lengthsWarning(-28, 14));
}

TEST(FieldsChanged, NamesTheInputsAndEachFieldThatDiffersNow)
{
    const AgeInputs shown = inputs(encodeDate(2013, 3, 1));
    EXPECT_EQ(inputsSentence(shown), "Worked out from the first day of last period 1st March "
                                     "2013, a cycle of 28 days and a luteal phase of 14 days.");
    struct Row
    {
        const char* name;
        // What the fields hold now; an empty optional stands for text that does not parse as a
        // number.
        FieldValues fields;
        // Only the part after the common opening; empty means that no sentence at all is expected.
        const char* sentence;
    };
    const char* const kStart =
        "The window's fields have changed since these dates were worked out: ";
    // Changed fields are listed in the order first day, cycle, luteal phase, with unchanged ones
    // left out. Three are joined by a comma and then "and", and a length of 1 takes the singular
    // "day".
    const Row rows[] = {
        {"all as worked out", {encodeDate(2013, 3, 1), 28, 14}, ""},
        {"a first day typed",
         {encodeDate(2013, 3, 5), 28, 14},
         "the first day is now 5th March 2013. Press Go for dates from them."},
        {"a cycle typed",
         {encodeDate(2013, 3, 1), 30, 14},
         "the cycle length is now 30 days. Press Go for dates from them."},
        {"a luteal text that is no number",
         {encodeDate(2013, 3, 1), 28, std::nullopt},
         "the luteal phase length is now no number. Press Go for dates from them."},
        {"all three",
         {encodeDate(2013, 3, 5), 1, 2},
         "the first day is now 5th March 2013, the cycle length is now 1 day and the luteal "
         "phase length is now 2 days. Press Go for dates from them."},
    };
    for (const Row& row : rows) {
        // The opening is added only to a non-empty ending, so an unchanged row expects an entirely
        // empty string. The std::string is needed because two C string pointers cannot be added.
        const std::string expected = *row.sentence ? kStart + std::string(row.sentence) : "";
        EXPECT_EQ(fieldsChangedSentence(shown, row.fields), expected) << row.name;
        EXPECT_EQ(fieldsMatch(shown, row.fields), expected.empty()) << row.name;
    }
}

} // namespace
