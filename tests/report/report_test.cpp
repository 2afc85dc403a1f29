// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/datephrase.h"
#include "calculator/gestation.h"
#include "calculator/inputchecks.h"
#include "report/details.h"
#include "report/icalendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The project's version, as CMake has it.
constexpr const char* kProjectVersion = OVALITH_TEST_VERSION;

using calculator::AgeInputs;
using calendar::Date;
using calendar::encodeDate;

// With a 28-day cycle and a 14-day luteal phase this first day gives a due date of 6th December
// 2013, 280 days later. The literal dates in the expectations below are worked out from it, so
// changing it means working them out again.
const Date kMarch1 = encodeDate(2013, 3, 1);
// Doubles as the date held inside most of the inputs and as the day some tests count on. 1st May
// is 61 days after 1st March, which is where 8 weeks 5 days comes from.
const Date kMay1 = encodeDate(2013, 5, 1);
// 14 March 2025 10:42:07 UTC
const std::chrono::sys_seconds kStamp{std::chrono::seconds{1741948927}};
// Thirty-two lower-case hexadecimal digits, the form that isSeriesId accepts. The malformed ids
// further down are variations on this one.
constexpr std::string_view kSeries = "0123456789abcdef0123456789abcdef";

// Cuts the text at CRLF pairs and drops them. Text that ends in CRLF gives no empty last line,
// because start then equals the size and the loop stops. A lone CR or LF stays inside its line,
// which is what lets FileShape look for strays.
std::vector<std::string> SplitCrlf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A tail without its CRLF is kept but marked, so a comparison with the expected text
            // fails instead of the missing ending going unnoticed.
            lines.push_back(text.substr(start) + "<no CRLF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Undoes the folding: a line that starts with a blank is joined to the one before it, less that
// one blank, and other lines are parted by a single LF. So "ab\r\n c\r\nd\r\n" becomes "abc\nd".
// Tests can then search for long properties without knowing where they were cut.
std::string Unfold(const std::string& text)
{
    std::string out;
    for (const std::string& line : SplitCrlf(text)) {
        if (!line.empty() && line.front() == ' ')
            out += line.substr(1);
        else
            out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

// Pins the whole text, so a change to any wording, label or order shows up here. The figures
// follow from 61 days between 1st March and 1st May: 61 is 8 weeks 5 days, 280 - 61 leaves 219
// days to go, and 61 - 14 = 47 days is a foetal age of 6 weeks 5 days.
TEST(Details, CopyTextOfTheWorkedExample)
{
    const report::Details d = report::makeDetails(AgeInputs{kMarch1, 28, 14, kMay1, true}, kMay1);
    EXPECT_EQ(report::copyText(d),
              "Ovalith: due date details\n"
              "Worked out from the first day of last period 1st March 2013, a cycle of 28 days "
              "and a luteal phase of 14 days.\n"
              "First day of last period: 1st March 2013\n"
              "Average length of cycles: 28 days\n"
              "Average luteal phase length: 14 days\n"
              "Due date: 6th December 2013\n"
              "Due window: 22nd November 2013 to 20th December 2013\n"
              "Weeks counted from: 1st March 2013\n"
              "Conception date: 15th March 2013\n"
              "On 1st May 2013:\n"
              "Weeks pregnant: 8 weeks 5 days (8+5)\n"
              "Trimester: First\n"
              "To the due date: 219 days to go\n"
              "Foetal age: 6 weeks, 5 days since conception\n"
              "Weeks pregnant are counted as midwives count them, from 280 days before the due "
              "date. The foetal age is counted from the conception date, 14 days after the first "
              "day of last period; the cycle and luteal lengths move the due date but not the "
              "conception date. The conception date falls 14 days after the day the weeks are "
              "counted from, so the weeks pregnant are 14 days more than the foetal age.\n"
              "Milestones:\n"
              "Early dating scan, 10+0 to 14+1: 10th May 2013 to 8th June 2013\n"
              "Second trimester starts, 14+0: 7th June 2013\n"
              "Mid-pregnancy scan, 18+0 to 20+6: 5th July 2013 to 25th July 2013\n"
              "Third trimester starts, 28+0: 13th September 2013\n"
              "Full term, from 37+0: 15th November 2013\n"
              "42 weeks, 42+0: 20th December 2013\n"
              "These are the usual times; local practice varies.\n"
              "Season of the due date (southern hemisphere): Summer\n"
              "Star sign of the first day of last period: Pisces\n"
              "Chinese year of the first day of last period: Yin Water Snake\n"
              "Only a few babies in a hundred arrive on their due date; most arrive within about "
              "two weeks of it.\n"
              "Estimates from a rule of thumb, not medical advice.\n");
}

// The text stands alone: each fact once under its own label, the foetal age explained where the
// window shows 0, no trimester past 42+0, and the weeks' lead over the foetal age in exact days.
TEST(Details, CopyTextNamesEachFactOnce)
{
    const auto ymd = [](int y, unsigned m, unsigned d) { return calendar::encodeDate(y, m, d); };
    struct Case
    {
        const char* name;
        // The date inside the inputs differs from the day in the next field in these cases. The
        // expected counts follow the next field, which goes to makeDetails as its own argument.
        AgeInputs in;
        Date on;
        std::vector<std::string> lines;  // each must be a whole line of the text
        std::vector<std::string> absent; // no line may start with these
        std::string gap;                 // the count note ends so
    };
    // Shared by the cases with a 28-day cycle and a 14-day luteal phase, where the count starts on
    // the first day itself and conception falls 14 days later.
    const std::string gap14 = "The conception date falls 14 days after the day the weeks are "
                              "counted from, so the weeks pregnant are 14 days more than the "
                              "foetal age.";
    // The expected dates fit a due date of first day + 266 + cycle - luteal, a count that starts
    // 280 days before it, and conception 14 days after the first day. For cycle 30 and luteal 13
    // that is 283 days, so 9th December; the count starts on 4th March and conception on 15th
    // March is 11 days later. For 45 and 10 it is 301 days, so the count starts on 22nd March, 7
    // days after conception.
    const Case cases[] = {
        {"before conception, sign strip hidden",
         {kMarch1, 28, 14, kMay1, false},
         ymd(2013, 3, 10),
         {"Weeks pregnant: 1 week 2 days (1+2)", "Trimester: First",
          "Foetal age: None yet: before the conception date",
          "Season of the due date (southern hemisphere): Summer"},
         {"Star sign", "Chinese year"},
         gap14},
        {"on the conception date",
         {kMarch1, 28, 14, kMay1, true},
         ymd(2013, 3, 15),
         {"Weeks pregnant: 2 weeks (2+0)", "Foetal age: 0 days: this is the conception date"},
         {},
         gap14},
        {"cycle 30, luteal 13: eleven days apart",
         {kMarch1, 30, 13, kMay1, true},
         ymd(2013, 9, 14),
         {"Due date: 9th December 2013", "Weeks counted from: 4th March 2013",
          "Conception date: 15th March 2013", "Weeks pregnant: 27 weeks 5 days (27+5)",
          "Trimester: Second", "Foetal age: 26 weeks, 1 day since conception",
          "Second trimester starts, 14+0: 10th June 2013",
          "Third trimester starts, 28+0: 16th September 2013"},
         {},
         "The conception date falls 11 days after the day the weeks are counted from, so the "
         "weeks pregnant are 11 days more than the foetal age."},
        {"cycle 45, luteal 10: conception before the count's first day",
         {kMarch1, 45, 10, kMay1, true},
         ymd(2013, 3, 25),
         {"Average length of cycles: 45 days", "Average luteal phase length: 10 days",
          "Weeks counted from: 22nd March 2013", "Conception date: 15th March 2013",
          "Weeks pregnant: 0 weeks 3 days (0+3)", "Foetal age: 1 week, 3 days since conception"},
         {},
         "The conception date falls 7 days before the day the weeks are counted from, so the "
         "foetal age is 7 days more than the weeks pregnant."},
        {"cycle 42, luteal 14: the two counts agree",
         {kMarch1, 42, 14, kMay1, true},
         ymd(2013, 3, 16),
         {"Weeks counted from: 15th March 2013", "Weeks pregnant: 0 weeks 1 day (0+1)",
          "Foetal age: 1 day since conception"},
         {},
         "The conception date is the day the weeks are counted from, so the weeks pregnant and "
         "the foetal age are the same."},
        {"42+0, the last counted day",
         {kMarch1, 28, 14, kMay1, true},
         ymd(2013, 12, 20),
         {"Weeks pregnant: 42 weeks (42+0)", "Trimester: Third",
          "To the due date: 14 days past the due date", "Foetal age: 40 weeks since conception"},
         {},
         gap14},
        {"45 weeks from conception, past 42+0",
         {kMarch1, 28, 14, kMay1, true},
         ymd(2014, 1, 24),
         {"Weeks pregnant: More than 42 weeks", "Trimester: None, past 42 weeks",
          "Foetal age: 45 weeks since conception"},
         {"Trimester: Third"},
         gap14},
        {"six years after",
         {kMarch1, 28, 14, kMay1, true},
         ymd(2019, 12, 6),
         {"Weeks pregnant: More than 42 weeks", "Trimester: None, past 42 weeks",
          "To the due date: 2191 days past the due date",
          "Foetal age: More than 45 weeks since conception (not counted further)"},
         {"Trimester: Third"},
         gap14},
        {"no Chinese year after 2043",
         {ymd(2044, 3, 1), 28, 14, ymd(2044, 3, 10), true},
         ymd(2044, 3, 10),
         {"Due date: 6th December 2044", "Star sign of the first day of last period: Pisces"},
         {"Chinese year"},
         gap14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const report::Details details = report::makeDetails(c.in, c.on);
        const std::string text = report::copyText(details);
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        // Compares whole lines, so a wanted fact with something added before or after it does not
        // pass.
        const auto has = [&lines](const std::string& wanted) {
            return std::find(lines.begin(), lines.end(), wanted) != lines.end();
        };
        for (const std::string& wanted : c.lines)
            EXPECT_TRUE(has(wanted)) << wanted << "\n" << text;
        for (const std::string& unwanted : c.absent) {
            // rfind with position 0 can match only at the start of the line, which makes this a
            // test for a prefix. The same words further along a line are allowed.
            for (const std::string& line : lines)
                EXPECT_NE(line.rfind(unwanted, 0), 0u) << line;
        }
        // The blank put in front makes the gap sentence begin after a space, so the note must have
        // other text before it and end with exactly this sentence.
        EXPECT_TRUE(details.countNote.ends_with(" " + c.gap)) << details.countNote;

        // Every label once, and the due date's and due window's dates once each.
        std::set<std::string> labels;
        for (const std::string& line : lines) {
            // The label is what stands before the first ": ", so "Foetal age: 0 days: this is the
            // conception date" counts as "Foetal age". Lines holding ". " are taken for prose and
            // skipped, and headings such as "Milestones:" have no blank after the colon.
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos && line.find(". ") == std::string::npos) {
                // insert reports false in second when the label is already in the set, which is
                // how a repeated label fails.
                EXPECT_TRUE(labels.insert(line.substr(0, colon)).second) << line;
            }
        }
        // Worked out afresh from the inputs rather than read from the details, so the text is held
        // against the calculator's own answer.
        const Date dueDate = calculator::dueDateFor(c.in.firstDay, c.in.cycleDays, c.in.lutealDays);
        const std::string due = calculator::datePhrase(dueDate, calculator::DateSpacing::Plain);
        // The first and the last place found are the same when the phrase occurs no more than
        // once.
        EXPECT_EQ(text.find(due), text.rfind(due)) << due;
        // Looks for the range as one phrase, because one of its ends can rightly appear again:
        // 20th December 2013 is also the 42-week milestone.
        const std::string window = calculator::plainDateRange(dueDate - calculator::kDueWindowHalf,
                                                              dueDate + calculator::kDueWindowHalf);
        EXPECT_EQ(text.find(window), text.rfind(window)) << window;
        // Nothing that needs the window to be understood, and no rounded gap.
        const std::string facts = text.substr(0, text.find("Only a few babies"));
        for (const char* word : {"main window", "(Between", "Sign:", "Season:", "about two weeks"})
            EXPECT_EQ(facts.find(word), std::string::npos) << word;
    }
}

// The warnings stand above every date, in a fixed order, and past the calendar no date is
// given at all: only the inputs and why.
TEST(Details, WarningsComeBeforeTheDatesAndPastTheCalendarNoDateIsGiven)
{
    // The cycle matches the -28 in the row that uses these fields, so the warning may name just
    // the first day and the luteal phase. The empty luteal length stands for a field that holds no
    // number.
    const calculator::FieldValues changed{encodeDate(2013, 3, 5), -28, std::nullopt};
    struct Row
    {
        const char* name;
        AgeInputs in;
        // Empty means that the state of the window's fields is not known, and then no warning
        // about changed fields is expected.
        std::optional<calculator::FieldValues> fields;
        std::vector<std::string> warnings;
    };
    const std::string kChanged = "The window's fields have changed since these dates were worked "
                                 "out: the first day is now 5th March 2013 and the luteal phase "
                                 "length is now no number. Press Go for dates from them.";
    const std::string kCycle = "A cycle of -28 days is outside the usual 21\u201345: check the "
                               "lengths.";
    // The third row fixes the order: odd lengths come before changed fields. The last fixes that
    // the calendar warning comes before odd lengths, and that two faults of one length share a
    // sentence. Its due date would fall 106 days before the first day, still inside year 9999, but
    // conception 14 days after 31st December would not.
    const Row rows[] = {
        {"usual, fields not known", AgeInputs{kMarch1, 28, 14, kMay1, true}, std::nullopt, {}},
        {"usual, fields matching",
         AgeInputs{kMarch1, 28, 14, kMay1, true},
         calculator::FieldValues{kMarch1, 28, 14},
         {}},
        {"odd cycle, fields changed",
         AgeInputs{kMarch1, -28, 14, kMay1, true},
         changed,
         {kCycle, kChanged}},
        {"past the calendar and odd",
         AgeInputs{encodeDate(9999, 12, 31), 28, 400, kMay1, true},
         std::nullopt,
         {std::string(calculator::kPastTheCalendar),
          "A luteal phase of 400 days is outside the usual 9\u201316 and longer than the cycle "
          "of 28 days: check the lengths."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const report::Details d = report::makeDetails(row.in, kMay1, row.fields);
        EXPECT_EQ(d.warnings, row.warnings);
        // warningsFor must give the same list by itself as makeDetails stores, since both are held
        // to the same row.
        EXPECT_EQ(report::warningsFor(row.in, row.fields), row.warnings);
        // Builds the expected opening of the text: title, inputs sentence, the warnings one to a
        // line, then the label of the first fact. With that label at the end, an extra warning or
        // a date slipped in between breaks the comparison.
        std::string top = "Ovalith: due date details\n" + calculator::inputsSentence(row.in) + "\n";
        for (const std::string& warning : row.warnings)
            top += warning + "\n";
        top += "First day of last period: ";
        const std::string text = report::copyText(d);
        EXPECT_EQ(text.substr(0, top.size()), top) << text;
        EXPECT_EQ(d.pastTheCalendar, calculator::pastTheCalendar(row.in));
        // The flag has just been compared with the calculator's own answer, so it can decide which
        // checks apply to the row.
        if (d.pastTheCalendar) {
            // The inputs, the warnings and the advice: no date but the first day entered.
            EXPECT_EQ(d.calculation.size(), 3u);
            EXPECT_TRUE(d.onDate.empty() && d.milestones.empty() && d.otherResults.empty());
            EXPECT_EQ(text.find("10000"), std::string::npos) << text;
            // The search minds the case: the title's "due date details" does not match, while
            // labels such as "Due date" and "Due window" would.
            EXPECT_EQ(text.find("Due"), std::string::npos) << text;
            EXPECT_EQ(text.find("Milestones"), std::string::npos) << text;
        }
    }
}

// Where the details give no dates, the calendar file has none either, and the other way round.
TEST(ICalendar, HoldsExactlyTheCalculationsWithinTheCalendar)
{
    const Date end = encodeDate(9999, 12, 31);
    for (Date firstDay = end - calendar::Days{400}; firstDay <= end;
         firstDay += calendar::Days{1}) {
        // The two lengths make different dates the latest one. With 14, the 42-week day falls 294
        // days after the first day. With 400, the due date falls 106 days before the first day, so
        // conception, 14 days after it, is the last to stay within the calendar.
        for (const std::int32_t luteal : {14, 400}) {
            const AgeInputs in{firstDay, 28, luteal, kMay1, true};
            // A file must exist exactly when the calculation is not past the calendar. The
            // assertion ends the test at the first mismatch, which keeps one wrong boundary from
            // printing hundreds of failures.
            ASSERT_EQ(report::iCalendarText(in, kSeries, kStamp).has_value(),
                      !calculator::pastTheCalendar(in))
                << firstDay.time_since_epoch().count() << " " << luteal;
        }
    }
}

TEST(ICalendar, EachEventCarriesTheWarnings)
{
    // The commas are there on purpose: they come back unescaped in the description below, so an
    // event holds plain text and the escaping belongs to the writing of the file.
    const std::vector<std::string> warnings = {"First, warned.", "Second, warned."};
    const auto events =
        report::calendarEvents(AgeInputs{kMarch1, 28, 14, kMay1, true}, kSeries, warnings);
    // Stops here on a wrong count; with no events at all the loop below would pass without
    // checking anything.
    ASSERT_EQ(events.size(), 8u);
    for (const report::CalendarEvent& e : events) {
        // Fixes the place of the warnings as well as their presence: after the sentence on the
        // inputs, in the order given, one to a line, and before the text that starts "These are".
        EXPECT_NE(e.description.find("a luteal phase of 14 days; due date 6th December 2013.\n"
                                     "First, warned.\nSecond, warned.\nThese are"),
                  std::string::npos)
            << e.description;
    }
}

// Covers both signs, zero and the singular. The gap is conception minus the first counted day, so
// a positive one puts the weeks pregnant ahead and a negative one puts the foetal age ahead. The
// number is written without a sign either way, and 1 takes "day".
TEST(Details, CountGapNoteSaysTheExactDays)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {14, "falls 14 days after the day the weeks are counted from, so the weeks pregnant are "
             "14 days more than the foetal age."},
        {1, "falls 1 day after the day the weeks are counted from, so the weeks pregnant are 1 "
            "day more than the foetal age."},
        {0, "is the day the weeks are counted from, so the weeks pregnant and the foetal age are "
            "the same."},
        {-1, "falls 1 day before the day the weeks are counted from, so the foetal age is 1 day "
             "more than the weeks pregnant."},
        {-30, "falls 30 days before the day the weeks are counted from, so the foetal age is 30 "
              "days more than the weeks pregnant."},
    };
    for (const auto& [gap, ending] : cases) {
        // The first argument is the day the weeks are counted from and the second is the
        // conception date. Swapping them would turn "after" into "before".
        const std::string note = report::countGapNote(kMarch1, kMarch1 + calendar::Days{gap});
        EXPECT_TRUE(note.ends_with(std::string("The conception date ") + ending))
            << gap << ": " << note;
    }
}

// The sign strip hidden, lengths off the reference, counted on a day before the count starts.
TEST(Details, FollowsTheWindowAndThePickedDate)
{
    // The due date is 266 + 35 - 12 = 289 days after 1st March, which is 15th December, and the
    // count starts 280 days before that, on 10th March. The picked day, 1st March, is thus 9 days
    // too early for a week or a trimester.
    const report::Details d =
        report::makeDetails(AgeInputs{kMarch1, 35, 12, kMay1, false}, kMarch1);
    // These rows are read by position: 1 is the cycle, 3 the due date and 5 the day the weeks are
    // counted from. Adding or moving a row in makeDetails means changing the indices here too.
    EXPECT_EQ(d.calculation[1].value, "35 days");
    EXPECT_EQ(d.calculation[3].value, "15th December 2013");
    EXPECT_EQ(d.calculation[5].value, "10th March 2013");
    EXPECT_EQ(d.onDate[0].value, "Before the first day of the count");
    EXPECT_EQ(d.onDate[1].value, "Before the first trimester");
    EXPECT_EQ(d.onDate[2].value, "289 days to go");
    // With the sign strip hidden the season is the one row left.
    EXPECT_EQ(d.otherResults.size(), 1u);

    // A length of 1 shows the singular, "day" and not "days".
    const report::Details one = report::makeDetails(AgeInputs{kMarch1, 1, 1, kMay1, true}, kMay1);
    EXPECT_EQ(one.calculation[1].value, "1 day");
}

// The season row names the hemisphere it counts by; the copied text follows the details.
TEST(Details, SeasonNamesItsHemisphere)
{
    // The sign strip is off so that the season is the sole entry in otherResults and can be read
    // at index 0.
    AgeInputs in{kMarch1, 28, 14, kMay1, false}; // due 6th December 2013
    for (const auto& [hemisphere, row] :
         {std::pair{calculator::Hemisphere::Southern,
                    "Season of the due date (southern hemisphere): Summer"},
          std::pair{calculator::Hemisphere::Northern,
                    "Season of the due date (northern hemisphere): Winter"}}) {
        in.hemisphere = hemisphere;
        const report::Details d = report::makeDetails(in, kMay1);
        ASSERT_EQ(d.otherResults.size(), 1u);
        // Joined with ": " the label and value must equal the line as it is copied, so the details
        // and the text cannot drift apart.
        EXPECT_EQ(d.otherResults[0].label + ": " + d.otherResults[0].value, row);
        EXPECT_NE(report::copyText(d).find(row), std::string::npos) << row;
    }
}

// Parts that are zero are left out, so 7 is "1 week" with no days, and 0 stands as a bare "0"
// without a unit. The last value, 315 = 45 * 7, is the highest age that the copied text still
// spells out.
TEST(Details, FoetalAgeWords)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},        {1, "1 day"},         {6, "6 days"},
        {7, "1 week"},   {8, "1 week, 1 day"}, {13, "1 week, 6 days"},
        {14, "2 weeks"}, {315, "45 weeks"},
    };
    for (const auto& [days, words] : cases)
        EXPECT_EQ(calculator::foetalAgeWords(days), words) << days;
}

