// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Weeks pregnant as a midwife counts them, the trimester and the usual milestones. Everything
// is counted from the first day that the due date implies, 280 days before it, whatever the
// first day entered and the cycle and luteal lengths were.

#include "calculator/reference.h"
#include "calendar/civil.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calculator {

using calendar::Date;

inline constexpr calendar::Days kDueAfterCountStart = kGestationDays; // 40+0
inline constexpr std::int64_t kLastCountedDay = 42 * 7; // 42+0; later days are not numbered

// The first day of the count: D - 280 days.
constexpr Date countStartFor(Date dueDate) noexcept
{
    return dueDate - kDueAfterCountStart;
}

enum class Trimester
{
    Before, // before 0+0
    First,  // 0+0 to 13+6
    Second, // 14+0 to 27+6
    Third,  // 28+0 to 42+0
    Past,   // past 42+0: no trimester
};

// The weeks pregnant on one date.
struct GestationalAge
{
    std::int64_t days = 0; // days since the count's first day; negative before it

    bool beforeCount() const noexcept { return days < 0; }
    bool beyondCount() const noexcept { return days > kLastCountedDay; }
    std::int64_t weeks() const noexcept { return days / 7; }              // when counted
    int extraDays() const noexcept { return static_cast<int>(days % 7); } // [0, 6] when counted
};

GestationalAge gestationalAgeOn(Date dueDate, Date on) noexcept;

Trimester trimesterOf(GestationalAge age) noexcept;

// "12 weeks 3 days", "1 week 1 day", "0 weeks", "12 weeks"; before the count's first day and
// past 42+0 a sentence instead of a number.
std::string weeksText(GestationalAge age);

// "12+3"; empty before the count's first day and past 42+0.
std::string shortWeeksText(GestationalAge age);

// "First", "Second", "Third", "Before the first trimester", "None, past 42 weeks".
std::string_view trimesterText(Trimester trimester) noexcept;

// "219 days to go", "1 day to go", "Due on this date", "1 day past the due date".
std::string daysToGoText(Date dueDate, Date on);

struct Milestone
{
    std::string_view id;    // stable, for calendar identifiers
    std::string_view name;  // "Early dating scan"
    std::string_view weeks; // "10+0 to 14+1", "from 37+0"
    Date first;
    Date last; // == first for a single day
};

// The early dating scan, the mid-pregnancy scan, full term, the due date and 42+0, in that order.
std::array<Milestone, 5> milestones(Date dueDate) noexcept;

// The first days of the second (14+0) and third (28+0) trimesters, as trimesterOf draws them.
std::array<Milestone, 2> trimesterStarts(Date dueDate) noexcept;

// The milestones and the trimester starts together, by first day.
std::array<Milestone, 7> milestonesAndTrimesters(Date dueDate) noexcept;

// "10th May 2013 to 8th June 2013", or one date when first == last.
std::string plainDateRange(Date first, Date last);

} // namespace calculator
