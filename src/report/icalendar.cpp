// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/icalendar.h"

#include "calculator/datephrase.h"
#include "calculator/gestation.h"
#include "calculator/inputchecks.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace report {
namespace {

using calendar::Days;

// Writes the dates of one calculation as iCalendar text and looks after the series id that ties
// repeated exports together. seriesFor keeps or renews the id, and calendarEvents joins it with
// the kind of event to form each UID. iCalendarText checks that the dates can be written before it
// produces any output, then builds the file line by line. Free text goes through escapeText first
// and foldLine second; the other order would turn the line breaks of the folding into text.
// seriesDayText and readSeries are the two directions of the stored form.
constexpr std::size_t kMaxOctets = 75;
using calculator::kDueWindowHalf;
// The date form has exactly four digits for the year, which sets both limits.
constexpr Date kFirstWritable = calendar::encodeDate(1, 1, 1);
constexpr Date kLastWritable = calendar::encodeDate(9999, 12, 31);
// Four 32-bit words at eight digits each; newSeriesId sizes its array from this number.
constexpr std::size_t kSeriesIdDigits = 32;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// YYYYMMDD; the caller keeps the year within [1, 9999].
std::string basicDate(Date date)
{
    const calendar::CivilDate c = calendar::decodeDate(date);
    // Eight digits and the terminator fit easily while the year keeps to four digits.
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(c.year), c.month, c.day);
    return text;
}

// One text serves all the events of a file. Its line breaks are plain '\n' here and become the two
// characters of the escaped form in iCalendarText. The last sentence has none, so the description
// does not end in an empty line.
std::string eventDescription(const calculator::AgeInputs& in, Date due,
                             const std::vector<std::string>& warnings)
{
    std::string text = "Estimated by Ovalith from the first day of the last period, " +
                       calculator::datePhrase(in.firstDay, calculator::DateSpacing::Plain) +
                       ", an average cycle of " + std::to_string(in.cycleDays) +
                       " days and a luteal phase of " + std::to_string(in.lutealDays) +
                       " days; due date " +
                       calculator::datePhrase(due, calculator::DateSpacing::Plain) + ".\n";
    for (const std::string& warning : warnings)
        text += warning + '\n';
    text += "These are the usual times; local practice varies.\n";
    text += "Only a few babies in a hundred arrive on their due date; most arrive within about "
            "two weeks of it.\n";
    text += "Not medical advice.";
    return text;
}

void addLine(std::string& file, std::string_view line)
{
    // foldLine adds the line end, so callers pass the line without one.
    file += foldLine(line);
}

// Two digits from text[at], or -1.
int twoDigits(std::string_view text, std::size_t at)
{
    // Compares characters directly, so a sign or a space counts as no digit. There is no bounds
    // check: the caller must make sure that at + 1 lies inside the text.
    const auto digit = [&](std::size_t i) {
        return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1;
    };
    const int tens = digit(at);
    const int ones = digit(at + 1);
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

} // namespace

std::string newSeriesId()
{
    std::array<std::uint32_t, kSeriesIdDigits / 8> words{};
    try {
        // Both creating the device and drawing from it may throw, so both stand inside the try
        // block.
        std::random_device device;
        for (std::uint32_t& word : words)
            word = device();
    } catch (const std::exception&) {
        // No entropy source: the clock still keeps two series of one user apart.
        std::mt19937 fallback(static_cast<std::uint32_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        // Fills the words from the start again, replacing any the device had delivered before it
        // failed.
        for (std::uint32_t& word : words)
            word = static_cast<std::uint32_t>(fallback());
    }
    std::string id;
    id.reserve(kSeriesIdDigits);
    for (std::uint32_t word : words) {
        // Takes the highest four bits first and keeps leading zeros, so a word always gives eight
        // digits: 0x1a becomes "0000001a".
        for (int shift = 28; shift >= 0; shift -= 4)
            id += kHexDigits[(word >> shift) & 0xFu];
    }
    return id;
}

bool isSeriesId(std::string_view id)
{
    // Upper-case digits are refused too, since kHexDigits holds lower-case ones only.
    return id.size() == kSeriesIdDigits &&
           id.find_first_not_of(kHexDigits) == std::string_view::npos;
}

CalendarSeries seriesFor(const std::optional<CalendarSeries>& kept, Date firstDay)
{
    if (kept && isSeriesId(kept->id)) {
        // Subtracts the earlier day from the later one, so the distance is never negative.
        const calendar::Days apart =
            firstDay >= kept->firstDay ? firstDay - kept->firstDay : kept->firstDay - firstDay;
        // The limit of 140 days is inclusive. The kept series comes back with its own first day,
        // not the new one, so distance is measured from where the series began: two moves of 100
        // days the same way make 200 and start a new series.
        if (apart <= kSeriesReach)
            return *kept;
    }
    return {newSeriesId(), firstDay};
}

std::string seriesDayText(Date firstDay)
{
    const calendar::CivilDate c = calendar::decodeDate(firstDay);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month,
                  c.day);
    return text;
}

