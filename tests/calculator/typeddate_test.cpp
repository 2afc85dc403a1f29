// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/calcage.h"
#include "calculator/typeddate.h"

#include <gtest/gtest.h>

namespace {

// Checks the sentence that explains why a typed year, month and day cannot be accepted, with an
// empty sentence for a date that can. Each row passes the three numbers with the picker's lowest
// and highest dates, and compares the whole text.
TEST(TypedDateProblem, SaysWhyATypedDateIsNone)
{
    struct Case
    {
        const char* name;
        std::int64_t year;
        int month;
        int day;
        const char* expected;
    };
    // A date must exist before its range matters: 29 February 1900 gets the leap year sentence
    // although 1900 also lies before 1601, while 31 December 1600 is a real date and gets the
    // range sentence. The year is named only where it decides: 29 February 2027 mentions it, 30
    // February does not, since no year has that day.
    const Case cases[] = {
        {"a date", 2027, 3, 15, ""},
        {"leap day of a leap year", 2028, 2, 29, ""},
        {"leap day of a century divisible by 400", 2000, 2, 29, ""},
        {"the first day of the range", 1601, 1, 1, ""},
        {"the last day of the range", 9999, 12, 31, ""},
        {"leap day of a common year", 2027, 2, 29,
         "There is no 29 February 2027: 2027 is not a leap year."},
        {"leap day of a century", 1900, 2, 29,
         "There is no 29 February 1900: 1900 is not a leap year."},
        {"30 February", 2028, 2, 30, "There is no 30 February: February has 28 or 29 days."},
        {"31 April", 2027, 4, 31, "There is no 31 April: April has 30 days."},
        {"31 September", 2027, 9, 31, "There is no 31 September: September has 30 days."},
        {"day 0", 2027, 1, 0, "No month has a day 0."},
        {"day 32", 2027, 1, 32, "No month has a day 32."},
        {"month 0", 2027, 0, 15, "There is no month 0: months run from 1 to 12."},
        {"month 13", 2027, 13, 15, "There is no month 13: months run from 1 to 12."},
        {"the day before the range", 1600, 12, 31, "The earliest date here is 1 January 1601."},
        {"year 0", 0, 3, 15, "The earliest date here is 1 January 1601."},
        {"the day after the range", 10000, 1, 1, "The latest date here is 31 December 9999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calculator::typedDateProblem(c.year, c.month, c.day, calculator::kPickerMin,
                                               calculator::kPickerMax),
                  c.expected);
    }
}

} // namespace
