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

constexpr std::int64_t kGestationDays = 280;
constexpr std::int64_t kReferenceCycle = 28;
constexpr std::int64_t kReferenceLuteal = 14;
constexpr Days kConceptionAfterFirstDay{14};
constexpr std::int64_t kMaxFoetalDays = 315; // a larger age shows as 0

// The shift of D from F; int32 parameters put it within [-2^32, 2^32], so no overflow in 64 bits.
constexpr Days dueOffset(std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return Days{kGestationDays + (std::int64_t{cycleDays} - kReferenceCycle) -
                (std::int64_t{lutealDays} - kReferenceLuteal)};
}

// The spacing is deliberate: "1 week" but "2  weeks", "1  day", " , 1 day", " ,  2 days".
std::string foetalAgeText(std::int64_t age)
{
    std::string text(kClearFoetal);
    if (age < 7) {
        text += std::to_string(age);
        text += ' ';
        if (age == 1)
            text += " day";
        else if (age > 1)
            text += " days";
        return text;
    }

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

Date conceptionDate(Date firstDay) noexcept
{
    return firstDay + kConceptionAfterFirstDay;
}

std::int64_t foetalAgeDays(Date conception, Date today) noexcept
{
    if (today < conception)
        return 0;
    const std::int64_t age = (today - conception).count();
    return age > kMaxFoetalDays ? 0 : age; // [0, 315]
}

Date dueDateFor(Date firstDay, std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return firstDay + dueOffset(cycleDays, lutealDays);
}

Date firstDayFor(Date dueDate, std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return dueDate - dueOffset(cycleDays, lutealDays);
}

AgeResult CalcAge(const AgeInputs& in)
{
    AgeResult r;
    r.dueDate = dueDateFor(in.firstDay, in.cycleDays, in.lutealDays);

    r.dueDateText = std::string(kClearDueDate) + datePhrase(r.dueDate);
    r.seasonText = SeasonName(static_cast<std::uint16_t>(calendar::decodeDate(r.dueDate).month));
    r.due1Text = "(Between the " + datePhrase(r.dueDate - kDueWindowHalf);
    r.due2Text = "and the " + datePhrase(r.dueDate + kDueWindowHalf) + ")";

    const Date conception = conceptionDate(in.firstDay);
    r.conceptionText = std::string(kClearConception) + datePhrase(conception);
    r.foetalText = foetalAgeText(foetalAgeDays(conception, in.today));

    if (in.signsWanted) {
        // The signs belong to the first day, not to the due date.
        const signs::Signs s = signs::CalcSigns(in.firstDay);
        std::string line = "Sign:  ";
        line += s.zodiac;
        if (s.chineseYear) {
            line += "        Year: ";
            line += *s.chineseYear;
        }
        r.signLine = std::move(line);
    }
    return r;
}

} // namespace calculator
