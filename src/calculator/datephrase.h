// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The words of an English date phrase, "6th  December  2013".

#include "calendar/civil.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace calculator {

// English month name for 1..12; empty for any other number.
std::string_view MonthName(std::uint16_t month) noexcept;

// Ordinal suffix of a day of the month: "st", "nd", "rd" or "th" (also outside 1..31).
std::string_view DaySuffix(std::uint16_t day) noexcept;

// Whose seasons are counted. The design counts the southern hemisphere's.
enum class Hemisphere
{
    Southern, // December to February is summer
    Northern, // December to February is winter
};

// Season of a month 1..12 in the hemisphere, by whole months; empty for any other number.
std::string_view SeasonName(std::uint16_t month,
                            Hemisphere hemisphere = Hemisphere::Southern) noexcept;

// "southern hemisphere" or "northern hemisphere".
std::string_view hemisphereName(Hemisphere hemisphere) noexcept;

// How far apart the parts of a date phrase stand: the window's captions set them two spaces
// apart, running text (details, copied and printed text, calendar files, what a screen reader
// hears) one.
enum class DateSpacing
{
    Window, // "6th  December  2013"
    Plain,  // "6th December 2013"
};

// Day, suffix, month name, year, spaced as asked (negative years keep their sign).
std::string datePhrase(calendar::Date date, DateSpacing spacing = DateSpacing::Window);

} // namespace calculator
