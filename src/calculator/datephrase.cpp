// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/datephrase.h"

#include <array>

namespace calculator {
namespace {

// Supplies the English words for dates and joins them into phrases. datePhrase decodes a date,
// then puts the words from DaySuffix and MonthName between the day and year numbers; the season
// lookup works from a month alone. Months count from 1 while the tables start at index 0, so the
// lookups check the range and subtract one.
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// Southern hemisphere: December to February is summer.
constexpr std::array<std::string_view, 12> kSeasons = {
    "Summer", "Summer", "Autumn", "Autumn", "Autumn", "Winter",
    "Winter", "Winter", "Spring", "Spring", "Spring", "Summer",
};

} // namespace

std::string_view MonthName(std::uint16_t month) noexcept
{
    // Has to come before the lookup: for month 0 the unsigned subtraction would wrap to a huge
    // index.
    if (month < 1 || month > 12)
        return {};
    return kMonths[month - 1u];
}

std::string_view DaySuffix(std::uint16_t day) noexcept
{
    switch (day) {
    case 1:
    case 21:
    case 31:
        return "st";
    case 2:
    case 22:
        return "nd";
    case 3:
    case 23:
        return "rd";
    // 11, 12 and 13 land here and get "th", although they end in 1, 2 and 3.
    default:
        return "th";
    }
}

std::string_view SeasonName(std::uint16_t month, Hemisphere hemisphere) noexcept
{
    if (month < 1 || month > 12)
        return {};
    // The north's season is the south's of the month half a year away.
    const unsigned shift = hemisphere == Hemisphere::Northern ? 6u : 0u;
    // January in the north is (0 + 6) % 12 = 6, "Winter"; July is (6 + 6) % 12 = 0, "Summer",
    // where the remainder keeps the index inside the table.
    return kSeasons[(month - 1u + shift) % 12u]; // [0, 11]
}

std::string_view hemisphereName(Hemisphere hemisphere) noexcept
{
    return hemisphere == Hemisphere::Northern ? "northern hemisphere" : "southern hemisphere";
}

std::string datePhrase(calendar::Date date, DateSpacing spacing)
{
    const std::string_view gap = spacing == DateSpacing::Window ? "  " : " ";
    const calendar::CivilDate civil = calendar::decodeDate(date);
    std::string phrase = std::to_string(civil.day);
    phrase += DaySuffix(static_cast<std::uint16_t>(civil.day));
    phrase += gap;
    phrase += MonthName(static_cast<std::uint16_t>(civil.month));
    phrase += gap;
    phrase += std::to_string(civil.year);
    return phrase;
}

} // namespace calculator
