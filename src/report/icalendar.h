// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The dates of a calculation as an iCalendar file (RFC 5545): one all-day event per milestone
// and one spanning the due window. Importing the file again updates its events instead of
// adding copies: each event's UID is the pregnancy's series id and the event's kind, so a
// correction of the first day or the lengths moves the events rather than adding new ones.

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

// One pregnancy's events: a random id, made once, and the first day it was made for.
struct CalendarSeries
{
    std::string id; // 32 lower-case hexadecimal digits (128 bits)
    Date firstDay;

    friend bool operator==(const CalendarSeries&, const CalendarSeries&) = default;
};

// How far a first day may lie from its series' own first day and still be a correction of the
// same pregnancy. A dating scan or a misremembered month moves the first day by days or a few
// weeks; the next pregnancy after a birth starts 40 weeks or more later. Between the two, a
// pregnancy that ended early: its events are then moved to the new dates rather than left
// beside them, and Reset starts a new series whenever the user wants one.
inline constexpr calendar::Days kSeriesReach{20 * 7};

// A fresh series id: 128 random bits as 32 lower-case hexadecimal digits.
std::string newSeriesId();

// Whether `id` has the form newSeriesId() gives.
bool isSeriesId(std::string_view id);

// The series the events of `firstDay` belong to: `kept` when it has a well-formed id and its
// first day is at most kSeriesReach away (either way); otherwise a new one for `firstDay`.
CalendarSeries seriesFor(const std::optional<CalendarSeries>& kept, Date firstDay);

// A series as the settings file keeps it: its id and its first day as YYYY-MM-DD. Reading
// gives nothing for a malformed id or anything but a real date from 1601 to 9999.
std::string seriesDayText(Date firstDay);
std::optional<CalendarSeries> readSeries(std::string_view id, std::string_view firstDay);

// An event's UID: the series id and the kind of event ("due-date"), the same for every save.
std::string eventUid(std::string_view seriesId, std::string_view kind);

// In date order: early dating scan, second trimester, mid-pregnancy scan, third trimester, full
// term, due window, due date, 42+0. Each description names the inputs, then `warnings` (as
// report::warningsFor gives them), a line each.
std::vector<CalendarEvent> calendarEvents(const calculator::AgeInputs& calculation,
                                          std::string_view seriesId,
                                          const std::vector<std::string>& warnings = {});

// The whole file, CRLF line ends, lines folded. Empty when the inputs give dates past the
// calendar (calculator::pastTheCalendar) or the stamp falls outside the years 1 to 9999, which
// the format cannot hold. `stamp` is DTSTAMP.
std::optional<std::string> iCalendarText(const calculator::AgeInputs& calculation,
                                         std::string_view seriesId, std::chrono::sys_seconds stamp,
                                         const std::vector<std::string>& warnings = {});

// TEXT value escaping: backslash, semicolon and comma get a backslash, a line break becomes
// "\n" (CR LF and a lone CR count as one).
std::string escapeText(std::string_view text);

// One content line ending in CRLF, split every 75 octets into CRLF + space continuations,
// never inside a UTF-8 sequence.
std::string foldLine(std::string_view line);

} // namespace report
