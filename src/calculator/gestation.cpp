// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/gestation.h"

#include "calculator/datephrase.h"

#include <algorithm>

namespace calculator {
namespace {

using calendar::Days;

// Turns a due date into weeks pregnant, a trimester, milestones and the wording for them. Ages are
// measured from the count's first day, which countStartFor derives from the due date alone:
// gestationalAgeOn gives a signed day count, and trimesterOf, weeksText and shortWeeksText
// classify or format it. trimesterStarts uses the same two limits as trimesterOf, so the dates
// listed and the trimester shown change on the same day. No state is kept between calls.
constexpr std::int64_t kSecondTrimester = 14 * 7; // 14+0
constexpr std::int64_t kThirdTrimester = 28 * 7;  // 28+0

// Day 0 is countStart itself, so 20+6 lies 20 * 7 + 6 = 146 days after it.
constexpr Date weekDay(Date countStart, int weeks, int days) noexcept
{
    return countStart + Days{weeks * 7 + days};
}

std::string countText(std::int64_t n, std::string_view one, std::string_view many)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += n == 1 ? one : many;
    return text;
}

} // namespace

GestationalAge gestationalAgeOn(Date dueDate, Date on) noexcept
{
    return GestationalAge{(on - countStartFor(dueDate)).count()};
}

// The limits are tested in ascending order, and each test relies on the earlier ones having
// failed. Day 97 (13+6) is First, day 98 Second and day 196 Third; day 294 (42+0) is still Third,
// because beyondCount starts at day 295.
Trimester trimesterOf(GestationalAge age) noexcept
{
    if (age.beforeCount())
        return Trimester::Before;
    if (age.days < kSecondTrimester)
        return Trimester::First;
    if (age.days < kThirdTrimester)
        return Trimester::Second;
    if (age.beyondCount())
        return Trimester::Past;
    return Trimester::Third;
}

std::string weeksText(GestationalAge age)
{
    // Must come before the split into weeks and days: division truncates towards zero, so an age
    // of -3 would read as 0 weeks with -3 days left over.
    if (age.beforeCount())
        return "Before the first day of the count";
    if (age.beyondCount())
        return "More than 42 weeks";
    std::string text = countText(age.weeks(), "week", "weeks");
    if (age.extraDays() > 0)
        text += ' ' + countText(age.extraDays(), "day", "days");
    return text;
}

std::string shortWeeksText(GestationalAge age)
{
    if (age.beforeCount() || age.beyondCount())
        return {};
    return std::to_string(age.weeks()) + '+' + std::to_string(age.extraDays());
}

std::string_view trimesterText(Trimester trimester) noexcept
{
    switch (trimester) {
    case Trimester::Before:
        return "Before the first trimester";
    case Trimester::First:
        return "First";
    case Trimester::Second:
        return "Second";
    case Trimester::Third:
        return "Third";
    case Trimester::Past:
        return "None, past 42 weeks";
    }
    return {};
}

std::string daysToGoText(Date dueDate, Date on)
{
    const std::int64_t toGo = (dueDate - on).count();
    if (toGo > 0)
        return countText(toGo, "day", "days") + " to go";
    // Negated so that countText gets a positive number and its singular test works: one day late,
    // toGo is -1 and the text says "1 day".
    if (toGo < 0)
        return countText(-toGo, "day", "days") + " past the due date";
    return "Due on this date";
}

std::array<Milestone, 5> milestones(Date dueDate) noexcept
{
    const Date start = countStartFor(dueDate);
    return {{
        {"early-scan", "Early dating scan", "10+0 to 14+1", weekDay(start, 10, 0),
         weekDay(start, 14, 1)},
        {"mid-scan", "Mid-pregnancy scan", "18+0 to 20+6", weekDay(start, 18, 0),
         weekDay(start, 20, 6)},
        {"full-term", "Full term", "from 37+0", weekDay(start, 37, 0), weekDay(start, 37, 0)},
        {"due-date", "Due date", "40+0", dueDate, dueDate},
        {"42-weeks", "42 weeks", "42+0", weekDay(start, 42, 0), weekDay(start, 42, 0)},
    }};
}

std::array<Milestone, 2> trimesterStarts(Date dueDate) noexcept
{
    const Date start = countStartFor(dueDate);
    const Date second = start + Days{kSecondTrimester};
    const Date third = start + Days{kThirdTrimester};
    return {{
        {"second-trimester", "Second trimester starts", "14+0", second, second},
        {"third-trimester", "Third trimester starts", "28+0", third, third},
    }};
}

std::array<Milestone, 7> milestonesAndTrimesters(Date dueDate) noexcept
{
    const std::array<Milestone, 5> events = milestones(dueDate);
    const std::array<Milestone, 2> starts = trimesterStarts(dueDate);
    // std::merge needs both lists sorted by first day already, so new rows must keep that order.
    // Offsets 70, 126, 259, 280, 294 and 98, 196 become 70, 98, 126, 196, 259, 280, 294. The size
    // must stay the sum of the two lists, since the merge writes without a bounds check.
    std::array<Milestone, 7> all{};
    // A stable merge: a trimester start follows a milestone that begins on the same day.
    std::merge(events.begin(), events.end(), starts.begin(), starts.end(), all.begin(),
               [](const Milestone& a, const Milestone& b) { return a.first < b.first; });
    return all;
}

std::string plainDateRange(Date first, Date last)
{
    if (first == last)
        return datePhrase(first, DateSpacing::Plain);
    return datePhrase(first, DateSpacing::Plain) + " to " + datePhrase(last, DateSpacing::Plain);
}

} // namespace calculator
