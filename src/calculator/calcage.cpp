// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/calcage.h"

#include "calculator/datephrase.h"
#include "signs/calcsigns.h"

#include <string>
#include <utility>

namespace calculator {
namespace {

using calendar::Days;

// The shift of D from F; int32 parameters put it within [-2^32, 2^32], so no overflow in 64 bits.
constexpr Days dueOffset(std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    // A longer cycle moves the due date later, a longer luteal phase moves it earlier: a cycle of
    // 30 and a luteal phase of 12 give 280 + 2 - (-2) = 284 days. Both are widened before the
    // subtraction, which could overflow in 32 bits.
    return kGestationDays + Days{(std::int64_t{cycleDays} - kDefaultCycleDays) -
                                 (std::int64_t{lutealDays} - kDefaultLutealDays)};
}

// Days from conception to today; 0 before or on the conception date and past the cut.
std::int64_t foetalAgeDays(Date conception, Date today) noexcept
{
    if (today < conception)
        return 0;
    const std::int64_t age = (today - conception).count();
    // Day 315 itself still counts; day 316 gives 0.
    return age > kMaxFoetalAgeDays ? 0 : age; // [0, 315]
}

// The spacing is deliberate: "1 week" but "2  weeks", "1  day", " , 1 day", " ,  2 days".
std::string foetalAgeText(std::int64_t age)
{
    std::string text(kClearFoetal);
    // Below a week only the days are written. Zero gets no unit, so the text then ends in "0 "
    // with its trailing space.
    if (age < 7) {
        text += std::to_string(age);
        text += ' ';
        if (age == 1)
            text += " day";
        else if (age > 1)
            text += " days";
        return text;
    }

    // 47 days are 6 weeks and 5 days and come out as "6  weeks ,  5 days"; 49 days have no rest
    // and end after the weeks.
    const std::int64_t weeks = age / 7;
    const std::int64_t rest = age % 7;
    text += std::to_string(weeks);
    text += ' ';
    text += weeks == 1 ? "week" : " weeks";
    if (rest == 1) {
        text += " , 1 day";
    } else if (rest > 1) {
        text += " ,  ";
        text += std::to_string(rest);
        text += " days";
    }
    return text;
}

} // namespace

Date dueDateFor(Date firstDay, std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return firstDay + dueOffset(cycleDays, lutealDays);
}

// Subtracts the very offset that dueDateFor adds, so with the same two lengths each undoes the
// other exactly.
Date firstDayFor(Date dueDate, std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return dueDate - dueOffset(cycleDays, lutealDays);
}

// Zero is a bare "0" without a unit, so a caller that needs a full phrase has to handle it first,
// as foetalAgeOnText does.
std::string foetalAgeWords(std::int64_t days)
{
    const auto count = [](std::int64_t n, std::string_view one, std::string_view many) {
        return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
    };
    if (days == 0)
        return "0";
    if (days < 7)
        return count(days, "day", "days");
    std::string text = count(days / 7, "week", "weeks");
    if (days % 7 != 0)
        text += ", " + count(days % 7, "day", "days");
    return text;
}

std::string foetalAgeOnText(Date conceptionDate, Date on)
{
    static_assert(kMaxFoetalAgeDays == 45 * 7, "the words below name 45 weeks");
    // Tested before the subtraction result is used, so the days below are never negative.
    if (on < conceptionDate)
        return "None yet: before the conception date";
    const std::int64_t days = (on - conceptionDate).count();
    if (days > kMaxFoetalAgeDays)
        return "More than 45 weeks since conception (not counted further)";
    if (days == 0)
        return "0 days: this is the conception date";
    return foetalAgeWords(days) + " since conception";
}

// Works in two passes: first the values, then the texts made from them. The texts read the fields
// of r, so each value has to be set before its text.
AgeResult CalcAge(const AgeInputs& in)
{
    AgeResult r;
    r.dueDate = dueDateFor(in.firstDay, in.cycleDays, in.lutealDays);
    r.dueWindowFirst = r.dueDate - kDueWindowHalf;
    r.dueWindowLast = r.dueDate + kDueWindowHalf;
    // Counted from the first day alone: the cycle and luteal lengths move the due date and its
    // window, but not conception or the foetal age.
    r.conceptionDate = in.firstDay + kConceptionDay;
    r.foetalAgeDays = foetalAgeDays(r.conceptionDate, in.today);
    r.season = SeasonName(static_cast<std::uint16_t>(calendar::decodeDate(r.dueDate).month),
                          in.hemisphere);
    // The signs belong to the first day, not to the due date.
    if (in.signsWanted)
        r.signs = signs::CalcSigns(in.firstDay);

    r.dueDateText = std::string(kClearDueDate) + datePhrase(r.dueDate);
    r.seasonText = r.season;
    r.due1Text = "(Between the " + datePhrase(r.dueWindowFirst);
    r.due2Text = "and the " + datePhrase(r.dueWindowLast) + ")";
    r.conceptionText = std::string(kClearConception) + datePhrase(r.conceptionDate);
    r.foetalText = foetalAgeText(r.foetalAgeDays);
    // signLine stays an empty optional when there are no signs, which differs from a line with
    // empty text.
    if (r.signs) {
        std::string line = "Sign:  ";
        line += r.signs->zodiac;
        if (r.signs->chineseYear) {
            line += "        Year: ";
            line += *r.signs->chineseYear;
        }
        r.signLine = std::move(line);
    }
    return r;
}

} // namespace calculator
