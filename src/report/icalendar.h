// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The dates of a calculation as an iCalendar file (RFC 5545): one all-day event per milestone
// and one spanning the due window. Importing the file again updates its events instead of
// adding copies, as each event's UID depends only on the first day and the two lengths.

#include "calculator/calcage.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

using calendar::Date;

struct CalendarEvent
{
    std::string uid;
    Date first;
    Date last; // the last day it covers; DTEND is the day after
    std::string summary;
    std::string description;
};

// In date order: early dating scan, second trimester, mid-pregnancy scan, third trimester, full
// term, due window, due date, 42+0.
std::vector<CalendarEvent> calendarEvents(const calculator::AgeInputs& calculation);

// The whole file, CRLF line ends, lines folded. Empty when a date, or the day after an event,
// falls outside the years 1 to 9999, which the format cannot hold. `stamp` is DTSTAMP.
std::optional<std::string> iCalendarText(const calculator::AgeInputs& calculation,
                                         std::chrono::sys_seconds stamp);

// TEXT value escaping: backslash, semicolon and comma get a backslash, a line break becomes
// "\n" (CR LF and a lone CR count as one).
std::string escapeText(std::string_view text);

// One content line ending in CRLF, split every 75 octets into CRLF + space continuations,
// never inside a UTF-8 sequence.
std::string foldLine(std::string_view line);

} // namespace report
