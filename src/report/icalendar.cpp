#include "report/icalendar.h"

#include "calculator/gestation.h"

#include <cstdio>

namespace report {
namespace {

using calendar::Days;

constexpr std::size_t kMaxOctets = 75;
constexpr Days kDueWindowHalf{14};
constexpr Date kFirstWritable = calendar::EncodeDate(1, 1, 1);
constexpr Date kLastWritable = calendar::EncodeDate(9999, 12, 31);

// YYYYMMDD; the caller keeps the year within [1, 9999].
std::string BasicDate(Date date)
{
    const calendar::CivilDate c = calendar::DecodeDate(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(c.year), c.month, c.day);
    return text;
}

std::string Uid(std::string_view id, const calculator::AgeInputs& in)
{
    return std::string(id) + '-' + BasicDate(in.firstDay) + "-c" + std::to_string(in.cycleDays) +
           "-l" + std::to_string(in.lutealDays) + "@ovalith";
}

std::string Description(const calculator::AgeInputs& in, Date due)
{
    std::string text = "Estimated by Ovalith from the first day of the last period, " +
                       calculator::PlainDate(in.firstDay) + ", an average cycle of " +
                       std::to_string(in.cycleDays) + " days and a luteal phase of " +
                       std::to_string(in.lutealDays) + " days; due date " +
                       calculator::PlainDate(due) + ".\n";
    text += "These are the usual times; local practice varies.\n";
    text += "Only a few babies in a hundred arrive on their due date; most arrive within about "
            "two weeks of it.\n";
    text += "Not medical advice.";
    return text;
}

void AddLine(std::string& file, std::string_view line)
{
    file += FoldLine(line);
}

} // namespace

std::vector<CalendarEvent> CalendarEvents(const calculator::AgeInputs& in)
{
    const Date due = calculator::DueDateFor(in.firstDay, in.cycleDays, in.lutealDays);
    const std::string description = Description(in, due);

    std::vector<CalendarEvent> events;
    for (const calculator::Milestone& m : calculator::Milestones(due)) {
        if (m.id == "due-date") {
            events.push_back({Uid("due-window", in), due - kDueWindowHalf, due + kDueWindowHalf,
                              "Due window (two weeks either side of the due date)", description});
        }
        std::string summary = m.id == "due-date" ? "Estimated due date" : std::string(m.name);
        summary += " (" + std::string(m.weeks) + ")";
        events.push_back({Uid(m.id, in), m.first, m.last, std::move(summary), description});
    }
    return events;
}

std::optional<std::string> ICalendarText(const calculator::AgeInputs& in,
                                         std::chrono::sys_seconds stamp)
{
    const std::vector<CalendarEvent> events = CalendarEvents(in);
    const Date stampDay = std::chrono::floor<Days>(stamp);
    if (stampDay < kFirstWritable || stampDay > kLastWritable)
        return std::nullopt;
    for (const CalendarEvent& e : events) {
        if (e.first < kFirstWritable || e.last >= kLastWritable)
            return std::nullopt;
    }

    const std::chrono::hh_mm_ss time(stamp - stampDay);
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d%02d%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    const std::string dtstamp = BasicDate(stampDay) + clock;

    std::string file;
    AddLine(file, "BEGIN:VCALENDAR");
    AddLine(file, "VERSION:2.0");
    AddLine(file, "PRODID:-//Tamsel Software//Ovalith 1.0//EN");
    AddLine(file, "CALSCALE:GREGORIAN");
    for (const CalendarEvent& e : events) {
        AddLine(file, "BEGIN:VEVENT");
        AddLine(file, "UID:" + e.uid);
        AddLine(file, "DTSTAMP:" + dtstamp);
        AddLine(file, "DTSTART;VALUE=DATE:" + BasicDate(e.first));
        AddLine(file, "DTEND;VALUE=DATE:" + BasicDate(e.last + Days{1}));
        AddLine(file, "SUMMARY:" + EscapeText(e.summary));
        AddLine(file, "DESCRIPTION:" + EscapeText(e.description));
        AddLine(file, "TRANSP:TRANSPARENT");
        AddLine(file, "END:VEVENT");
    }
    AddLine(file, "END:VCALENDAR");
    return file;
}

std::string EscapeText(std::string_view text)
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

std::string FoldLine(std::string_view line)
{
    const auto continuation = [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
    };
    std::string folded;
    std::size_t room = kMaxOctets; // the first line has no leading space
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && continuation(line[cut]))
            --cut;
        if (cut == 0) // not UTF-8: cut where the room ends
            cut = room;
        folded.append(line.substr(0, cut));
        folded += "\r\n ";
        line.remove_prefix(cut);
        room = kMaxOctets - 1;
    }
    folded.append(line);
    folded += "\r\n";
    return folded;
}

} // namespace report
