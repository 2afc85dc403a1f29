// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Whole-day Gregorian dates with a 64-bit day count.
//
// std::chrono::year holds only -32767..32767, but a due date computed from extreme cycle or
// luteal lengths can lie millions of years away and its text is still shown. These conversions
// follow the proleptic Gregorian calendar for every day a 64-bit count can name within
// +-2^61 days, and agree with std::chrono wherever both are defined.

#include <chrono>
#include <cstdint>

namespace calendar {

// One day; sys_days counts from 1 January 1970.
using Date = std::chrono::sys_days;
using Days = std::chrono::days;

static_assert(sizeof(Days::rep) >= 8, "day counts must not overflow for 32-bit offsets");

struct CivilDate
{
    std::int64_t year = 1970;
    unsigned month = 1; // [1, 12]
    unsigned day = 1;   // [1, 31]

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 to year/month/day (after H. Hinnant's civil_from_days).
constexpr CivilDate decodeDate(Date date) noexcept
{
    const std::int64_t z = date.time_since_epoch().count() + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint64_t>(z - era * 146097);                   // [0, 146096]
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::uint64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);              // [1, 31]
    const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);                 // [1, 12]
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
    return {y, m, d};
}

// Year/month/day to days since 1970-01-01 (after H. Hinnant's days_from_civil).
// month must be in [1, 12] and day in [1, 31]; the day is not checked against the month.
constexpr Date encodeDate(std::int64_t year, unsigned month, unsigned day) noexcept
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<std::uint64_t>(y - era * 400);      // [0, 399]
    const std::uint64_t mp = month > 2 ? month - 3 : month + 9;      // [0, 11]
    const std::uint64_t doy = (153 * mp + 2) / 5 + day - 1;          // [0, 365]
    const std::uint64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy; // [0, 146096]
    return Date{Days{era * 146097 + static_cast<std::int64_t>(doe) - 719468}};
}

constexpr Date encodeDate(const CivilDate& civil) noexcept
{
    return encodeDate(civil.year, civil.month, civil.day);
}

static_assert(encodeDate(2015, 8, 9) == Date{Days{16656}}, "anchor: 9 August 2015");
static_assert(decodeDate(Date{Days{16656}}) == CivilDate{2015, 8, 9}, "anchor: 9 August 2015");
static_assert(decodeDate(Date{Days{0}}) == CivilDate{1970, 1, 1}, "anchor: the epoch");

} // namespace calendar
