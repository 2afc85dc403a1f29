// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Other ways into the calculation: the first day of the last period that a dating scan, an IVF
// transfer or a known conception date stands for. With that first day and the reference cycle
// (28 and 14) the calculation gives the due date those dates give.
//
// Every check returns the message to show beside its field; nothing here throws.

#include "calculator/reference.h"
#include "calendar/civil.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calculator {

using calendar::Date;
using calendar::Days;

enum class DatingWay
{
    Scan,
    Transfer,
    Conception
};

enum class ScanMeasure
{
    WeeksAndDays,   // the age the scan report gives, "12+3"
    CrownRumpLength // the length in millimetres, turned into an age
};

// The scan ages accepted, 0+0 to 44+6.
inline constexpr Days kMaxScanAge{44 * 7 + 6};
// Crown-rump lengths accepted, in tenths of a millimetre: 10.0 to 84.0 mm.
inline constexpr int kMinCrlTenths = 100;
inline constexpr int kMaxCrlTenths = 840;

// A scan age as typed, or the message saying what is wrong with it.
struct ScanAgeField
{
    std::optional<Days> age; // [0, 314] days
    std::string message;
};

// "12+3" (weeks+days, as a scan report writes it), also with blanks around the "+", "12" for
// 12+0, and "12w3d" or "12w 3d". The days run 0 to 6 and the age 0+0 to 44+6.
ScanAgeField parseScanAge(std::string_view text);

// A crown-rump length as typed, or the message saying what is wrong with it.
struct CrlField
{
    std::optional<int> tenths; // [kMinCrlTenths, kMaxCrlTenths], tenths of a millimetre
    std::string message;
};

// Millimetres with a "." or "," before the decimals and an optional "mm" after, rounded half up
// to one decimal ("45.25" is 45.3). Outside 10.0 to 84.0 mm the message says to give the scan
// age in weeks and days instead.
CrlField parseCrl(std::string_view text);

// Robinson and Fleming: days = 8.052 x sqrt(CRL in mm) + 23.73, rounded to the nearest day.
// tenths must lie in [kMinCrlTenths, kMaxCrlTenths]; the result is then [49, 98] days.
Days crlScanAge(int tenths) noexcept;

// "12+3": whole weeks, "+", the days left over.
std::string scanAgeText(Days age);

// The equivalent first day of the last period.
Date firstDayFromScan(Date scanDate, Days scanAge) noexcept;
// embryoDays: the embryo's age at transfer, 0 (egg collection or insemination), 3, 5 or 6.
Date firstDayFromTransfer(Date transferDate, int embryoDays) noexcept;
Date firstDayFromConception(Date conceptionDate) noexcept;

// Whether a transfer date lies more than a year after today: later than the same day of the
// month a year on (28 February for 29 February).
bool moreThanAYearAhead(Date date, Date today) noexcept;

// The new due date against the one on show, in plain words, naming the one on show: "9 days
// later than the due date now in the window, 21st September 2027", "1 day earlier than ...",
// "the same as ...".
std::string dueDateDifference(Date newDueDate, Date currentDueDate);

struct DatingInputs
{
    DatingWay way = DatingWay::Scan;
    Date today;
    // The due date of the results on show; empty while there are none.
    std::optional<Date> currentDueDate;

    // A date field is empty while what is typed in it is no date.
    std::optional<Date> scanDate;
    ScanMeasure measure = ScanMeasure::WeeksAndDays;
    std::string scanAge; // as typed
    std::string crl;     // as typed

    std::optional<Date> transferDate;
    int embryoDays = 5; // 0, 3, 5 or 6

    std::optional<Date> conceptionDate;
};

struct DatingResult
{
    // The message beside each field of the way in use; empty when the field is fine. Fields of
    // the other ways are not looked at. A scan or conception date after today is refused; a
    // transfer may be planned up to a year ahead. Dates beyond what the window's pickers hold, or a
    // first day whose details would run past the calendar (pastTheCalendar), are told beside
    // the way's date field.
    std::string scanDateMessage;
    std::string scanAgeMessage;
    std::string crlMessage;
    std::string transferDateMessage;
    std::string conceptionDateMessage;
    // A crown-rump length taken: "45.3 mm gives a scan age of 11+1".
    std::string crlNote;

    // Set exactly when everything is fine: what OK puts into the window.
    std::optional<Date> firstDay;
    std::optional<Date> dueDate; // firstDay with cycle 28 and luteal phase 14
    std::string firstDayText;    // date phrases of the two
    std::string dueDateText;
    // Empty when there was no due date on show.
    std::string differenceText;

    bool acceptable() const noexcept { return firstDay.has_value(); }
};

// Checks the fields of the chosen way and works out what it gives.
DatingResult workOutDating(const DatingInputs& inputs);

// What OK does besides taking the first day, said before it is pressed: the lengths go back to
// the reference cycle's.
std::string okNote();

// Every fixed message a field can show, for sizing the space beside the fields.
std::span<const std::string_view> datingFieldMessages() noexcept;

} // namespace calculator
