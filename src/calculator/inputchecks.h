// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What the details and the take-away say about the inputs before any date: whether the dates
// lie within the calendar at all, whether the lengths are ones a parent can have, which inputs
// the dates come from, and whether the window's fields still hold them. The arithmetic itself
// takes any input; these only judge and word it.

#include "calculator/calcage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calculator {

// The calendar every date presented beside the window's own labels must lie in. The day after
// the last date must lie in it too: a calendar file's event ends on that day.
inline constexpr Date kFirstPresentable = calendar::encodeDate(1, 1, 1);
inline constexpr Date kLastPresentable = calendar::encodeDate(9999, 12, 30);

inline constexpr std::string_view kPastTheCalendar =
    "These inputs give dates past the calendar, which ends with the year 9999: there are no "
    "dates to show or take away.";

// True when the due-date field refuses the due date, or when a date the details or the
// take-away would give (first day, due window, the count's first day, conception date,
// milestones) falls outside kFirstPresentable to kLastPresentable.
bool pastTheCalendar(const AgeInputs& inputs) noexcept;

// The lengths a parent usually has. The cycle's range is wider than the spin buttons' (22 to
// 45), the luteal phase's is theirs.
inline constexpr std::int32_t kUsualCycleMin = 21;
inline constexpr std::int32_t kUsualCycleMax = 45;
inline constexpr std::int32_t kUsualLutealMin = 9;
inline constexpr std::int32_t kUsualLutealMax = 16;

bool usualLengths(std::int32_t cycleDays, std::int32_t lutealDays) noexcept;

// "A cycle of 20 days is outside the usual 21–45: check the lengths."; a luteal phase outside
// its range or not shorter than the cycle is named too, in the same sentence. Empty for usual
// lengths.
std::string lengthsWarning(std::int32_t cycleDays, std::int32_t lutealDays);

// What a screen reader hears after Go: resultsAnnouncement, then the lengths' warning if any.
std::string goAnnouncement(const AgeInputs& inputs);

// "Worked out from the first day of last period 1st March 2013, a cycle of 28 days and a
// luteal phase of 14 days."
std::string inputsSentence(const AgeInputs& inputs);

// What the window's fields hold now; a length is empty while its text is no integer.
struct FieldValues
{
    Date firstDay;
    std::optional<std::int32_t> cycleDays;
    std::optional<std::int32_t> lutealDays;
};

bool fieldsMatch(const AgeInputs& inputs, const FieldValues& fields) noexcept;

// Empty while the fields match; otherwise which fields differ now and what they hold: "The
// window's fields have changed since these dates were worked out: the first day is now 5th
// March 2013. Press Go for dates from them."
std::string fieldsChangedSentence(const AgeInputs& inputs, const FieldValues& fields);

} // namespace calculator
