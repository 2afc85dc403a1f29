// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Every text of the details of one calculation, as the Details dialog shows them, the copied
// text lists them and the printed page sets them out. No Qt: the window only shows these.

#include "calculator/calcage.h"
#include "calculator/inputchecks.h"

#include <optional>
#include <string>
#include <vector>

namespace report {

using calendar::Date;

struct Row
{
    std::string label; // "Due date"
    std::string value; // "6th December 2013"
};

struct Details
{
    Date on; // the date the weeks pregnant and the foetal age are counted on

    // Above every date: the inputs the dates come from, then what a reader must know before
    // trusting them, in this order: dates past the calendar, lengths a parent cannot have,
    // fields in the window that no longer hold these inputs.
    std::string inputsNote;
    std::vector<std::string> warnings;
    // Past the calendar only the inputs' rows are filled: no date to show or take away.
    bool pastTheCalendar = false;

    // First day, the two lengths, due date, due window, the count's first day, conception date.
    std::vector<Row> calculation;
    // Weeks pregnant, trimester, days to the due date and foetal age, all on `on`.
    std::vector<Row> onDate;
    std::string countNote; // why the weeks and the foetal age differ, and by how many days
    // Label "Early dating scan, 10+0 to 14+1", value a date or a range; the trimester starts
    // among them by date.
    std::vector<Row> milestones;
    std::string practiceNote;
    // The season of the due date, and the star sign and Chinese year of the first day when the
    // window shows them: the window's other results, labelled for a reader who has not seen it.
    std::vector<Row> otherResults;
    std::string uncertaintyNote;
    std::string adviceNote;
};

// The details of a calculation the window ran, with the weeks and foetal age counted on `on`.
// With `fields`, what the window's fields hold now, compared with the calculation's inputs.
Details makeDetails(const calculator::AgeInputs& calculation, Date on,
                    const std::optional<calculator::FieldValues>& fields = std::nullopt);

// The warnings of Details, for a take-away that has no Details (the calendar file).
std::vector<std::string> warningsFor(const calculator::AgeInputs& calculation,
                                     const std::optional<calculator::FieldValues>& fields);

// Plain text to paste into a message, for a reader who has not seen the window: a heading,
// then each fact once, labelled, one per line, each ending in "\n".
std::string copyText(const Details& details);

// Why the weeks pregnant (from countStart) and the foetal age (from conceptionDate) differ,
// with the exact difference in days, whichever way it falls.
std::string countGapNote(Date countStart, Date conceptionDate);

} // namespace report
