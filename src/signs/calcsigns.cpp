// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "signs/calcsigns.h"

#include <array>
#include <cstddef>

namespace signs {
namespace {

struct ZodiacSign
{
    std::string_view name;
    unsigned firstMonth;
    unsigned firstDay;
    unsigned lastMonth;
    unsigned lastDay;
};

// Tried in this order; Capricorn wraps over the turn of the year.
constexpr std::array<ZodiacSign, 12> kZodiac = {{
    {"Aquarius", 1, 21, 2, 19},
    {"Pisces", 2, 20, 3, 20},
    {"Aries", 3, 21, 4, 20},
    {"Taurus", 4, 21, 5, 21},
    {"Gemini", 5, 22, 6, 21},
    {"Cancer", 6, 22, 7, 23},
    {"Leo", 7, 24, 8, 23},
    {"Virgo", 8, 24, 9, 23},
    {"Libra", 9, 24, 10, 23},
    {"Scorpio", 10, 24, 11, 22},
    {"Sagittarius", 11, 23, 12, 22},
    {"Capricorn", 12, 23, 1, 20},
}};

constexpr bool holds(const ZodiacSign& sign, unsigned month, unsigned day)
{
    return (month == sign.firstMonth && day >= sign.firstDay) ||
           (month == sign.lastMonth && day <= sign.lastDay);
}

constexpr std::array<unsigned, 12> kDaysInLeapYear = {31, 29, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};

// Every day of a leap year must fall into exactly one sign, or a date could go unsigned.
constexpr bool zodiacCoversEveryDayOnce()
{
    for (unsigned month = 1; month <= 12; ++month) {
        for (unsigned day = 1; day <= kDaysInLeapYear[month - 1]; ++day) {
            int hits = 0;
            for (const ZodiacSign& sign : kZodiac)
                hits += holds(sign, month, day) ? 1 : 0;
            if (hits != 1)
                return false;
        }
    }
    return true;
}
static_assert(zodiacCoversEveryDayOnce(), "the zodiac ranges must neither overlap nor leave gaps");

// Polarity and element by the last digit of the year, animal by the year mod 12.
constexpr std::array<std::string_view, 10> kStems = {
    "Yang Metal", "Yin Metal", "Yang Water", "Yin Water",  "Yang Wood",
    "Yin Wood",   "Yang Fire", "Yin Fire",   "Yang Earth", "Yin Earth",
};
constexpr std::array<std::string_view, 12> kAnimals = {
    "Monkey", "Rooster", "Dog",    "Pig",   "Rat",   "Ox",
    "Tiger",  "Rabbit",  "Dragon", "Snake", "Horse", "Goat",
};

struct CycleName
{
    std::array<char, 24> text{};
    std::size_t size = 0;
};

// The 60 names, indexed by year mod 60 (which fixes both the last digit and year mod 12).
constexpr std::array<CycleName, 60> makeCycleNames()
{
    std::array<CycleName, 60> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        CycleName& name = names[i];
        const auto append = [&name](std::string_view part) {
            for (const char c : part)
                name.text[name.size++] = c;
        };
        append(kStems[i % 10]);
        append(" ");
        append(kAnimals[i % 12]);
    }
    return names;
}
constexpr std::array<CycleName, 60> kCycleNames = makeCycleNames();

// New-year dates as day of the year: January d is d, February d is 31 + d.
constexpr std::uint8_t Jan(unsigned day)
{
    return static_cast<std::uint8_t>(day);
}
constexpr std::uint8_t Feb(unsigned day)
{
    return static_cast<std::uint8_t>(31 + day);
}

// One line per decade, from 1881 (1880 has no row) to 2043.
// clang-format off
constexpr std::array<std::uint8_t, kLastChineseYear - kFirstChineseYear + 1> kNewYear = {
    /* 1881 */          Jan(30), Feb(18), Feb(8),  Jan(28), Feb(15), Feb(4),  Jan(24), Feb(12), Jan(31),
    /* 1890 */ Jan(21), Feb(9),  Jan(30), Feb(17), Feb(6),  Jan(26), Feb(13), Feb(2),  Jan(22), Feb(10),
    /* 1900 */ Jan(31), Feb(19), Feb(8),  Jan(29), Feb(16), Feb(4),  Jan(25), Feb(13), Feb(2),  Jan(22),
    /* 1910 */ Feb(10), Jan(30), Feb(18), Feb(6),  Jan(26), Feb(14), Feb(3),  Jan(23), Feb(11), Feb(1),
    /* 1920 */ Feb(20), Feb(8),  Jan(28), Feb(16), Feb(5),  Jan(25), Feb(13), Feb(2),  Jan(23), Feb(10),
    /* 1930 */ Jan(30), Feb(17), Feb(6),  Jan(26), Feb(14), Feb(4),  Jan(24), Feb(11), Jan(31), Feb(19),
    /* 1940 */ Feb(8),  Jan(27), Feb(15), Feb(5),  Jan(25), Feb(13), Feb(2),  Jan(22), Feb(10), Jan(29),
    /* 1950 */ Feb(17), Feb(6),  Jan(27), Feb(14), Feb(3),  Jan(24), Feb(12), Jan(31), Feb(18), Feb(8),
    /* 1960 */ Jan(28), Feb(15), Feb(5),  Jan(25), Feb(13), Feb(2),  Jan(21), Feb(9),  Jan(30), Feb(17),
    /* 1970 */ Feb(6),  Jan(27), Feb(15), Feb(3),  Jan(23), Feb(11), Jan(31), Feb(18), Feb(7),  Jan(28),
    /* 1980 */ Feb(16), Feb(5),  Jan(25), Feb(13), Feb(2),  Feb(20), Feb(9),  Jan(29), Feb(17), Feb(6),
    /* 1990 */ Jan(27), Feb(15), Feb(4),  Jan(23), Feb(10), Jan(31), Feb(19), Feb(7),  Jan(28), Feb(16),
    /* 2000 */ Feb(5),  Jan(24), Feb(12), Feb(1),  Jan(22), Feb(9),  Jan(29), Feb(18), Feb(7),  Jan(26),
    /* 2010 */ Feb(14), Feb(3),  Jan(23), Feb(10), Jan(31), Feb(19), Feb(8),  Jan(28), Feb(16), Feb(5),
    /* 2020 */ Jan(25), Feb(12), Feb(1),  Jan(22), Feb(10), Jan(29), Feb(17), Feb(6),  Jan(26), Feb(13),
    /* 2030 */ Feb(3),  Jan(23), Feb(11), Jan(31), Feb(19), Feb(8),  Jan(28), Feb(15), Feb(4),  Jan(24),
    /* 2040 */ Feb(12), Feb(1),  Jan(22), Feb(10),
};
// clang-format on

// A missing entry would be zero-filled; every new year lies between 21 January and 20 February.
constexpr bool newYearsInRange()
{
    for (const std::uint8_t dayOfYear : kNewYear) {
        if (dayOfYear < Jan(21) || dayOfYear > Feb(20))
            return false;
    }
    return true;
}
static_assert(newYearsInRange(), "a new-year date is missing or out of range");

std::optional<std::size_t> tableIndex(std::int64_t year) noexcept
{
    if (year < kFirstChineseYear || year > kLastChineseYear)
        return std::nullopt;
    return static_cast<std::size_t>(year - kFirstChineseYear);
}

} // namespace

