// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/typeddate.h"

#include "calculator/datephrase.h"

namespace calculator {
namespace {

// Explains in one sentence why a typed day, month and year cannot be taken, or gives an empty
// string when they can. typedDateProblem stops at the first fault, and the order matters: a valid
// month is needed to look up its length and name, and a valid day to encode the date for the range
// check.
std::string monthName(int month)
{
    return std::string(MonthName(static_cast<std::uint16_t>(month)));
}

// "1 January 1601"
std::string plainDate(calendar::Date date)
{
    const calendar::CivilDate civil = calendar::decodeDate(date);
    return std::to_string(civil.day) + ' ' + monthName(static_cast<int>(civil.month)) + ' ' +
           std::to_string(civil.year);
}

// [28, 31]
int monthLength(std::int64_t year, int month)
{
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1 to 12, as it indexes the table directly.
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

} // namespace

std::string typedDateProblem(std::int64_t year, int month, int day, calendar::Date earliest,
                             calendar::Date latest)
{
    if (month < 1 || month > 12)
        return "There is no month " + std::to_string(month) + ": months run from 1 to 12.";
    if (day < 1 || day > 31)
        return "No month has a day " + std::to_string(day) + '.';
    if (const int length = monthLength(year, month); day > length) {
        const std::string name = monthName(month);
        // Day 29 gets here only in a year that is not a leap year, so the sentence can say so.
        // Days 30 and 31 take the next one, which holds for every year.
        if (month == 2 && day == 29)
            return "There is no 29 February " + std::to_string(year) + ": " + std::to_string(year) +
                   " is not a leap year.";
        if (month == 2)
            return "There is no " + std::to_string(day) + " February: February has 28 or 29 days.";
        return "There is no " + std::to_string(day) + ' ' + name + ": " + name + " has " +
               std::to_string(length) + " days.";
    }
    // Encoded only once the day is known to fit its month: encodeDate does not check that, and 31
    // April would come out as 1 May.
    const calendar::Date date =
        calendar::encodeDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    if (date < earliest)
        return "The earliest date here is " + plainDate(earliest) + '.';
    if (date > latest)
        return "The latest date here is " + plainDate(latest) + '.';
    return {};
}

std::string_view unreadableYearProblem() noexcept
{
    return "Type the year with four digits, or its last two.";
}

} // namespace calculator
