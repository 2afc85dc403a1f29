// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The reference pregnancy every rule is measured against, each figure in one place.

#include "calendar/civil.h"

#include <cstdint>

namespace calculator {

// The reference cycle: 28 days, ovulation and conception 14 days before its end. Also what the
// edits start with.
inline constexpr std::int32_t kDefaultCycleDays = 28;
inline constexpr std::int32_t kDefaultLutealDays = 14;

// From the first day of the last period to the due date in the reference cycle: 40+0.
inline constexpr calendar::Days kGestationDays{280};

// Conception after the first day in the reference cycle, and so also day 0 of an embryo.
inline constexpr calendar::Days kConceptionDay{kDefaultCycleDays - kDefaultLutealDays};

// The due window: this many days either side of the due date.
inline constexpr calendar::Days kDueWindowHalf{14};

} // namespace calculator
