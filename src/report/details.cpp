// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/details.h"

#include "calculator/datephrase.h"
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

Details makeDetails(const calculator::AgeInputs& calculation, Date on)
{
    using namespace calculator;
    const AgeResult result = CalcAge(calculation);
    const Date due = result.dueDate;

    Details d;
    d.on = on;

    const auto plain = [](Date date) { return datePhrase(date, DateSpacing::Plain); };
    d.results.push_back("Due Date: " + plain(due));
    d.results.push_back("(Between the " + plain(result.dueWindowFirst) + " and the " +
                        plain(result.dueWindowLast) + ")");
    d.results.push_back("Season: " + std::string(result.season));
    d.results.push_back("Conception Date: " + plain(result.conceptionDate));
    d.results.push_back("Foetal Age: " + foetalAgeWords(result.foetalAgeDays));
    if (result.signs) {
        std::string line = "Sign: " + std::string(result.signs->zodiac);
        if (result.signs->chineseYear)
            line += ", Year: " + std::string(*result.signs->chineseYear);
        d.results.push_back(std::move(line));
    }

    d.calculation = {
        {"First day of last period", datePhrase(calculation.firstDay, DateSpacing::Plain)},
        {"Average length of cycles", daysText(calculation.cycleDays)},
        {"Average luteal phase length", daysText(calculation.lutealDays)},
        {"Due date", datePhrase(due, DateSpacing::Plain)},
        {"Due window", plainDateRange(due - kDueWindowHalf, due + kDueWindowHalf)},
        {"Weeks counted from", datePhrase(countStartFor(due), DateSpacing::Plain)},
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
    addLine(text, "On " + calculator::datePhrase(d.on, calculator::DateSpacing::Plain) + ":");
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
