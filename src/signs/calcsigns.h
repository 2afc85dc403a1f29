// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Western zodiac sign and Chinese year sign of a date, from fixed tables.

#include "calendar/civil.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace signs {

struct Signs
{
    std::string_view zodiac;                     // ZodiacText: never empty
    std::optional<std::string_view> chineseYear; // ChineseYearText: only for 1881..2043
};

// The Gregorian years whose Chinese new-year date is known; other years get no Chinese sign.
inline constexpr std::int64_t kFirstChineseYear = 1881;
inline constexpr std::int64_t kLastChineseYear = 2043;

struct MonthDay
{
    unsigned month = 1; // 1 or 2 for a new-year date
    unsigned day = 1;

    friend bool operator==(const MonthDay&, const MonthDay&) = default;
};

// Both texts point into static storage and stay valid for the program's life.
Signs CalcSigns(calendar::Date date) noexcept;

// Name of the Chinese year that begins in Gregorian year `year`, e.g. 1984 "Yang Wood Rat".
// Defined for every year: the names repeat every 60 years.
std::string_view chineseYearName(std::int64_t year) noexcept;

// The Chinese new-year date within `year`; empty outside kFirstChineseYear..kLastChineseYear.
std::optional<MonthDay> chineseNewYear(std::int64_t year) noexcept;

} // namespace signs
