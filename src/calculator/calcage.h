// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The gestation arithmetic and every result text the window shows. No window, no clock:
// the caller passes today's date and applies the texts to its controls in the order given.

#include "calculator/datephrase.h"
#include "calculator/reference.h"
#include "calendar/civil.h"
#include "signs/calcsigns.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calculator {

using calendar::Date;

// The dates the window's pickers hold; a due date or first day outside them is refused with
// "Failed to set calendar date or time".
inline constexpr Date kPickerMin = calendar::encodeDate(1601, 1, 1);
inline constexpr Date kPickerMax = calendar::encodeDate(9999, 12, 31);

constexpr bool inPickerRange(Date date) noexcept
{
    return kPickerMin <= date && date <= kPickerMax;
}

// Texts that Clear puts back into the result captions.
inline constexpr std::string_view kClearDueDate = "Due Date:  ";
inline constexpr std::string_view kClearConception = "Conception Date:  ";
inline constexpr std::string_view kClearSign = "Sign:";
inline constexpr std::string_view kClearFoetal = "Foetal Age:  ";
// LblDue1, LblDue2 and LblSeason are cleared to empty.

struct AgeInputs
{
    Date firstDay;                                // F, the first day of the last period
    std::int32_t cycleDays = kDefaultCycleDays;   // CycleDays, used unchanged
    std::int32_t lutealDays = kDefaultLutealDays; // LutealDays, used unchanged
    Date today;                                   // T, the local calendar date
    bool signsWanted = true;                      // PnlZodiac is visible
    Hemisphere hemisphere = Hemisphere::Southern; // whose seasons
};

// Every result of one calculation: the values, and the texts the window writes, in the order
// it writes them. Whatever is not a caption (details, copied and printed text, calendar files,
// what a screen reader hears) is built from the values.
struct AgeResult
{
    Date dueWindowFirst;               // D - 14
    Date dueWindowLast;                // D + 14
    Date conceptionDate;               // F + 14
    std::int64_t foetalAgeDays = 0;    // [0, kMaxFoetalAgeDays]; 0 before conception and past it
    std::string_view season;           // of the due date, in the inputs' hemisphere
    std::optional<signs::Signs> signs; // of the first day; empty when not wanted

    std::string dueDateText;    // LblDueDate, "Due Date:  6th  December  2013"
    Date dueDate;               // D, for DateTimePickerRD; may lie outside the picker range
    std::string seasonText;     // LblSeason
    std::string due1Text;       // LblDue1, "(Between the 22nd  November  2013"
    std::string due2Text;       // LblDue2, "and the 20th  December  2013)"
    std::string conceptionText; // LblConceptionDate
    std::string foetalText;     // LblFoetal
    std::optional<std::string> signLine; // PnlZodiac caption; empty optional when not wanted

    // False when DateTimePickerRD must refuse dueDate: the window then stops after dueDateText.
    bool dueDateInPickerRange() const noexcept { return inPickerRange(dueDate); }
};

// Beyond this many days from conception the foetal age shows as 0.
inline constexpr std::int64_t kMaxFoetalAgeDays = 315;

// The foetal age in running text: "0", "1 day", "5 days", "1 week", "6 weeks, 5 days".
std::string foetalAgeWords(std::int64_t days);

// The foetal age on `on` in words that stand alone: "6 weeks, 5 days since conception". Before
// the conception date and past kMaxFoetalAgeDays, where the window shows 0, it says which.
std::string foetalAgeOnText(Date conceptionDate, Date on);

// The calculation. Never fails: every date a signed 32-bit parameter can reach is phrased.
// Every text is computed even when dueDate lies outside the picker range. firstDay and today
// may be any dates within 2^60 days of 1970.
AgeResult CalcAge(const AgeInputs& inputs);

// D = F + 280 + (cycle - 28) - (luteal - 14), in 64 bits.
Date dueDateFor(Date firstDay, std::int32_t cycleDays, std::int32_t lutealDays) noexcept;

// The first-day rule: dueDateFor solved for F.
Date firstDayFor(Date dueDate, std::int32_t cycleDays, std::int32_t lutealDays) noexcept;

} // namespace calculator