std::optional<CalendarSeries> readSeries(std::string_view id, std::string_view firstDay)
{
    // The length is tested before any character is read, which keeps the fixed positions here and
    // in twoDigits inside the text.
    if (!isSeriesId(id) || firstDay.size() != 10 || firstDay[4] != '-' || firstDay[7] != '-')
        return std::nullopt;
    const int century = twoDigits(firstDay, 0);
    const int yearOfCentury = twoDigits(firstDay, 2);
    const int month = twoDigits(firstDay, 5);
    const int day = twoDigits(firstDay, 8);
    // A failed month or day is -1 and falls under the lower limit, so the casts to unsigned below
    // get small positive numbers.
    if (century < 0 || yearOfCentury < 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const int year = century * 100 + yearOfCentury;
    const Date date =
        calendar::encodeDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 31 April and 29 February of a common year come back as another day.
    if (year < 1601 ||
        calendar::decodeDate(date) != calendar::CivilDate{year, unsigned(month), unsigned(day)})
        return std::nullopt;
    return CalendarSeries{std::string(id), date};
}

std::string eventUid(std::string_view seriesId, std::string_view kind)
{
    // For the kind "due-date" this gives the id followed by "-due-date@ovalith". No date goes into
    // it, so a corrected event keeps its UID.
    return std::string(seriesId) + '-' + std::string(kind) + "@ovalith";
}

std::vector<CalendarEvent> calendarEvents(const calculator::AgeInputs& in,
                                          std::string_view seriesId,
                                          const std::vector<std::string>& warnings)
{
    const Date due = calculator::dueDateFor(in.firstDay, in.cycleDays, in.lutealDays);
    const std::string description = eventDescription(in, due, warnings);

    std::vector<CalendarEvent> events;
    for (const calculator::Milestone& m : calculator::milestonesAndTrimesters(due)) {
        // The due window is not a milestone of its own, so it is slipped in just before the due
        // date.
        if (m.id == "due-date") {
            events.push_back({eventUid(seriesId, "due-window"), due - kDueWindowHalf,
                              due + kDueWindowHalf,
                              "Due window (two weeks either side of the due date)", description});
        }
        std::string summary = m.id == "due-date" ? "Estimated due date" : std::string(m.name);
        summary += " (" + std::string(m.weeks) + ")";
        events.push_back(
            {eventUid(seriesId, m.id), m.first, m.last, std::move(summary), description});
    }
    return events;
}

std::optional<std::string> iCalendarText(const calculator::AgeInputs& in, std::string_view seriesId,
                                         std::chrono::sys_seconds stamp,
                                         const std::vector<std::string>& warnings)
{
    // Comes first because calendarEvents computes dates without checking the inputs itself.
    if (calculator::pastTheCalendar(in))
        return std::nullopt;
    const std::vector<CalendarEvent> events = calendarEvents(in, seriesId, warnings);
    // floor goes to the start of the day even for times before 1970, where a plain conversion
    // would round towards zero and leave a negative time of day.
    const Date stampDay = std::chrono::floor<Days>(stamp);
    if (stampDay < kFirstWritable || stampDay > kLastWritable)
        return std::nullopt;
    for (const CalendarEvent& e : events) {
        // The last day itself is refused because DTEND is one day later: 31 December 9999 would
        // need a five-digit year.
        if (e.first < kFirstWritable || e.last >= kLastWritable)
            return std::nullopt;
    }

    // The stamp counts seconds in UTC, which is what the closing Z declares.
    const std::chrono::hh_mm_ss time(stamp - stampDay);
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d%02d%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    const std::string dtstamp = basicDate(stampDay) + clock;

    std::string file;
    addLine(file, "BEGIN:VCALENDAR");
    addLine(file, "VERSION:2.0");
    addLine(file, "PRODID:-//Tamsel Software//Ovalith " OVALITH_VERSION "//EN");
    addLine(file, "CALSCALE:GREGORIAN");
    for (const CalendarEvent& e : events) {
        addLine(file, "BEGIN:VEVENT");
        addLine(file, "UID:" + e.uid);
        addLine(file, "DTSTAMP:" + dtstamp);
        addLine(file, "DTSTART;VALUE=DATE:" + basicDate(e.first));
        // The end is exclusive in this format: an event on 6 December 2013 alone has DTSTART
        // 20131206 and DTEND 20131207.
        addLine(file, "DTEND;VALUE=DATE:" + basicDate(e.last + Days{1}));
        addLine(file, "SUMMARY:" + escapeText(e.summary));
        addLine(file, "DESCRIPTION:" + escapeText(e.description));
        // Keeps the events from marking their days as busy.
        addLine(file, "TRANSP:TRANSPARENT");
        addLine(file, "END:VEVENT");
    }
    addLine(file, "END:VCALENDAR");
    return file;
}

std::string escapeText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
        case ';':
        case ',':
            escaped += '\\';
            escaped += c;
            break;
        case '\r':
            // Steps over the LF of a CR LF pair so that the pair gives one break. The size test
            // protects a CR at the very end.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            escaped += "\\n";
            break;
        case '\n':
            escaped += "\\n";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string foldLine(std::string_view line)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character; a cut in front of one would split it.
    const auto continuation = [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
    };
    std::string folded;
    std::size_t room = kMaxOctets; // the first line has no leading space
    // A line of exactly 75 octets stays whole. Being longer than room also means that line[cut]
    // below exists.
    while (line.size() > room) {
        std::size_t cut = room;
        // With a two-byte character at positions 74 and 75, the cut moves from 75 back to 74 and
        // the whole character goes to the next line.
        while (cut > 0 && continuation(line[cut]))
            --cut;
        // A cut of 0 would remove nothing and the loop would never end.
        if (cut == 0) // not UTF-8: cut where the room ends
            cut = room;
        folded.append(line.substr(0, cut));
        folded += "\r\n ";
        line.remove_prefix(cut);
        // The leading space of a continuation counts towards its 75 octets: 200 ASCII characters
        // split into 75, 74 and 51.
        room = kMaxOctets - 1;
    }
    folded.append(line);
    folded += "\r\n";
    return folded;
}

} // namespace report
