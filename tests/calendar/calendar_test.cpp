// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calendar/civil.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

using calendar::CivilDate;
using calendar::Date;
using calendar::Days;
using calendar::decodeDate;
using calendar::encodeDate;

// Checks the conversions between day numbers, counted from 1 January 1970, and year, month and
// day, in both directions. Near the epoch std::chrono serves as the reference. Beyond its years
// the tests use a separate successor function, fixed anchor dates and the constant length of 400
// years. The helpers here apply the leap year and month rules directly and must not call the
// conversions, or an error could confirm itself.
Date dateOfDay(std::int64_t n)
{
    return Date{Days{n}};
}

bool isLeap(std::int64_t year)
{
    // Holds for negative years too, since the remainder of an exact multiple is zero whatever the
    // sign; year 0 counts as a leap year.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned daysInMonth(std::int64_t year, unsigned month)
{
    constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// The day after `c` by the calendar's rules, built without the conversions under test.
CivilDate successor(CivilDate c)
{
    if (c.day < daysInMonth(c.year, c.month))
        return {c.year, c.month, c.day + 1};
    if (c.month < 12)
        return {c.year, c.month + 1, 1};
    return {c.year + 1, 1, 1};
}

std::string show(const CivilDate& c)
{
    return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

// std::chrono is defined for years -32767..32767, about +-11.9 million days around 1970.
TEST(Calendar, AgreesWithChronoOverAMillionDaysEitherSide)
{
    constexpr std::int64_t kSpan = 1'000'000;
    for (std::int64_t n = -kSpan; n <= kSpan; ++n) {
        const Date date = dateOfDay(n);
        const std::chrono::year_month_day ymd{date};
        const CivilDate civil = decodeDate(date);
        const CivilDate expected{int{ymd.year()}, unsigned{ymd.month()}, unsigned{ymd.day()}};
        // Checks decoding against chrono and encoding by the round trip. The first mismatch ends
        // the test, since one error could otherwise report up to two million days.
        if (civil != expected || encodeDate(civil) != date) {
            ADD_FAILURE() << "day " << n << ": decoded " << show(civil) << ", chrono "
                          << show(expected);
            return;
        }
    }
}

TEST(Calendar, AgreesWithChronoAtTheEndsOfItsRange)
{
    for (const int year : {-32767, -32766, -4713, -1, 0, 1, 1582, 1600, 1601, 9999, 10000, 32767}) {
        for (const unsigned month : {1u, 2u, 3u, 12u}) {
            // Chrono's "last" finds the month's final day, so February gives 28 or 29 without help
            // from isLeap.
            const std::chrono::year_month_day last{std::chrono::year{year} /
                                                   std::chrono::month{month} / std::chrono::last};
            for (const std::chrono::year_month_day ymd :
                 {std::chrono::year_month_day{last.year(), last.month(), std::chrono::day{1}},
                  std::chrono::year_month_day{last}}) {
                SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month) + "-" +
                             std::to_string(unsigned{ymd.day()}));
                const Date date{std::chrono::sys_days{ymd}};
                // Uses the overload taking three numbers, where the test above passes a CivilDate.
                EXPECT_EQ(encodeDate(year, month, unsigned{ymd.day()}), date);
                // The extra parentheses keep the macro from splitting the braced value at its
                // commas.
                EXPECT_EQ(decodeDate(date), (CivilDate{year, month, unsigned{ymd.day()}}));
            }
        }
    }
}

// Far outside std::chrono's years: each stretch must step day by day through the calendar and
// round-trip, so an off-by-one anywhere in the era arithmetic shows.
TEST(Calendar, FarDaysStepThroughTheCalendarAndRoundTrip)
{
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    // Most stretches begin 500 days before a point of interest, so their 1001 days run across it.
    // The one from 4294967061 to 4294968061 crosses 2^32 = 4294967296, and its negative partner
    // crosses -2^32, where a day number cut to 32 bits would go wrong. The stretch from -500
    // crosses the epoch.
    const std::array<std::int64_t, 12> starts = {-kFar - 500,
                                                 -kFar / 3,
                                                 -12'000'000 - 500,
                                                 -146097 * 1000 - 500,
                                                 -4'294'967'029 - 500,
                                                 4'294'967'561 - 500,
                                                 12'000'000 - 500,
                                                 146097 * 1000 - 500,
                                                 kFar / 7,
                                                 kFar - 500,
                                                 -500,
                                                 (std::int64_t{1} << 60) - 500};
    for (const std::int64_t start : starts) {
        SCOPED_TRACE("stretch from day " + std::to_string(start));
        // The first expected date comes from the code under test, so comparing it proves nothing
        // by itself; the check gains force from the second day on. A whole stretch shifted evenly
        // could still pass, which is what the fixed anchors below are for.
        CivilDate expected = decodeDate(dateOfDay(start));
        for (std::int64_t n = start; n <= start + 1000; ++n) {
            const CivilDate civil = decodeDate(dateOfDay(n));
            ASSERT_EQ(civil, expected) << "day " << n << " decoded as " << show(civil);
            ASSERT_EQ(encodeDate(civil), dateOfDay(n)) << "day " << n;
            // The month is checked before successor uses it to index the table of month lengths.
            ASSERT_GE(civil.month, 1u);
            ASSERT_LE(civil.month, 12u);
            expected = successor(civil);
        }
    }
}

// Fixed points worked out independently (400-year periods of 146097 days).
TEST(Calendar, FarAnchors)
{
    struct Row
    {
        const char* name;
        std::int64_t dayNumber;
        CivilDate civil;
    };
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    // Neighbouring rows confirm each other: year 0 starts 366 days before year 1, being a leap
    // year, and year -1 starts 365 days before year 0.
    const std::array<Row, 9> rows = {{
        {"epoch", 0, {1970, 1, 1}},
        {"9 August 2015", 16656, {2015, 8, 9}},
        {"year 1", -719162, {1, 1, 1}},
        {"year 0", -719528, {0, 1, 1}},
        {"year -1", -719893, {-1, 1, 1}},
        {"year 1000000", 364522972, {1000000, 1, 1}},
        {"year -1000000", -365962028, {-1000000, 1, 1}},
        {"plus 2^40 days", kFar, {3010362559, 12, 15}},
        {"minus 2^40 days", -kFar, {-3010358620, 1, 18}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeDate(dateOfDay(row.dayNumber)), row.civil);
        EXPECT_EQ(encodeDate(row.civil), dateOfDay(row.dayNumber));
    }
}

TEST(Calendar, FourHundredYearsAreAlways146097Days)
{
    for (const std::int64_t year : {-3'000'000'000LL, -11'757'208LL, -1LL, 0LL, 1601LL, 2013LL,
                                    11'761'234LL, 3'000'000'000LL}) {
        for (const unsigned month : {1u, 2u, 3u, 12u}) {
            SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
            // 400 years hold 97 leap days: 400 * 365 + 97 = 146097.
            EXPECT_EQ(encodeDate(year + 400, month, 1) - encodeDate(year, month, 1), Days{146097});
            // The span from a month to the same month a year later contains 29 February of the
            // first year when it starts in January or February, and of the next year when it
            // starts later. From December of year -1 it includes the leap day of year 0, so 366
            // days.
            EXPECT_EQ(encodeDate(year + 1, month, 1) - encodeDate(year, month, 1),
                      Days{isLeap(month <= 2 ? year : year + 1) ? 366 : 365});
        }
    }
}

} // namespace
