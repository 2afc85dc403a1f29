// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Why a date typed into a date field is not one the field can take, in a sentence a person
// reads or hears; the field itself keeps the date it had.

#include "calendar/civil.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace calculator {

// Empty when day, month and year, as typed, make a date from `earliest` to `latest`;
// otherwise the first fault found: the month, the day (against its month and year), the range.
// "There is no 29 February 2027: 2027 is not a leap year."
std::string typedDateProblem(std::int64_t year, int month, int day, calendar::Date earliest,
                             calendar::Date latest);

// The sentence for a year typed with a number of digits the field cannot read (1 or 3).
std::string_view unreadableYearProblem() noexcept;

} // namespace calculator
