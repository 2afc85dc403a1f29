// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The gestation arithmetic and every result text the window shows. No window, no clock:
// the caller passes today's date and applies the texts to its controls in the order given.

#include "calendar/civil.h"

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

// The reference values of CycleDays and LutealDays, also what the edits start with.
inline constexpr std::int32_t kDefaultCycleDays = 28;
inline constexpr std::int32_t kDefaultLutealDays = 14;

struct AgeInputs
{
    Date firstDay;                                // F, the first day of the last period
    std::int32_t cycleDays = kDefaultCycleDays;   // CycleDays, used unchanged
    std::int32_t lutealDays = kDefaultLutealDays; // LutealDays, used unchanged
    Date today;                                   // T, the local calendar date
    bool signsWanted = true;                      // PnlZodiac is visible
};

// Every result of one calculation, in the order the window writes them.
struct AgeResult
{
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

// The calculation. Never fails: every date a signed 32-bit parameter can reach is phrased.
// Every text is computed even when dueDate lies outside the picker range. firstDay and today
// may be any dates within 2^60 days of 1970.
AgeResult CalcAge(const AgeInputs& inputs);

// The due window reaches this far either side of the due date.
inline constexpr calendar::Days kDueWindowHalf{14};

// F + 14.
Date conceptionDate(Date firstDay) noexcept;

// Days from conception to today, [0, 315]; 0 before conception and past 315 days, as shown.
std::int64_t foetalAgeDays(Date conception, Date today) noexcept;

// D = F + 280 + (cycle - 28) - (luteal - 14), in 64 bits.
Date dueDateFor(Date firstDay, std::int32_t cycleDays, std::int32_t lutealDays) noexcept;

// The first-day rule: dueDateFor solved for F.
Date firstDayFor(Date dueDate, std::int32_t cycleDays, std::int32_t lutealDays) noexcept;

} // namespace calculator
