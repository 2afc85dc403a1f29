// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/announcement.h"

#include <gtest/gtest.h>

namespace {

using calendar::encodeDate;

// One row: the inputs, the exact sentence expected for them, and a name that SCOPED_TRACE prints
// with a failure.
struct Case
{
    const char* name;
    calculator::AgeInputs inputs;
    const char* spoken;
};

// The default lengths put the due date 280 days after the first day. signsWanted keeps the value
// AgeInputs gives it; the worked example further down expects signs from such inputs, so it
// depends on that default being on.
calculator::AgeInputs inputs(calendar::Date firstDay, calendar::Date today, int cycle = 28,
                             int luteal = 14)
{
    calculator::AgeInputs in;
    in.firstDay = firstDay;
    in.today = today;
    in.cycleDays = cycle;
    in.lutealDays = luteal;
    return in;
}

TEST(Announcement, ResultsReadInOrderSingleSpaced)
{
    // Conception is day 14 and the window runs 14 days either side of the due date. Its year is
    // spoken once when both ends share it and twice when they don't, as in the 2027 row. Ages
    // count from conception: 27 May is 73 days after 15 March, so 10 weeks 3 days. 25 January 2014
    // is day 316, one past the last counted day, and reads as 0 weeks. The 35/12 row moves the due
    // date by 7 + 2 days, to day 289, and leaves conception alone.
    const Case cases[] = {
        {"on conception day, window within one year",
         inputs(encodeDate(2013, 3, 1), encodeDate(2013, 3, 15)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 0 weeks"},
        {"one week one day", inputs(encodeDate(2013, 3, 1), encodeDate(2013, 3, 23)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 1 week 1 day"},
        {"weeks and days", inputs(encodeDate(2013, 3, 1), encodeDate(2013, 5, 27)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 10 weeks 3 days"},
        {"whole weeks", inputs(encodeDate(2013, 3, 1), encodeDate(2013, 3, 29)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 2 weeks"},
        {"before conception", inputs(encodeDate(2013, 3, 1), encodeDate(2013, 1, 1)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 0 weeks"},
        {"past the last shown age", inputs(encodeDate(2013, 3, 1), encodeDate(2014, 1, 25)),
         "Due date 6th December 2013, between 22nd November and 20th December 2013; conception "
         "15th March 2013; foetal age 0 weeks"},
        {"window across the new year", inputs(encodeDate(2027, 3, 18), encodeDate(2027, 3, 1)),
         "Due date 23rd December 2027, between 9th December 2027 and 6th January 2028; "
         "conception 1st April 2027; foetal age 0 weeks"},
        {"other cycle and luteal lengths",
         inputs(encodeDate(2013, 3, 1), encodeDate(2013, 3, 15), 35, 12),
         "Due date 15th December 2013, between 1st December and 29th December 2013; conception "
         "15th March 2013; foetal age 0 weeks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calculator::resultsAnnouncement(c.inputs), c.spoken);
    }
}

TEST(Announcement, DueDateAlone)
{
    EXPECT_EQ(calculator::dueDateAnnouncement(encodeDate(2027, 9, 23)),
              "Due date 23rd September 2027");
    // The lower end of the date picker's range.
    EXPECT_EQ(calculator::spokenDate(encodeDate(1601, 1, 1)), "1st January 1601");
}

TEST(Announcement, ResultLabelsSpokenFromTheValues)
{
    struct Row
    {
        const char* name;
        calculator::AgeInputs inputs;
        // The rows fill this by position, so they depend on the order of its members.
        calculator::SpokenResults spoken;
    };
    // Built outside the table because inputs() has no parameter for signsWanted. 1 May is 30 days
    // after conception on 1 April, hence 4 weeks 2 days.
    calculator::AgeInputs noSigns = inputs(encodeDate(2027, 3, 18), encodeDate(2027, 5, 1));
    noSigns.signsWanted = false;
    // The signs text is empty when signs aren't wanted. When the Chinese year is unknown, as for
    // 2050, the sign is still spoken and the year part is left out.
    const Row rows[] = {
        {"the worked example",
         inputs(encodeDate(2013, 3, 1), encodeDate(2013, 4, 27)),
         {"Due date: 6th December 2013", "Due window: between 22nd November and 20th December 2013",
          "Conception date: 15th March 2013", "Foetal age: 6 weeks 1 day", "Season: Summer",
          "Sign: Pisces; year: Yin Water Snake"}},
        {"window across the new year, no signs wanted",
         noSigns,
         {"Due date: 23rd December 2027",
          "Due window: between 9th December 2027 and 6th January 2028",
          "Conception date: 1st April 2027", "Foetal age: 4 weeks 2 days", "Season: Summer", ""}},
        {"no Chinese year known",
         inputs(encodeDate(2050, 3, 1), encodeDate(2050, 3, 1)),
         {"Due date: 6th December 2050", "Due window: between 22nd November and 20th December 2050",
          "Conception date: 15th March 2050", "Foetal age: 0 weeks", "Season: Summer",
          "Sign: Pisces"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const calculator::SpokenResults spoken =
            calculator::spokenResults(calculator::CalcAge(row.inputs));
        // EXPECT on separate members, so one wrong label doesn't hide the others.
        EXPECT_EQ(spoken.dueDate, row.spoken.dueDate);
        EXPECT_EQ(spoken.dueWindow, row.spoken.dueWindow);
        EXPECT_EQ(spoken.conception, row.spoken.conception);
        EXPECT_EQ(spoken.foetalAge, row.spoken.foetalAge);
        EXPECT_EQ(spoken.season, row.spoken.season);
        EXPECT_EQ(spoken.signs, row.spoken.signs);
    }
}

TEST(Announcement, GestationalAgesSpelledOut)
{
    struct Row
    {
        const char* text;
        const char* spoken;
    };
    // Weeks stand before the plus and days after it; a count of 1 takes the singular, and zero
    // days are still spoken. A bracket is judged by the length of time, not the wording: 28+0
    // equals "28 weeks" and is dropped, while 8+5 after "6 weeks" differs, so it stays and is
    // spelled out.
    const Row rows[] = {
        {"10+0", "10 weeks 0 days"},
        {"Early dating scan, 10+0 to 14+1", "Early dating scan, 10 weeks 0 days to 14 weeks 1 day"},
        {"1+1", "1 week 1 day"},
        // A bracket that says the words before it again is left out.
        {"8 weeks 5 days (8+5)", "8 weeks 5 days"},
        {"28 weeks (28+0)", "28 weeks"},
        {"0 weeks (0+0)", "0 weeks"},
        {"6 weeks (8+5)", "6 weeks (8 weeks 5 days)"},
        // Not ages: other numbers, sums and signs stay as they are.
        {"28 days", "28 days"},
        {"40+10", "40+10"},
        {"1234+5", "1234+5"},
        {"1.5+2", "1.5+2"},
        {"3+4+5", "3+4+5"},
        {"+3", "+3"},
        {"12+", "12+"},
        {"", ""},
        {"Due on this date", "Due on this date"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(calculator::spokenGestation(row.text), row.spoken);
    }
}

} // namespace
