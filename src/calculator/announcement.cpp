// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/announcement.h"

#include "calculator/datephrase.h"

#include <optional>

namespace calculator {
namespace {

// Turns calculated dates and ages into single-spaced English for a screen reader.
// resultsAnnouncement runs CalcAge itself and joins the values into one sentence, while
// spokenResults takes a finished AgeResult and fills one string per label; both use the same
// helpers for the due window and the age, so their wording agrees. spokenGestation stands apart:
// it rewrites ages such as 12+3 inside a text it is given. No state is kept between calls.
std::string dayAndMonth(const calendar::CivilDate& civil)
{
    std::string text = std::to_string(civil.day);
    text += DaySuffix(static_cast<std::uint16_t>(civil.day));
    text += ' ';
    text += MonthName(static_cast<std::uint16_t>(civil.month));
    return text;
}

std::string plural(std::int64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

// "between 22nd November and 20th December 2013": the earlier end drops a shared year.
std::string dueWindow(Date first, Date last)
{
    const calendar::CivilDate from = calendar::decodeDate(first);
    // A window across New Year keeps both years: "between 25th December 2013 and 22nd January
    // 2014".
    return "between " +
           (from.year == calendar::decodeDate(last).year ? dayAndMonth(from) : spokenDate(first)) +
           " and " + spokenDate(last);
}

// The weeks are named even when they are zero, the days only when some are left over: 73 gives "10
// weeks 3 days", 70 gives "10 weeks" and 5 gives "0 weeks 5 days".
std::string weeksAndDays(std::int64_t age)
{
    const std::int64_t weeks = age / 7; // [0, 45]
    const std::int64_t rest = age % 7;
    std::string text = std::to_string(weeks) + (weeks == 1 ? " week" : " weeks");
    if (rest > 0)
        text += ' ' + std::to_string(rest) + (rest == 1 ? " day" : " days");
    return text;
}

} // namespace

std::string spokenDate(Date date)
{
    return datePhrase(date, DateSpacing::Plain);
}

std::string dueDateAnnouncement(Date dueDate)
{
    return "Due date " + spokenDate(dueDate);
}

std::string resultsAnnouncement(const AgeInputs& inputs)
{
    AgeInputs wanted = inputs;
    // The sentence has no place for the signs, so they are switched off in the copy and CalcAge
    // does not work them out.
    wanted.signsWanted = false;
    const AgeResult r = CalcAge(wanted);
    std::string text = dueDateAnnouncement(r.dueDate);
    text += ", " + dueWindow(r.dueWindowFirst, r.dueWindowLast);
    text += "; conception " + spokenDate(r.conceptionDate);
    text += "; foetal age " + weeksAndDays(r.foetalAgeDays);
    return text;
}

SpokenResults spokenResults(const AgeResult& result)
{
    SpokenResults spoken;
    spoken.dueDate = "Due date: " + spokenDate(result.dueDate);
    spoken.dueWindow = "Due window: " + dueWindow(result.dueWindowFirst, result.dueWindowLast);
    spoken.conception = "Conception date: " + spokenDate(result.conceptionDate);
    spoken.foetalAge = "Foetal age: " + weeksAndDays(result.foetalAgeDays);
    spoken.season = "Season: " + std::string(result.season);
    // Without signs the string stays empty, with no "Sign:" prefix; the year is added only when
    // there is one.
    if (result.signs) {
        spoken.signs = "Sign: " + std::string(result.signs->zodiac);
        if (result.signs->chineseYear)
            spoken.signs += "; year: " + std::string(*result.signs->chineseYear);
    }
    return spoken;
}

// Scans from left to right. A recognised age is replaced and skipped as a whole; any other
// character is copied unchanged and the scan moves on by one.
std::string spokenGestation(std::string_view text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // A number that another number, a sign or a point touches is no age in weeks+days.
    const auto joined = [&](std::size_t at) {
        return at < text.size() && (isDigit(text[at]) || text[at] == '+' || text[at] == '.');
    };
    struct Age
    {
        std::int64_t weeks; // [0, 999]
        std::int64_t days;  // [0, 9]
        std::size_t end;
    };
    // One to three digits, a plus and one digit, standing on their own.
    const auto ageAt = [&](std::size_t at) -> std::optional<Age> {
        // The scan tries every position, so without this look back "1234+5" would have its first
        // digit copied and then "234+5" taken for an age.
        if (at > 0 && joined(at - 1))
            return std::nullopt;
        std::size_t plus = at;
        while (plus < text.size() && isDigit(text[plus]))
            ++plus;
        // The length test must come before the reads of text[plus] and text[plus + 1]. The limit
        // of three digits also keeps the number well within the range of stoll.
        if (plus == at || plus - at > 3 || plus + 2 > text.size() || text[plus] != '+' ||
            !isDigit(text[plus + 1]) || joined(plus + 2))
            return std::nullopt;
        return Age{std::stoll(std::string(text.substr(at, plus - at))), text[plus + 1] - '0',
                   plus + 2};
    };
    const auto words = [](std::int64_t weeks, std::int64_t days) {
        return plural(weeks, "week", "weeks") + ' ' + plural(days, "day", "days");
    };
    const auto endsWith = [](const std::string& whole, const std::string& end) {
        return whole.size() >= end.size() &&
               whole.compare(whole.size() - end.size(), end.size(), end) == 0;
    };
    std::string spoken;
    for (std::size_t at = 0; at < text.size();) {
        // "8 weeks 5 days (8+5)": the bracket says again what was just said.
        if (text.compare(at, 2, " (") == 0) {
            // The bracket is dropped only when the output so far ends with the same age; otherwise
            // it is copied and its age spelled out. An age without odd days may also follow the
            // weeks alone, as in "8 weeks (8+0)".
            if (const auto age = ageAt(at + 2);
                age && age->end < text.size() && text[age->end] == ')' &&
                (endsWith(spoken, words(age->weeks, age->days)) ||
                 (age->days == 0 && endsWith(spoken, plural(age->weeks, "week", "weeks"))))) {
                at = age->end + 1;
                continue;
            }
        }
        if (const auto age = ageAt(at)) {
            spoken += words(age->weeks, age->days);
            at = age->end;
            continue;
        }
        spoken += text[at];
        ++at;
    }
    return spoken;
}

} // namespace calculator
