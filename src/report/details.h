// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Every text of the details of one calculation, as the Details dialog shows them, the copied
// text lists them and the printed page sets them out. No Qt: the window only shows these.

#include "calculator/calcage.h"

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
    Date on; // the date the weeks pregnant are counted on

    // The main window's results in running text: "Due Date: 6th December 2013".
    std::vector<std::string> results;
    // First day, the two lengths, due date, due window, the count's first day.
    std::vector<Row> calculation;
    // Weeks pregnant, trimester, days to the due date, all on `on`.
    std::vector<Row> onDate;
    std::string countNote; // why the weeks differ from the window's foetal age
    // Label "Early dating scan, 10+0 to 14+1", value a date or a range.
    std::vector<Row> milestones;
    std::string practiceNote;
    std::string uncertaintyNote;
    std::string adviceNote;
};

// The details of a calculation the window ran, with the weeks counted on `on`.
Details makeDetails(const calculator::AgeInputs& calculation, Date on);

// Plain text to paste into a message: a heading, then one result or detail per line, each
// ending in "\n".
std::string copyText(const Details& details);

} // namespace report
