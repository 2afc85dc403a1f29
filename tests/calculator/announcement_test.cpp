// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/announcement.h"

#include <gtest/gtest.h>

namespace {

using calendar::encodeDate;

struct Case
{
    const char* name;
    calculator::AgeInputs inputs;
    const char* spoken;
};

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
    EXPECT_EQ(calculator::spokenDate(encodeDate(1601, 1, 1)), "1st January 1601");
}

} // namespace