// Backslash, comma and semicolon each gain a backslash, and a line break becomes a backslash and
// the letter n. CRLF counts as one break, not two, and a lone CR counts as well. In these literals
// every backslash is doubled, so "a\\, b" is the text a\, b.
TEST(ICalendar, EscapesText)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a, b; c", "a\\, b\\; c"},
        {"back\\slash", "back\\\\slash"},
        {"one\ntwo", "one\\ntwo"},
        {"one\r\ntwo\rthree", "one\\ntwo\\nthree"},
        {"colon: stays", "colon: stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::escapeText(c.in), c.out) << c.in;
}

// The limit counts octets, not characters, and leaves out the CRLF. Exactly 75 octets stay on one
// line; the 76th moves to the next line behind a blank.
TEST(ICalendar, FoldsAt75OctetsOutsideUtf8Sequences)
{
    const std::string a75(75, 'a');
    EXPECT_EQ(report::foldLine(a75), a75 + "\r\n");
    EXPECT_EQ(report::foldLine(a75 + "b"), a75 + "\r\n b\r\n");
    // The leading blank counts towards the 75, so a continuation line has room for 74 octets of
    // content. The 150 octets here therefore need three lines: 75, then 74, then 1.
    EXPECT_EQ(report::foldLine(a75 + std::string(74, 'b') + "c"),
              a75 + "\r\n " + std::string(74, 'b') + "\r\n c\r\n");

    // Two-, three- and four-octet characters across the cut at every offset.
    for (const std::string ch : {"\xc3\xa9", "\xe2\x80\x93", "\xf0\x9f\x91\xb6"}) {
        // Six paddings against characters of up to four octets put the limit before a character
        // and at every place inside one. With 73 octets of padding a four-octet character would
        // fill octets 74 to 77, so the cut has to come before it.
        for (std::size_t pad = 70; pad < 76; ++pad) {
            std::string line = std::string(pad, 'x');
            for (int i = 0; i < 40; ++i)
                line += ch;
            const std::string folded = report::foldLine(line);
            SCOPED_TRACE(std::to_string(ch.size()) + " octets, pad " + std::to_string(pad));
            for (const std::string& part : SplitCrlf(folded)) {
                EXPECT_LE(part.size(), 75u);
                // Takes the blank off continuation lines. The first part is recognised by being
                // the start of the folded text and is left as it is.
                const std::string content =
                    part.front() == ' ' && part != folded.substr(0, part.size()) ? part.substr(1)
                                                                                 : part;
                // No part starts with a continuation octet.
                ASSERT_FALSE(content.empty());
                // In UTF-8 an octet whose top two bits are 10 continues a character, so finding
                // one here would mean that the cut split a character.
                EXPECT_NE(static_cast<unsigned char>(content.front()) & 0xC0u, 0x80u);
            }
            // Unfolding has to give back the input exactly, so folding neither drops nor adds an
            // octet apart from the breaks.
            EXPECT_EQ(Unfold(folded), line);
        }
    }
}

