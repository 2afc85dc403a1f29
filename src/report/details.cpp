// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/details.h"

#include "calculator/gestation.h"

#include <cstdint>

namespace report {
namespace {

using calendar::Days;

using calculator::kDueWindowHalf;

std::string daysText(std::int32_t days)
{
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

void addLine(std::string& text, std::string_view line)
{
    text += line;
    text += '\n';
}

void addRows(std::string& text, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        addLine(text, row.label + ": " + row.value);
}

} // namespace

std::string tidySpaces(std::string_view caption)
{
    std::string text;
    std::size_t i = 0;
    while (i < caption.size()) {
        if (caption[i] != ' ') {
            // " ," reads as ","
            if (caption[i] == ',' && !text.empty() && text.back() == ' ')
                text.pop_back();
            text += caption[i++];
            continue;
        }
        std::size_t run = 0;
        while (i < caption.size() && caption[i] == ' ') {
            ++run;
            ++i;
        }
        if (text.empty() || i == caption.size())
            continue; // no blanks at either end
        // The sign line parts its two signs with eight spaces.
        text += run >= 3 ? ", " : " ";
    }
    return text;
}

Details makeDetails(const calculator::AgeInputs& calculation, Date on)
{
    using namespace calculator;
    const AgeResult result = CalcAge(calculation);
    const Date due = result.dueDate;

    Details d;
    d.on = on;

    d.results.push_back(tidySpaces(result.dueDateText));
    d.results.push_back(tidySpaces(result.due1Text + ' ' + result.due2Text));
    d.results.push_back("Season: " + result.seasonText);
    d.results.push_back(tidySpaces(result.conceptionText));
    d.results.push_back(tidySpaces(result.foetalText));
    if (result.signLine)
        d.results.push_back(tidySpaces(*result.signLine));

    d.calculation = {
        {"First day of last period", plainDate(calculation.firstDay)},
        {"Average length of cycles", daysText(calculation.cycleDays)},
        {"Average luteal phase length", daysText(calculation.lutealDays)},
        {"Due date", plainDate(due)},
        {"Due window", plainDateRange(due - kDueWindowHalf, due + kDueWindowHalf)},
        {"Weeks counted from", plainDate(countStartFor(due))},
    };

    const GestationalAge age = gestationalAgeOn(due, on);
    std::string weeks = weeksText(age);
    if (const std::string shortForm = shortWeeksText(age); !shortForm.empty())
        weeks += " (" + shortForm + ")";
    d.onDate = {
        {"Weeks pregnant", std::move(weeks)},
        {"Trimester", std::string(trimesterText(trimesterOf(age)))},
        {"To the due date", daysToGoText(due, on)},
    };
    d.countNote = "Weeks pregnant are counted as midwives count them, from 280 days before the "
                  "due date; the foetal age in the main window counts from conception, about "
                  "two weeks later.";

    for (const Milestone& m : milestones(due)) {
        d.milestones.push_back(
            {std::string(m.name) + ", " + std::string(m.weeks), plainDateRange(m.first, m.last)});
    }
    d.practiceNote = "These are the usual times; local practice varies.";
    d.uncertaintyNote = "Only a few babies in a hundred arrive on their due date; most arrive "
                        "within about two weeks of it.";
    d.adviceNote = "Estimates from a rule of thumb, not medical advice.";
    return d;
}

std::string copyText(const Details& d)
{
    std::string text;
    addLine(text, "Ovalith: due date details");
    for (const std::string& result : d.results)
        addLine(text, result);
    addRows(text, d.calculation);
    addLine(text, "On " + calculator::plainDate(d.on) + ":");
    addRows(text, d.onDate);
    addLine(text, d.countNote);
    addLine(text, "Milestones:");
    addRows(text, d.milestones);
    addLine(text, d.practiceNote);
    addLine(text, d.uncertaintyNote);
    addLine(text, d.adviceNote);
    return text;
}

} // namespace report