std::string_view chineseYearName(std::int64_t year) noexcept
{
    const std::int64_t index = ((year % 60) + 60) % 60; // [0, 59], also for negative years
    const CycleName& name = kCycleNames[static_cast<std::size_t>(index)];
    return {name.text.data(), name.size};
}

std::optional<MonthDay> chineseNewYear(std::int64_t year) noexcept
{
    const std::optional<std::size_t> index = tableIndex(year);
    if (!index)
        return std::nullopt;
    const unsigned dayOfYear = kNewYear[*index];
    if (dayOfYear > 31)
        return MonthDay{2, dayOfYear - 31};
    return MonthDay{1, dayOfYear};
}

Signs CalcSigns(calendar::Date date) noexcept
{
    const calendar::CivilDate civil = calendar::decodeDate(date);

    Signs result;
    for (const ZodiacSign& sign : kZodiac) {
        if (holds(sign, civil.month, civil.day)) {
            result.zodiac = sign.name;
            break;
        }
    }

    if (const std::optional<std::size_t> index = tableIndex(civil.year)) {
        // New years fall in January or February, so any later month is past it.
        const unsigned dayOfYear = civil.month <= 2 ? (civil.month - 1) * 31 + civil.day : 99;
        const bool beforeNewYear = dayOfYear < kNewYear[*index];
        result.chineseYear = chineseYearName(beforeNewYear ? civil.year - 1 : civil.year);
    }
    return result;
}

} // namespace signs