TEST(ICalendar, FileShape)
{
    const AgeInputs in{kMarch1, 28, 14, kMay1, true};
    const std::optional<std::string> file = report::iCalendarText(in, kSeries, kStamp);
    // Ends the test when there is no file, because the optional is dereferenced next.
    ASSERT_TRUE(file);
    const std::vector<std::string> lines = SplitCrlf(*file);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 75u) << line;
        // The split has removed the CRLF pairs, so a CR or LF still in a line is a stray one, such
        // as a line break in a description that was not escaped.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
    const std::string unfolded = Unfold(*file);
    // rfind with position 0 gives 0 only if the file opens with this header. The version comes
    // from the build, so a new release needs no change here.
    EXPECT_EQ(unfolded.rfind("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tamsel Software//Ovalith " +
                                 std::string(kProjectVersion) + "//EN\n",
                             0),
              0u);
    // An all-day event's DTEND is the day after its last day, so the due date of 6th December ends
    // on the 7th. DTSTAMP is kStamp written in UTC, and the commas, the semicolon and the line
    // break in the description appear in their escaped form.
    EXPECT_NE(
        unfolded.find(
            "UID:0123456789abcdef0123456789abcdef-due-date@ovalith\nDTSTAMP:20250314T104207Z\n"
            "DTSTART;VALUE=DATE:20131206\nDTEND;VALUE=DATE:20131207\n"
            "SUMMARY:Estimated due date (40+0)\n"
            "DESCRIPTION:Estimated by Ovalith from the first day of the last "
            "period\\, 1st March 2013\\, an average cycle of 28 days and a luteal "
            "phase of 14 days\\; due date 6th December 2013.\\nThese"),
        std::string::npos)
        << unfolded;
    EXPECT_NE(unfolded.find("DTSTART;VALUE=DATE:20131122\nDTEND;VALUE=DATE:20131221\n"),
              std::string::npos); // the due window, both ends included
    // The last two lines are 12 and 15 octets with their CRLFs, which makes the 27. Searching the
    // raw file rather than the unfolded text shows that the last line is terminated too.
    EXPECT_EQ(file->substr(file->size() - 27), "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

// A UID is the series id, a dash, the kind of event and "@ovalith". Calendar programs match events
// by UID, so a file saved again can replace the earlier events only while neither the series nor
// the kinds change.
TEST(ICalendar, UidsAreTheSeriesAndTheKindOfEvent)
{
    const AgeInputs in{kMarch1, 28, 14, kMay1, true};
    std::set<std::string> uids;
    for (const report::CalendarEvent& e : report::calendarEvents(in, kSeries))
        uids.insert(e.uid);
    // A set drops duplicates, so eight entries mean that the eight events have different UIDs.
    EXPECT_EQ(uids.size(), 8u);
    EXPECT_EQ(uids.count("0123456789abcdef0123456789abcdef-due-window@ovalith"), 1u);

    // A corrected first day or other lengths keep every UID: the events move, none is added.
    for (const AgeInputs& corrected :
         {AgeInputs{kMarch1, 35, 14, kMarch1, false}, AgeInputs{kMarch1, 28, 10, kMay1, true},
          AgeInputs{kMarch1 + calendar::Days{20}, 28, 14, kMay1, true}}) {
        std::set<std::string> again;
        for (const report::CalendarEvent& e : report::calendarEvents(corrected, kSeries))
            again.insert(e.uid);
        // Comparing the whole sets catches a UID that went missing as well as one that was added.
        EXPECT_EQ(again, uids);
    }
    // Another series shares none.
    for (const report::CalendarEvent& e :
         report::calendarEvents(in, "fedcba9876543210fedcba9876543210"))
        EXPECT_EQ(uids.count(e.uid), 0u) << e.uid;
}

// A hundred ids are put in a set, so a single repeat would leave it short of 100.
TEST(CalendarSeries, NewIdsAreWellFormedAndDiffer)
{
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const std::string id = report::newSeriesId();
        EXPECT_TRUE(report::isSeriesId(id)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST(CalendarSeries, AFirstDayWithinReachKeepsTheSeries)
{
    // The series that the rows start from, made for 1st March. The distance to a new first day is
    // measured from the day stored here.
    const report::CalendarSeries kept{std::string(kSeries), kMarch1};
    using calendar::Days;
    struct Row
    {
        const char* name;
        std::optional<report::CalendarSeries> kept;
        Date firstDay;
        bool same;
    };
    // Up to 140 days either way, both edges included, counts as a correction of the same
    // pregnancy; 141 days begins a new series. The rows with a bad id keep the same first day, so
    // the id alone is the reason for the new series there.
    const Row rows[] = {
        {"same first day (a changed length)", kept, kMarch1, true},
        {"a scan moves it a week later", kept, kMarch1 + Days{7}, true},
        {"a scan moves it earlier", kept, kMarch1 - Days{16}, true},
        {"20 weeks later, the edge", kept, kMarch1 + Days{140}, true},
        {"20 weeks earlier, the edge", kept, kMarch1 - Days{140}, true},
        {"a day past 20 weeks", kept, kMarch1 + Days{141}, false},
        {"a day past 20 weeks earlier", kept, kMarch1 - Days{141}, false},
        {"a year later, a new pregnancy", kept, kMarch1 + Days{365}, false},
        {"none kept (first save, or after Reset)", std::nullopt, kMarch1, false},
        {"a malformed id", report::CalendarSeries{"not-an-id", kMarch1}, kMarch1, false},
        {"upper-case digits", report::CalendarSeries{"0123456789ABCDEF0123456789ABCDEF", kMarch1},
         kMarch1, false},
        {"an id cut short", report::CalendarSeries{std::string(kSeries.substr(1)), kMarch1},
         kMarch1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const report::CalendarSeries series = report::seriesFor(row.kept, row.firstDay);
        EXPECT_TRUE(report::isSeriesId(series.id));
        if (row.same) {
            // Compares the series as a whole and not just its id: after a move within reach it
            // should still hold 1st March, not the new first day. Small corrections are thus
            // measured from the original day and do not add up to carry the series along.
            EXPECT_EQ(series, kept);
        } else {
            EXPECT_NE(series.id, kSeries);
            // A new series starts from the first day it was made for.
            EXPECT_EQ(series.firstDay, row.firstDay);
        }
    }
}

TEST(CalendarSeries, ReadFromTheSettingsOnlyWhenWellFormed)
{
    const std::optional<report::CalendarSeries> read = report::readSeries(kSeries, "2013-03-01");
    // Without a value the dereference below would not be valid, so the test stops here.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (report::CalendarSeries{std::string(kSeries), kMarch1}));
    // Written and read back: the same.
    for (const Date day :
         {kMarch1, encodeDate(1601, 1, 1), encodeDate(9999, 12, 31), encodeDate(2024, 2, 29)}) {
        // An empty optional is unequal to any value, so a date that cannot be read back fails here
        // too. The days include the first and last that the settings take, 1601 and 9999, and a
        // leap day.
        EXPECT_EQ(report::readSeries(kSeries, report::seriesDayText(day)),
                  (report::CalendarSeries{std::string(kSeries), day}))
            << report::seriesDayText(day);
    }

    struct Row
    {
        const char* name;
        std::string_view id;
        std::string_view day;
    };
    // The rows hold string views, so this string needs a name and must outlive them. A temporary
    // written inside the table would be gone before the loop reads it.
    const std::string longId = std::string(kSeries) + "0";
    // Apart from the first, each row spoils one thing and leaves the other value good. Several
    // keep the right length, such as the id with markup at 32 characters and the signed year at
    // 10, so a check of the length alone would not refuse them.
    const Row rows[] = {
        {"empty", "", ""},
        {"no day", kSeries, ""},
        {"no id", "", "2013-03-01"},
        {"id too long", longId, "2013-03-01"},
        {"id with a letter past f", "0123456789abcdeg0123456789abcdef", "2013-03-01"},
        {"id with a blank", "0123456789abcdef 123456789abcdef", "2013-03-01"},
        {"id with markup", "<0123456789abcdef0123456789abcd>", "2013-03-01"},
        {"31 April", kSeries, "2013-04-31"},
        {"29 February of a common year", kSeries, "2013-02-29"},
        {"month 13", kSeries, "2013-13-01"},
        {"day 0", kSeries, "2013-03-00"},
        {"before 1601", kSeries, "1600-12-31"},
        {"other separators", kSeries, "2013/03/01"},
        {"a sign", kSeries, "+013-03-01"},
        {"trailing text", kSeries, "2013-03-01x"},
        {"short", kSeries, "2013-3-1"},
        {"blanks", kSeries, " 2013-03-01"},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(report::readSeries(row.id, row.day)) << row.name;
}

TEST(ICalendar, RefusesDatesTheFormatCannotHold)
{
    // The latest first day whose 42+0 still has a day after it within year 9999.
    const Date lastFine = encodeDate(9999, 12, 30) - calendar::Days{294};
    EXPECT_TRUE(report::iCalendarText(AgeInputs{lastFine, 28, 14, kMay1, true}, kSeries, kStamp));
    // One day later 42+0 is 31st December itself, and the DTEND would be in year 10000, which does
    // not fit a four-digit year. No file is made at all, rather than one that lacks this event.
    EXPECT_FALSE(report::iCalendarText(AgeInputs{lastFine + calendar::Days{1}, 28, 14, kMay1, true},
                                       kSeries, kStamp));
    // The earliest day that readSeries takes is fine for a file as well, so the lower end of the
    // range needs no margin.
    EXPECT_TRUE(report::iCalendarText(AgeInputs{encodeDate(1601, 1, 1), 28, 14, kMay1, true},
                                      kSeries, kStamp));
    // Lengths far off put the due date before year 1.
    EXPECT_FALSE(report::iCalendarText(
        AgeInputs{encodeDate(1601, 1, 1), -2'000'000'000, 14, kMay1, true}, kSeries, kStamp));
}

} // namespace
