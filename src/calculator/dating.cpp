// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/dating.h"

#include "calculator/calcage.h"
#include "calculator/datephrase.h"
#include "calculator/gestation.h"
#include "calculator/inputchecks.h"

#include <array>
#include <cmath>

namespace calculator {
namespace {

// Works out a first day and due date from a scan, an embryo transfer or a known conception date.
// workOutDating takes the inputs for the chosen way, has the typed text parsed, and converts the
// result to a first day; dueDateFor then gives the due date with the default cycle and luteal
// lengths. Bad input is not thrown but reported as a message beside its field, and the result
// dates stay empty. The parsers consume a string_view from the front, so whatever is left at the
// end counts as a mistake in form.
constexpr std::string_view kScanAgeMissing = "Type the age the scan gave, as 12+3.";
constexpr std::string_view kScanAgeForm = "Write the age as weeks+days, as 12+3.";
constexpr std::string_view kScanAgeDays = "The days after the + run from 0 to 6.";
constexpr std::string_view kScanAgeRange = "A scan age runs from 0+0 to 44+6.";
constexpr std::string_view kCrlMissing = "Type the length in millimetres, as 45.2.";
constexpr std::string_view kCrlForm = "Write the length in millimetres, as 45.2.";
constexpr std::string_view kCrlRange = "Only 10.0 to 84.0 mm: give the age in weeks and days.";
constexpr std::string_view kNotADate = "This is not a whole date.";
constexpr std::string_view kTransferAhead = "This is more than a year from today.";
constexpr std::string_view kScanAhead = "A scan date cannot be after today.";
constexpr std::string_view kConceptionAhead = "A conception date cannot be after today.";
constexpr std::string_view kOutOfRange = "This gives dates before 1601 or after 9999.";

// datingFieldMessages hands out this table, so a new field message has to be added here as well
// and the array size raised.
constexpr std::array<std::string_view, 12> kFieldMessages = {
    kScanAgeMissing, kScanAgeForm, kScanAgeDays,   kScanAgeRange, kCrlMissing,      kCrlForm,
    kCrlRange,       kNotADate,    kTransferAhead, kScanAhead,    kConceptionAhead, kOutOfRange,
};

// Large enough for any number a field may sensibly hold, small enough that no sum overflows.
constexpr std::int64_t kDigitCap = 1'000'000;

constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

constexpr bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

constexpr char lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void skipBlanks(std::string_view& text) noexcept
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
}

std::string_view trimmed(std::string_view text) noexcept
{
    skipBlanks(text);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Leading decimal digits, capped at kDigitCap; empty when there are none.
std::optional<std::int64_t> takeNumber(std::string_view& text) noexcept
{
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    std::int64_t value = 0;
    while (!text.empty() && isDigit(text.front())) {
        // Growth stops once the value has reached a million, so it can end no higher than
        // 9,999,999. Further digits are still removed from the text; otherwise they would be left
        // over and reported as a wrong form instead of a wrong range.
        if (value < kDigitCap)
            value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

// Only the text is lowered, so the wanted letter must be given in lower case. The text is left
// untouched when the character does not match, which lets the caller try another one.
bool takeChar(std::string_view& text, char wanted) noexcept
{
    if (text.empty() || lower(text.front()) != wanted)
        return false;
    text.remove_prefix(1);
    return true;
}

ScanAgeField scanAgeError(std::string_view message)
{
    return {std::nullopt, std::string(message)};
}

} // namespace

// Accepts "12+3", "12w3d", "12w" and "12", with blanks between the parts; 12+3 becomes 12 * 7 + 3
// = 87 days. Form is checked before range, so a text with leftovers gets the message about form
// even if its numbers are too large.
ScanAgeField parseScanAge(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return scanAgeError(kScanAgeMissing);

    const std::optional<std::int64_t> weeks = takeNumber(text);
    if (!weeks)
        return scanAgeError(kScanAgeForm);
    std::int64_t days = 0;
    skipBlanks(text);
    if (takeChar(text, '+')) {
        skipBlanks(text);
        const std::optional<std::int64_t> rest = takeNumber(text);
        // After a plus the days are required: "12+" is a wrong form, while "12w" stands for whole
        // weeks.
        if (!rest)
            return scanAgeError(kScanAgeForm);
        days = *rest;
    } else if (takeChar(text, 'w')) {
        skipBlanks(text);
        if (const std::optional<std::int64_t> rest = takeNumber(text)) {
            skipBlanks(text);
            // Digits after the "w" must be closed by a "d", so "12w3" is refused.
            if (!takeChar(text, 'd'))
                return scanAgeError(kScanAgeForm);
            days = *rest;
        }
    }
    skipBlanks(text);
    if (!text.empty())
        return scanAgeError(kScanAgeForm);
    // Checked apart from the total, since 12+7 would otherwise pass as 13+0.
    if (days > 6)
        return scanAgeError(kScanAgeDays);

    const Days age{*weeks * 7 + days}; // both capped: no overflow
    if (age > kMaxScanAge)
        return scanAgeError(kScanAgeRange);
    return {age, {}};
}

// Returns the length in whole tenths of a millimetre, which keeps the range check free of floating
// point. "45,25 mm" loses its unit, then gives 450 + 2 + 1 = 453.
CrlField parseCrl(std::string_view text)
{
    text = trimmed(text);
    // The unit is optional and may be in either case. A text of only "mm" becomes empty here and
    // is reported as missing.
    if (text.size() >= 2 && lower(text[text.size() - 2]) == 'm' && lower(text.back()) == 'm') {
        text.remove_suffix(2);
        text = trimmed(text);
    }
    if (text.empty())
        return {std::nullopt, std::string(kCrlMissing)};

    std::optional<std::int64_t> whole = takeNumber(text);
    std::int64_t tenths = whole.value_or(0) * 10;
    // Digits may stand on either side of the separator, so "45." and ".5" both have a valid form,
    // but a separator alone does not.
    bool anyDigit = whole.has_value();
    if (!text.empty() && (text.front() == '.' || text.front() == ',')) {
        text.remove_prefix(1);
        // The first decimal counts, the second rounds it; the rest cannot change the tenth.
        for (int place = 0; !text.empty() && isDigit(text.front()); ++place) {
            const int digit = text.front() - '0';
            if (place == 0)
                tenths += digit;
            else if (place == 1 && digit >= 5)
                tenths += 1;
            anyDigit = true;
            text.remove_prefix(1);
        }
    }
    if (!anyDigit || !text.empty())
        return {std::nullopt, std::string(kCrlForm)};
    // The limits apply to the rounded value: "9.95" has already become 90 + 9 + 1 = 100 tenths.
    if (tenths < kMinCrlTenths || tenths > kMaxCrlTenths)
        return {std::nullopt, std::string(kCrlRange)};
    return {static_cast<int>(tenths), {}};
}

Days crlScanAge(int tenths) noexcept
{
    const double millimetres = tenths / 10.0;
    // The length goes in as millimetres and the age comes out in days, rounded to the nearest: 450
    // tenths are 45.0 mm, which gives about 77.74, so 78 days or 11+1.
    return Days{std::lround(8.052 * std::sqrt(millimetres) + 23.73)};
}

std::string scanAgeText(Days age)
{
    return std::to_string(age.count() / 7) + "+" + std::to_string(age.count() % 7);
}

// The scan age is counted from the first day, not from conception, so it is subtracted as it is.
Date firstDayFromScan(Date scanDate, Days scanAge) noexcept
{
    return scanDate - scanAge;
}

// The embryo's age is taken off first to reach the day that counts as conception: with an embryo
// of 5 days, the first day lies 14 + 5 = 19 days before the transfer.
Date firstDayFromTransfer(Date transferDate, int embryoDays) noexcept
{
    return transferDate - kConceptionDay - Days{embryoDays};
}

Date firstDayFromConception(Date conceptionDate) noexcept
{
    return conceptionDate - kConceptionDay;
}

// Compares with the same calendar day next year rather than a fixed number of days; that day
// itself is still accepted. From 29th February 2028 the last accepted date is 28th February 2029.
bool moreThanAYearAhead(Date date, Date today) noexcept
{
    calendar::CivilDate yearOn = calendar::decodeDate(today);
    yearOn.year += 1;
    if (yearOn.month == 2 && yearOn.day == 29)
        yearOn.day = 28; // the next year is never a leap year
    return date > calendar::encodeDate(yearOn);
}

std::string dueDateDifference(Date newDueDate, Date currentDueDate)
{
    // Named, so that the sentence stands on its own once read aloud or copied.
    const std::string tail =
        " the due date now in the window, " + datePhrase(currentDueDate, DateSpacing::Plain);
    const std::int64_t days = (newDueDate - currentDueDate).count();
    if (days == 0)
        return "the same as" + tail;
    // The sign goes into the words "later" or "earlier", so the number is written without it: -3
    // gives "3 days earlier than".
    const std::int64_t size = days < 0 ? -days : days;
    std::string text = std::to_string(size) + (size == 1 ? " day " : " days ");
    text += days > 0 ? "later than" : "earlier than";
    text += tail;
    return text;
}

// Only the fields of the chosen way are looked at. A result without firstDay means the input was
// refused, and the messages say which field is at fault.
DatingResult workOutDating(const DatingInputs& in)
{
    DatingResult r;
    std::optional<Date> firstDay;

    switch (in.way) {
    case DatingWay::Scan: {
        // The date and the age are checked independently, so both messages can appear at once. A
        // scan made today is accepted.
        if (!in.scanDate)
            r.scanDateMessage = kNotADate;
        else if (*in.scanDate > in.today)
            r.scanDateMessage = kScanAhead;
        std::optional<Days> age;
        if (in.measure == ScanMeasure::WeeksAndDays) {
            ScanAgeField field = parseScanAge(in.scanAge);
            r.scanAgeMessage = std::move(field.message);
            age = field.age;
        } else {
            CrlField field = parseCrl(in.crl);
            r.crlMessage = std::move(field.message);
            if (field.tenths) {
                age = crlScanAge(*field.tenths);
                // Set whenever the length is valid, even if the scan date is not, so the note can
                // stand beside a message about the date.
                r.crlNote = std::to_string(*field.tenths / 10) + "." +
                            std::to_string(*field.tenths % 10) + " mm gives a scan age of " +
                            scanAgeText(*age);
            }
        }
        // Repeats the date test because a bad date above sets only a message and does not leave
        // the case.
        if (in.scanDate && *in.scanDate <= in.today && age)
            firstDay = firstDayFromScan(*in.scanDate, *age);
        break;
    }
    case DatingWay::Transfer:
        if (!in.transferDate)
            r.transferDateMessage = kNotADate;
        else if (moreThanAYearAhead(*in.transferDate, in.today))
            r.transferDateMessage = kTransferAhead;
        else
            firstDay = firstDayFromTransfer(*in.transferDate, in.embryoDays);
        break;
    case DatingWay::Conception:
        if (!in.conceptionDate)
            r.conceptionDateMessage = kNotADate;
        else if (*in.conceptionDate > in.today)
            r.conceptionDateMessage = kConceptionAhead;
        else
            firstDay = firstDayFromConception(*in.conceptionDate);
        break;
    }
    // Every refusal so far ends here, with the messages set and no dates.
    if (!firstDay)
        return r;

    const Date dueDate = dueDateFor(*firstDay, kDefaultCycleDays, kDefaultLutealDays);
    // OK runs Go: refused where the details would have no dates to show.
    if (!inPickerRange(*firstDay) ||
        pastTheCalendar({*firstDay, kDefaultCycleDays, kDefaultLutealDays, in.today, false})) {
        // The message goes to the date field of the chosen way, even when a large scan age is what
        // pushed the first day out of range.
        std::string& message = in.way == DatingWay::Scan       ? r.scanDateMessage
                               : in.way == DatingWay::Transfer ? r.transferDateMessage
                                                               : r.conceptionDateMessage;
        message = kOutOfRange;
        return r;
    }
    // Filled in only after the range check, so dates and texts appear together or not at all.
    r.firstDay = firstDay;
    r.dueDate = dueDate;
    r.firstDayText = datePhrase(*firstDay);
    r.dueDateText = datePhrase(dueDate);
    // Without a due date to compare with, the difference text stays empty.
    if (in.currentDueDate)
        r.differenceText = dueDateDifference(dueDate, *in.currentDueDate);
    return r;
}

// The lengths come from the same constants workOutDating calculates with, so the note stays true
// if they change.
std::string okNote()
{
    return "OK also sets the cycle and luteal phase lengths back to " +
           std::to_string(kDefaultCycleDays) + " and " + std::to_string(kDefaultLutealDays) +
           " days.";
}

// The span refers to a constant table that lives as long as the program, so the caller may keep
// it.
std::span<const std::string_view> datingFieldMessages() noexcept
{
    return kFieldMessages;
}

} // namespace calculator
