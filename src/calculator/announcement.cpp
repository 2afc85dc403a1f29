// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/announcement.h"

#include "calculator/datephrase.h"

namespace calculator {
namespace {

std::string dayAndMonth(const calendar::CivilDate& civil)
{
    std::string text = std::to_string(civil.day);
    text += DaySuffix(static_cast<std::uint16_t>(civil.day));
    text += ' ';
    text += MonthName(static_cast<std::uint16_t>(civil.month));
    return text;
}

std::string weeksAndDays(std::int64_t age)
{
    const std::int64_t weeks = age / 7; // [0, 45]
    const std::int64_t rest = age % 7;
    std::string text = std::to_string(weeks) + (weeks == 1 ? " week" : " weeks");
    if (rest > 0)
        text += ' ' + std::to_string(rest) + (rest == 1 ? " day" : " days");
    return text;
}

} // namespace

std::string spokenDate(Date date)
{
    const calendar::CivilDate civil = calendar::decodeDate(date);
    return dayAndMonth(civil) + ' ' + std::to_string(civil.year);
}

std::string dueDateAnnouncement(Date dueDate)
{
    return "Due date " + spokenDate(dueDate);
}

std::string resultsAnnouncement(const AgeInputs& inputs)
{
    const Date due = dueDateFor(inputs.firstDay, inputs.cycleDays, inputs.lutealDays);
    const calendar::CivilDate from = calendar::decodeDate(due - kDueWindowHalf);
    const Date to = due + kDueWindowHalf;
    std::string text = dueDateAnnouncement(due);
    text += ", between ";
    text += from.year == calendar::decodeDate(to).year ? dayAndMonth(from)
                                                       : spokenDate(due - kDueWindowHalf);
    text += " and " + spokenDate(to);
    const Date conception = conceptionDate(inputs.firstDay);
    text += "; conception " + spokenDate(conception);
    text += "; foetal age " + weeksAndDays(foetalAgeDays(conception, inputs.today));
    return text;
}

} // namespace calculator
