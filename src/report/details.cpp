// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/details.h"

#include "calculator/datephrase.h"
#include "calculator/gestation.h"

#include <cstdint>

namespace report {
namespace {

// Turns one calculation into labelled rows and notes, then flattens them into plain text for
// copying. makeDetails writes the inputs, warnings and advice first and stops there when the dates
// run past the calendar. Otherwise it runs CalcAge once and takes the remaining rows from its
// result and the day counted on. copyText reads the same pastTheCalendar flag, so the sections
// left empty are not printed as headings without rows. The functions share no state; what they
// pass on travels in Details.
std::string daysText(std::int64_t days)
{
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

// The newline follows the text, so the copied text also ends in one.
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

// The checks run in a fixed order, which is the order the reader sees. A check with nothing to say
// returns an empty string, and dropping it here keeps blank lines out of the copied text and the
// calendar descriptions.
std::vector<std::string> warningsFor(const calculator::AgeInputs& calculation,
                                     const std::optional<calculator::FieldValues>& fields)
{
    std::vector<std::string> warnings;
    if (calculator::pastTheCalendar(calculation))
        warnings.emplace_back(calculator::kPastTheCalendar);
    if (std::string lengths =
            calculator::lengthsWarning(calculation.cycleDays, calculation.lutealDays);
        !lengths.empty())
        warnings.push_back(std::move(lengths));
    // Without field values there is nothing to compare, so this warning is left out.
    if (fields) {
        if (std::string changed = calculator::fieldsChangedSentence(calculation, *fields);
            !changed.empty())
            warnings.push_back(std::move(changed));
    }
    return warnings;
}

Details makeDetails(const calculator::AgeInputs& calculation, Date on,
                    const std::optional<calculator::FieldValues>& fields)
{
    using namespace calculator;
    const auto plain = [](Date date) { return datePhrase(date, DateSpacing::Plain); };

    Details d;
    d.on = on;
    d.inputsNote = inputsSentence(calculation);
    d.warnings = warningsFor(calculation, fields);
    // These three rows restate inputs and need no computed date, so they can be filled even past
    // the calendar.
    d.calculation = {
        {"First day of last period", plain(calculation.firstDay)},
        {"Average length of cycles", daysText(calculation.cycleDays)},
        {"Average luteal phase length", daysText(calculation.lutealDays)},
    };
    // Set before the early return because copyText prints this line in both cases.
    d.adviceNote = "Estimates from a rule of thumb, not medical advice.";
    d.pastTheCalendar = calculator::pastTheCalendar(calculation);
    // Must come before CalcAge and the date arithmetic below. The rows and notes not yet filled
    // stay empty.
    if (d.pastTheCalendar)
        return d;

    const AgeResult result = CalcAge(calculation);
    const Date due = result.dueDate;
    // Derived from the due date, not taken from the first day of the period: other cycle or luteal
    // lengths move the due date, and this day moves with it.
    const Date countStart = countStartFor(due);
    d.calculation.insert(
        d.calculation.end(),
        {
            {"Due date", plain(due)},
            {"Due window", plainDateRange(result.dueWindowFirst, result.dueWindowLast)},
            {"Weeks counted from", plain(countStart)},
            {"Conception date", plain(result.conceptionDate)},
        });

    const GestationalAge age = gestationalAgeOn(due, on);
    std::string weeks = weeksText(age);
    // An age without a short form gets no empty brackets.
    if (const std::string shortForm = shortWeeksText(age); !shortForm.empty())
        weeks += " (" + shortForm + ")";
    d.onDate = {
        {"Weeks pregnant", std::move(weeks)},
        {"Trimester", std::string(trimesterText(trimesterOf(age)))},
        {"To the due date", daysToGoText(due, on)},
        {"Foetal age", foetalAgeOnText(result.conceptionDate, on)},
    };
    d.countNote = countGapNote(countStart, result.conceptionDate);

    for (const Milestone& m : milestonesAndTrimesters(due)) {
        if (m.id == "due-date") // a row of its own above: each date is given once
            continue;
        d.milestones.push_back(
            {std::string(m.name) + ", " + std::string(m.weeks), plainDateRange(m.first, m.last)});
    }
    d.practiceNote = "These are the usual times; local practice varies.";

    // The label names the hemisphere because the season of a date depends on it.
    d.otherResults.push_back({"Season of the due date (" +
                                  std::string(calculator::hemisphereName(calculation.hemisphere)) +
                                  ")",
                              std::string(result.season)});
    // Two separate optionals: the signs may be absent altogether, or present without a Chinese
    // year, and then just the zodiac row is added.
    if (result.signs) {
        d.otherResults.push_back(
            {"Star sign of the first day of last period", std::string(result.signs->zodiac)});
        if (result.signs->chineseYear) {
            d.otherResults.push_back({"Chinese year of the first day of last period",
                                      std::string(*result.signs->chineseYear)});
        }
    }
    d.uncertaintyNote = "Only a few babies in a hundred arrive on their due date; most arrive "
                        "within about two weeks of it.";
    return d;
}

std::string copyText(const Details& d)
{
    std::string text;
    addLine(text, "Ovalith: due date details");
    addLine(text, d.inputsNote);
    for (const std::string& warning : d.warnings)
        addLine(text, warning);
    addRows(text, d.calculation);
    // Must match the early return in makeDetails, which leaves these rows and notes empty.
    if (!d.pastTheCalendar) {
        addLine(text, "On " + calculator::datePhrase(d.on, calculator::DateSpacing::Plain) + ":");
        addRows(text, d.onDate);
        addLine(text, d.countNote);
        addLine(text, "Milestones:");
        addRows(text, d.milestones);
        addLine(text, d.practiceNote);
        addRows(text, d.otherResults);
        addLine(text, d.uncertaintyNote);
    }
    addLine(text, d.adviceNote);
    return text;
}

std::string countGapNote(Date countStart, Date conceptionDate)
{
    using calculator::kConceptionDay;
    using calculator::kGestationDays;
    std::string note = "Weeks pregnant are counted as midwives count them, from " +
                       daysText(kGestationDays.count()) +
                       " before the due date. The foetal age is counted from the conception "
                       "date, " +
                       daysText(kConceptionDay.count()) +
                       " after the first day of last period; the cycle and luteal lengths move "
                       "the due date but not the conception date. ";
    // Day counts of dates within 2^60 days of each other: no overflow in 64 bits.
    const std::int64_t gap = (conceptionDate - countStart).count();
    // The weeks run from countStart and the foetal age from conceptionDate, so on any date they
    // differ by exactly this gap.
    if (gap > 0) {
        note += "The conception date falls " + daysText(gap) +
                " after the day the weeks are counted from, so the weeks pregnant are " +
                daysText(gap) + " more than the foetal age.";
    } else if (gap < 0) {
        // The sign is turned before daysText sees it: a gap of -1 reads "1 day", where the raw
        // value would give "-1 days".
        note += "The conception date falls " + daysText(-gap) +
                " before the day the weeks are counted from, so the foetal age is " +
                daysText(-gap) + " more than the weeks pregnant.";
    } else {
        note += "The conception date is the day the weeks are counted from, so the weeks "
                "pregnant and the foetal age are the same.";
    }
    return note;
}

} // namespace report
