#include "report/details.h"

#include "calculator/gestation.h"

#include <cstdint>

namespace report {
namespace {

using calendar::Days;

constexpr Days kDueWindowHalf{14};

std::string DaysText(std::int32_t days)
{
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

void AddLine(std::string& text, std::string_view line)
{
    text += line;
    text += '\n';
}

void AddRows(std::string& text, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        AddLine(text, row.label + ": " + row.value);
}

} // namespace

std::string TidySpaces(std::string_view caption)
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

Details MakeDetails(const calculator::AgeInputs& calculation, Date on)
{
    using namespace calculator;
    const AgeResult result = CalcAge(calculation);
    const Date due = result.dueDate;

    Details d;
    d.on = on;

    d.results.push_back(TidySpaces(result.dueDateText));
    d.results.push_back(TidySpaces(result.due1Text + ' ' + result.due2Text));
    d.results.push_back("Season: " + result.seasonText);
    d.results.push_back(TidySpaces(result.conceptionText));
    d.results.push_back(TidySpaces(result.foetalText));
    if (result.signLine)
        d.results.push_back(TidySpaces(*result.signLine));

    d.calculation = {
        {"First day of last period", PlainDate(calculation.firstDay)},
        {"Average length of cycles", DaysText(calculation.cycleDays)},
        {"Average luteal phase length", DaysText(calculation.lutealDays)},
        {"Due date", PlainDate(due)},
        {"Due window", PlainDateRange(due - kDueWindowHalf, due + kDueWindowHalf)},
        {"Weeks counted from", PlainDate(CountStartFor(due))},
    };

    const GestationalAge age = GestationalAgeOn(due, on);
    std::string weeks = WeeksText(age);
    if (const std::string shortForm = ShortWeeksText(age); !shortForm.empty())
        weeks += " (" + shortForm + ")";
    d.onDate = {
        {"Weeks pregnant", std::move(weeks)},
        {"Trimester", std::string(TrimesterText(TrimesterOf(age)))},
        {"To the due date", DaysToGoText(due, on)},
    };
    d.countNote = "Weeks pregnant are counted as midwives count them, from 280 days before the "
                  "due date; the foetal age in the main window counts from conception, about "
                  "two weeks later.";

    for (const Milestone& m : Milestones(due)) {
        d.milestones.push_back(
            {std::string(m.name) + ", " + std::string(m.weeks), PlainDateRange(m.first, m.last)});
    }
    d.practiceNote = "These are the usual times; local practice varies.";
    d.uncertaintyNote = "Only a few babies in a hundred arrive on their due date; most arrive "
                        "within about two weeks of it.";
    d.adviceNote = "Estimates from a rule of thumb, not medical advice.";
    return d;
}

std::string CopyText(const Details& d)
{
    std::string text;
    AddLine(text, "Ovalith: due date details");
    for (const std::string& result : d.results)
        AddLine(text, result);
    AddRows(text, d.calculation);
    AddLine(text, "On " + calculator::PlainDate(d.on) + ":");
    AddRows(text, d.onDate);
    AddLine(text, d.countNote);
    AddLine(text, "Milestones:");
    AddRows(text, d.milestones);
    AddLine(text, d.practiceNote);
    AddLine(text, d.uncertaintyNote);
    AddLine(text, d.adviceNote);
    return text;
}

} // namespace report
