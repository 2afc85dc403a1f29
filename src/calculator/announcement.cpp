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
    return datePhrase(date, DateSpacing::Plain);
}

std::string dueDateAnnouncement(Date dueDate)
{
    return "Due date " + spokenDate(dueDate);
}

std::string resultsAnnouncement(const AgeInputs& inputs)
{
    AgeInputs wanted = inputs;
    wanted.signsWanted = false;
    const AgeResult r = CalcAge(wanted);
    const calendar::CivilDate from = calendar::decodeDate(r.dueWindowFirst);
    std::string text = dueDateAnnouncement(r.dueDate);
    text += ", between ";
    text += from.year == calendar::decodeDate(r.dueWindowLast).year ? dayAndMonth(from)
                                                                    : spokenDate(r.dueWindowFirst);
    text += " and " + spokenDate(r.dueWindowLast);
    text += "; conception " + spokenDate(r.conceptionDate);
    text += "; foetal age " + weeksAndDays(r.foetalAgeDays);
    return text;
}

} // namespace calculator
