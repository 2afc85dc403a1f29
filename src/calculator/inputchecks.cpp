// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/inputchecks.h"

#include "calculator/announcement.h"
#include "calculator/datephrase.h"
#include "calculator/gestation.h"

#include <algorithm>
#include <vector>

namespace calculator {
namespace {

// Judges the inputs of a calculation and words the outcome. pastTheCalendar holds the outermost
// derived dates against the presentable calendar. lengthsWarning decides which lengths are
// unusual, and both usualLengths and goAnnouncement go by its text, empty meaning nothing to
// report. fieldsMatch and fieldsChangedSentence compare the window's current values with the
// inputs already calculated, by the same three comparisons, so a change to one must be made in the
// other.
std::string daysText(std::int64_t days)
{
    // The lengths are signed, so -1 takes the singular as well.
    return std::to_string(days) + (days == 1 || days == -1 ? " day" : " days");
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts)
{
    // The separator goes in before a part, which lets the last one get " and ". A single part
    // comes out unchanged, and an empty list gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::string plain(Date date)
{
    return datePhrase(date, DateSpacing::Plain);
}

} // namespace

bool pastTheCalendar(const AgeInputs& in) noexcept
{
    const Date due = dueDateFor(in.firstDay, in.cycleDays, in.lutealDays);
    // Leaves early, so the limits below are worked out only from a due date the picker accepts.
    if (!inPickerRange(due))
        return true;
    // The milestones lie between the count's first day and the due window's end.
    const Date conception = in.firstDay + kConceptionDay;
    const Date earliest = std::min({in.firstDay, conception, countStartFor(due)});
    // The window's end is the later limit for the due date: 16 December 9999 plus 14 days is 30
    // December, which still passes, while 17 December would not.
    const Date latest = std::max({in.firstDay, conception, due + kDueWindowHalf});
    return earliest < kFirstPresentable || latest > kLastPresentable;
}

bool usualLengths(std::int32_t cycleDays, std::int32_t lutealDays) noexcept
{
    return lengthsWarning(cycleDays, lutealDays).empty();
}

// Builds at most one clause for each length. For 28 and 30 the cycle is usual, but the luteal
// phase has two faults: "A luteal phase of 30 days is outside the usual 9–16 and longer than the
// cycle of 28 days: check the lengths."
std::string lengthsWarning(std::int32_t cycleDays, std::int32_t lutealDays)
{
    const auto range = [](std::int32_t low, std::int32_t high) {
        return std::to_string(low) + "\u2013" + std::to_string(high);
    };
    std::vector<std::string> clauses;
    const bool usualCycle = kUsualCycleMin <= cycleDays && cycleDays <= kUsualCycleMax;
    if (!usualCycle)
        clauses.push_back("a cycle of " + daysText(cycleDays) + " is outside the usual " +
                          range(kUsualCycleMin, kUsualCycleMax));
    std::vector<std::string> lutealFaults;
    if (lutealDays < kUsualLutealMin || lutealDays > kUsualLutealMax)
        lutealFaults.push_back("outside the usual " + range(kUsualLutealMin, kUsualLutealMax));
    // The luteal phase ends the cycle, so it must be the shorter; against a cycle already
    // named, that says nothing more.
    if (usualCycle && lutealDays > cycleDays)
        lutealFaults.push_back("longer than the cycle of " + daysText(cycleDays));
    else if (usualCycle && lutealDays == cycleDays)
        lutealFaults.push_back("as long as the whole cycle");
    if (!lutealFaults.empty())
        clauses.push_back("a luteal phase of " + daysText(lutealDays) + " is " +
                          joined(lutealFaults));
    if (clauses.empty())
        return {};
    std::string text = clauses.front();
    // With two clauses at most, front and back cover them all; a third kind of clause would need a
    // loop here.
    if (clauses.size() > 1)
        text += "; " + clauses.back();
    text += ": check the lengths.";
    // Both clauses begin with the article "a", so overwriting one character capitalises whichever
    // comes first. A clause with another opening would be spoilt.
    text[0] = 'A';
    return text;
}

std::string goAnnouncement(const AgeInputs& in)
{
    std::string text = resultsAnnouncement(in);
    if (const std::string warning = lengthsWarning(in.cycleDays, in.lutealDays); !warning.empty())
        text += ". " + warning;
    return text;
}

std::string inputsSentence(const AgeInputs& in)
{
    return "Worked out from the first day of last period " + plain(in.firstDay) + ", a cycle of " +
           daysText(in.cycleDays) + " and a luteal phase of " + daysText(in.lutealDays) + ".";
}

// An empty optional never equals a number, so a length field without an integer counts as changed.
bool fieldsMatch(const AgeInputs& in, const FieldValues& fields) noexcept
{
    return fields.firstDay == in.firstDay && fields.cycleDays == in.cycleDays &&
           fields.lutealDays == in.lutealDays;
}

std::string fieldsChangedSentence(const AgeInputs& in, const FieldValues& fields)
{
    const auto length = [](const std::optional<std::int32_t>& days) {
        // A cleared cycle field thus reads "the cycle length is now no number".
        return days ? daysText(*days) : std::string("no number");
    };
    std::vector<std::string> changes;
    if (fields.firstDay != in.firstDay)
        changes.push_back("the first day is now " + plain(fields.firstDay));
    if (fields.cycleDays != in.cycleDays)
        changes.push_back("the cycle length is now " + length(fields.cycleDays));
    if (fields.lutealDays != in.lutealDays)
        changes.push_back("the luteal phase length is now " + length(fields.lutealDays));
    if (changes.empty())
        return {};
    return "The window's fields have changed since these dates were worked out: " +
           joined(changes) + ". Press Go for dates from them.";
}

} // namespace calculator
