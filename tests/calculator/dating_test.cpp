// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The ways into the calculation from a scan, a transfer or a conception date.
#include "calculator/dating.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using calculator::crlScanAge;
using calculator::DatingInputs;
using calculator::DatingResult;
using calculator::DatingWay;
using calculator::parseCrl;
using calculator::parseScanAge;
using calculator::ScanMeasure;
using calculator::workOutDating;
using calendar::Date;
using calendar::Days;
using calendar::encodeDate;

// Expected dates below were counted with Python's datetime, not with this code, e.g.
//   python3 -c "import datetime as d; print(d.date(2024,3,10) - d.timedelta(70))"
TEST(Dating, EachWayInGivesTheEquivalentFirstDay)
{
    // Scan rows go back by the age itself: 24 May less 84 days is 1 March. Transfer rows go back
    // by 14 days plus the embryo's age, so day 5 means 19 days and 20 March becomes 1 March, while
    // day 0 means 14 days, the same step as for conception.
    const struct
    {
        const char* name;
        Date given;
        Date firstDay;
        // A plain function pointer, so the lambdas in the table must not capture anything. Rules
        // that need a second argument, an age or an embryo's days, have it fixed inside the
        // lambda; the conception rule fits the type as it is.
        Date (*rule)(Date);
    } rows[] = {
        {"scan 12+0 on 24 May 2013", encodeDate(2013, 5, 24), encodeDate(2013, 3, 1),
         [](Date d) { return calculator::firstDayFromScan(d, Days{84}); }},
        {"scan 10+0 across the new year", encodeDate(2024, 3, 10), encodeDate(2023, 12, 31),
         [](Date d) { return calculator::firstDayFromScan(d, Days{70}); }},
        {"scan 0+1 onto 29 February", encodeDate(2024, 3, 1), encodeDate(2024, 2, 29),
         [](Date d) { return calculator::firstDayFromScan(d, Days{1}); }},
        {"scan 4+2 from a month end", encodeDate(2013, 5, 31), encodeDate(2013, 5, 1),
         [](Date d) { return calculator::firstDayFromScan(d, Days{30}); }},
        {"scan 44+6, the oldest", encodeDate(2025, 1, 5), encodeDate(2024, 2, 26),
         [](Date d) { return calculator::firstDayFromScan(d, Days{314}); }},
        {"day-5 transfer", encodeDate(2013, 3, 20), encodeDate(2013, 3, 1),
         [](Date d) { return calculator::firstDayFromTransfer(d, 5); }},
        {"day-3 transfer", encodeDate(2013, 3, 20), encodeDate(2013, 3, 3),
         [](Date d) { return calculator::firstDayFromTransfer(d, 3); }},
        {"day-6 transfer: 20 days back", encodeDate(2013, 3, 21), encodeDate(2013, 3, 1),
         [](Date d) { return calculator::firstDayFromTransfer(d, 6); }},
        {"day-0 insemination", encodeDate(2013, 3, 20), encodeDate(2013, 3, 6),
         [](Date d) { return calculator::firstDayFromTransfer(d, 0); }},
        {"day-5 transfer across the new year", encodeDate(2021, 1, 10), encodeDate(2020, 12, 22),
         [](Date d) { return calculator::firstDayFromTransfer(d, 5); }},
        {"conception", encodeDate(2013, 3, 15), encodeDate(2013, 3, 1),
         calculator::firstDayFromConception},
        {"conception onto 29 February", encodeDate(2024, 3, 14), encodeDate(2024, 2, 29),
         calculator::firstDayFromConception},
        {"conception in a common year", encodeDate(2023, 3, 14), encodeDate(2023, 2, 28),
         calculator::firstDayFromConception},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rule(row.given), row.firstDay);
    }
}

TEST(Dating, ScanAgeIsReadAsAScanReportWritesIt)
{
    // Accepted rows carry a day count and an empty message, refused rows no count and the exact
    // message. 12+3 is 12 x 7 + 3 = 87 days, and the last accepted age, 44+6, is 44 x 7 + 6 = 314.
    // The twenty-digit row has to be told that it is out of range, not that its form is wrong, so
    // a number too large for an integer must still be recognised as a number.
    const struct
    {
        const char* text;
        // Empty means refused. That differs from 0 days, which is the valid age 0+0.
        std::optional<int> days;
        const char* message;
    } rows[] = {
        {"12+3", 87, ""},
        {" 12 + 3 ", 87, ""},
        {"12", 84, ""},
        {"12w3d", 87, ""},
        {"12W 3D", 87, ""},
        {"12w", 84, ""},
        {"0+0", 0, ""},
        {"44+6", 314, ""},
        {"", std::nullopt, "Type the age the scan gave, as 12+3."},
        {"   ", std::nullopt, "Type the age the scan gave, as 12+3."},
        {"45+0", std::nullopt, "A scan age runs from 0+0 to 44+6."},
        {"99999999999999999999+0", std::nullopt, "A scan age runs from 0+0 to 44+6."},
        {"12+7", std::nullopt, "The days after the + run from 0 to 6."},
        {"12+", std::nullopt, "Write the age as weeks+days, as 12+3."},
        {"+3", std::nullopt, "Write the age as weeks+days, as 12+3."},
        {"-1+0", std::nullopt, "Write the age as weeks+days, as 12+3."},
        {"12.5", std::nullopt, "Write the age as weeks+days, as 12+3."},
        {"12w3", std::nullopt, "Write the age as weeks+days, as 12+3."},
        {"12+3 days", std::nullopt, "Write the age as weeks+days, as 12+3."},
    };
    for (const auto& row : rows) {
        // The quotes make blank and padded texts visible in a failure report.
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        const calculator::ScanAgeField field = parseScanAge(row.text);
        // Checked on accepted rows too, where a leftover message would be as wrong as a missing
        // age.
        EXPECT_EQ(field.message, row.message);
        // An empty optional never equals a value, so the first comparison also proves that an age
        // is present.
        if (row.days)
            EXPECT_EQ(field.age, Days{*row.days});
        else
            EXPECT_FALSE(field.age);
    }
    // The opposite direction from parsing. Both parts are written even when they are zero, so the
    // result can be read back by parseScanAge, which accepts "0+0".
    EXPECT_EQ(calculator::scanAgeText(Days{87}), "12+3");
    EXPECT_EQ(calculator::scanAgeText(Days{0}), "0+0");
}

TEST(Dating, CrownRumpLengthIsTakenToOneDecimalWithinItsRange)
{
    // Two kinds of refusal are kept apart: kRange for a readable length outside the limits, kForm
    // for text that is not read as a length. "0" gets the first and "-45" the second, because a
    // minus sign is not part of the accepted form.
    constexpr const char* kRange = "Only 10.0 to 84.0 mm: give the age in weeks and days.";
    constexpr const char* kForm = "Write the length in millimetres, as 45.2.";
    // Rounding to a tenth comes before the range check, and both ends depend on that order. 84.04
    // becomes 840 and passes, 84.05 becomes 841 and is refused, and 9.95 becomes 100 and passes
    // although the typed number is below 10.
    const struct
    {
        const char* text;
        // Whole tenths of a millimetre, so 45.2 mm is held as 452 and can be compared exactly,
        // without floating-point error.
        std::optional<int> tenths;
        const char* message;
    } rows[] = {
        {"45.2", 452, ""},
        {"45,2", 452, ""},
        {"45", 450, ""},
        {"45.", 450, ""},
        {"45.2 mm", 452, ""},
        {"45.2MM", 452, ""},
        {"45.25", 453, ""},  // rounded half up
        {"45.249", 452, ""}, // only the second decimal rounds
        {"10.0", 100, ""},
        {"9.95", 100, ""}, // rounds into the range
        {"84.0", 840, ""},
        {"84.04", 840, ""},
        {"9.9", std::nullopt, kRange},
        {"84.05", std::nullopt, kRange},
        {"84.1", std::nullopt, kRange},
        {"0", std::nullopt, kRange},
        {".5", std::nullopt, kRange},
        {"123456789012345678901234567890", std::nullopt, kRange},
        {"", std::nullopt, "Type the length in millimetres, as 45.2."},
        {"mm", std::nullopt, "Type the length in millimetres, as 45.2."},
        {"4 5", std::nullopt, kForm},
        {"45.2.1", std::nullopt, kForm},
        {"-45", std::nullopt, kForm},
        {".", std::nullopt, kForm},
        {"45 cm", std::nullopt, kForm},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        const calculator::CrlField field = parseCrl(row.text);
        EXPECT_EQ(field.message, row.message);
        // Two empty optionals compare equal, so this one line covers accepted and refused rows
        // alike.
        EXPECT_EQ(field.tenths, row.tenths);
    }
}

TEST(Dating, CrownRumpLengthGivesTheAgeOfTheFormula)
{
    // days = 8.052 x sqrt(CRL) + 23.73, rounded, computed with Python:
    //   python3 -c "import math; print(math.floor(8.052*math.sqrt(35.2)+23.73+0.5))"
    const struct
    {
        // The formula takes millimetres, so the tenths are divided by ten first: 352 stands for
        // 35.2 mm.
        int tenths;
        int days;
    } rows[] = {
        {100, 49},            // 49.19: the lower end, 7+0
        {101, 49}, {200, 60}, // 59.74
        {352, 72},            // 71.502: rounds up, where cutting off would give 71
        {450, 78},            // 77.74: 11+1
        {551, 83},            // 83.4995: rounds down
        {600, 86},            // 86.10: 12+2
        {700, 91},            // 91.10: 13+0
        {839, 97},            // 97.48: 13+6
        {840, 98},            // 97.53: the upper end, 14+0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tenths);
        // Rows such as 352 and 551 lie very close to a half day, so a coarser constant or a
        // different rounding would show here first.
        EXPECT_EQ(crlScanAge(row.tenths), Days{row.days});
    }
    // Across the whole range a longer embryo is never younger.
    for (int tenths = calculator::kMinCrlTenths; tenths < calculator::kMaxCrlTenths; ++tenths)
        ASSERT_LE(crlScanAge(tenths), crlScanAge(tenths + 1)) << tenths;
}

TEST(Dating, TransferMayLieUpToAYearAhead)
{
    // The limit is the same day in the next year, not 365 days. From 1 March 2023 to 1 March 2024
    // is 366 days and still allowed. From 29 February 2024, a day the next year lacks, the limit
    // falls on 28 February 2025, so 1 March is already too far.
    const struct
    {
        const char* name;
        Date today;
        Date transfer;
        bool tooFar;
    } rows[] = {
        {"today", encodeDate(2013, 5, 1), encodeDate(2013, 5, 1), false},
        {"in the past", encodeDate(2013, 5, 1), encodeDate(2010, 1, 1), false},
        {"a year on", encodeDate(2013, 5, 1), encodeDate(2014, 5, 1), false},
        {"a year and a day", encodeDate(2013, 5, 1), encodeDate(2014, 5, 2), true},
        {"a year on across 29 February", encodeDate(2023, 3, 1), encodeDate(2024, 3, 1), false},
        {"from 29 February", encodeDate(2024, 2, 29), encodeDate(2025, 2, 28), false},
        {"from 29 February, a day more", encodeDate(2024, 2, 29), encodeDate(2025, 3, 1), true},
        {"from 31 December", encodeDate(2013, 12, 31), encodeDate(2015, 1, 1), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The transfer goes first and today second. Past dates, however old, must give false.
        EXPECT_EQ(calculator::moreThanAYearAhead(row.transfer, row.today), row.tooFar);
    }
}

TEST(Dating, DifferenceInPlainWords)
{
    // The date on show, which the text names at its end. The rows move the new date away from it.
    const Date due = encodeDate(2013, 12, 6);
    const struct
    {
        // Days from the date on show to the new one: positive reads "later", negative "earlier",
        // and zero has a wording without a number. The rows for 1 and -1 hold the singular "day".
        int shift;
        const char* text;
    } rows[] = {
        {9, "9 days later than the due date now in the window, 6th December 2013"},
        {1, "1 day later than the due date now in the window, 6th December 2013"},
        {0, "the same as the due date now in the window, 6th December 2013"},
        {-1, "1 day earlier than the due date now in the window, 6th December 2013"},
        {-400, "400 days earlier than the due date now in the window, 6th December 2013"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shift);
        EXPECT_EQ(calculator::dueDateDifference(due + Days{row.shift}, due), row.text);
    }
}

// GoogleTest builds a new fixture object for each test, so a test may change the inputs freely
// without affecting the next one.
class WorkOut : public ::testing::Test
{
protected:
    // Filled by a lambda that is called on the spot. The three dates are valid and not after
    // today, so a test starts without date faults and adds just what it needs. Way and measure
    // keep the defaults of DatingInputs, and the next test relies on those meaning a scan with its
    // age in weeks and days.
    DatingInputs in = [] {
        DatingInputs inputs;
        inputs.today = encodeDate(2013, 6, 1);
        inputs.scanDate = encodeDate(2013, 5, 24);
        inputs.transferDate = encodeDate(2013, 3, 20);
        inputs.conceptionDate = encodeDate(2013, 3, 15);
        return inputs;
    }();
};

// The steps build on one another: the inputs keep earlier settings while the way and the measure
// change. Fields belonging to a way that is no longer chosen stay filled in and must not influence
// the result.
TEST_F(WorkOut, GivesTheFirstDayDueDateAndDifference)
{
    in.scanAge = "12+0";
    DatingResult r = workOutDating(in);
    // Stops the test on failure, as the dates and texts checked next have no meaning for a refused
    // input.
    ASSERT_TRUE(r.acceptable());
    EXPECT_EQ(r.firstDay, encodeDate(2013, 3, 1));
    EXPECT_EQ(r.dueDate, encodeDate(2013, 12, 6)); // 280 days on
    EXPECT_EQ(r.firstDayText, "1st  March  2013");
    EXPECT_EQ(r.dueDateText, "6th  December  2013");
    EXPECT_EQ(r.differenceText, ""); // nothing on show to compare with

    // With a due date on show the difference appears: 27 November plus 9 days is 6 December.
    in.currentDueDate = encodeDate(2013, 11, 27);
    EXPECT_EQ(workOutDating(in).differenceText,
              "9 days later than the due date now in the window, 27th November 2013");

    // The age "12+0" is still in its field, so this also shows that the chosen measure decides.
    // 45.25 mm rounds to 45.3, and 8.052 x sqrt(45.3) + 23.73 is about 77.9, hence 78 days or
    // 11+1.
    in.measure = ScanMeasure::CrownRumpLength;
    in.crl = "45.25";
    r = workOutDating(in);
    EXPECT_EQ(r.crlNote, "45.3 mm gives a scan age of 11+1");
    EXPECT_EQ(r.firstDay, encodeDate(2013, 5, 24) - Days{78});

    in.way = DatingWay::Transfer;
    // 14 + 3 = 17 days back from 20 March, which is 3 March.
    in.embryoDays = 3;
    EXPECT_EQ(workOutDating(in).firstDay, encodeDate(2013, 3, 3));

    in.way = DatingWay::Conception;
    // 14 days back from 15 March.
    EXPECT_EQ(workOutDating(in).firstDay, encodeDate(2013, 3, 1));
}

TEST_F(WorkOut, EachFaultIsToldBesideItsFieldAndGivesNothing)
{
    // A row breaks one thing in otherwise usable inputs and names the message that must report it.
    // Faults that come from a combination, such as a first day outside the range, are reported
    // beside the date of the chosen way.
    const struct
    {
        const char* name;
        // Edits a copy of the fixture's inputs in place; being a function pointer, it takes
        // lambdas without captures.
        void (*change)(DatingInputs&);
        // Pointer to the string member of DatingResult where the message is expected, so one loop
        // can check different fields.
        std::string DatingResult::*field;
        const char* message;
    } rows[] = {
        {"scan date not a date",
         [](DatingInputs& d) {
             d.scanAge = "12+0";
             d.scanDate.reset();
         },
         &DatingResult::scanDateMessage, "This is not a whole date."},
        {"scan age out of range", [](DatingInputs& d) { d.scanAge = "45+0"; },
         &DatingResult::scanAgeMessage, "A scan age runs from 0+0 to 44+6."},
        {"length out of range",
         [](DatingInputs& d) {
             d.measure = ScanMeasure::CrownRumpLength;
             d.scanAge = "12+0"; // the other measure's field is not used
             d.crl = "90";
         },
         &DatingResult::crlMessage, "Only 10.0 to 84.0 mm: give the age in weeks and days."},
        {"transfer not a date",
         [](DatingInputs& d) {
             d.way = DatingWay::Transfer;
             d.transferDate.reset();
         },
         &DatingResult::transferDateMessage, "This is not a whole date."},
        {"transfer too far ahead",
         [](DatingInputs& d) {
             d.way = DatingWay::Transfer;
             // Today is 1 June 2013 in the fixture, so 1 June 2014 would be the last day allowed
             // and this is one day past it.
             d.transferDate = encodeDate(2014, 6, 2);
         },
         &DatingResult::transferDateMessage, "This is more than a year from today."},
        {"scan after today",
         [](DatingInputs& d) {
             d.scanAge = "12+0";
             d.scanDate = encodeDate(2013, 6, 2);
         },
         &DatingResult::scanDateMessage, "A scan date cannot be after today."},
        {"conception after today",
         [](DatingInputs& d) {
             d.way = DatingWay::Conception;
             d.conceptionDate = encodeDate(2013, 6, 2);
         },
         &DatingResult::conceptionDateMessage, "A conception date cannot be after today."},
        {"conception not a date",
         [](DatingInputs& d) {
             d.way = DatingWay::Conception;
             d.conceptionDate.reset();
         },
         &DatingResult::conceptionDateMessage, "This is not a whole date."},
        {"first day before the pickers' range",
         [](DatingInputs& d) {
             d.way = DatingWay::Conception;
             // Less 14 days this gives 31 December 1600, one day before the range begins.
             d.conceptionDate = encodeDate(1601, 1, 14);
         },
         &DatingResult::conceptionDateMessage, "This gives dates before 1601 or after 9999."},
        {"due date after the pickers' range",
         [](DatingInputs& d) {
             d.way = DatingWay::Conception;
             // Today has to move as well. With the fixture's 2013 date the conception would lie in
             // the future, which is a different fault with a different message.
             d.today = encodeDate(9999, 12, 31);
             d.conceptionDate = encodeDate(9999, 12, 1);
         },
         &DatingResult::conceptionDateMessage, "This gives dates before 1601 or after 9999."},
        {"scan date too early for its age",
         [](DatingInputs& d) {
             // Seven days back is 29 December 1600. The age itself is valid, so the complaint
             // belongs to the scan date and not to the age field.
             d.scanDate = encodeDate(1601, 1, 5);
             d.scanAge = "1+0";
         },
         &DatingResult::scanDateMessage, "This gives dates before 1601 or after 9999."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row keeps one row's change out of the next.
        DatingInputs inputs = in;
        // The age starts blank, so scan rows that need one set it themselves, and the transfer and
        // conception rows run with that field empty.
        inputs.scanAge = "";
        row.change(inputs);
        const DatingResult r = workOutDating(inputs);
        // The member access in row.field binds tighter than .*, so this reads the member of r that
        // the row points to.
        EXPECT_EQ(r.*row.field, row.message);
        // A message alone is not enough: the result must also be refused and carry no due date,
        // neither as a value nor as text.
        EXPECT_FALSE(r.acceptable());
        EXPECT_FALSE(r.dueDate);
        EXPECT_EQ(r.dueDateText, "");
    }
}

// The other side of the range rows in the test above: the outermost dates that are accepted, and
// one step beyond the upper one.
TEST_F(WorkOut, ExtremesThatStillFitThePickers)
{
    in.way = DatingWay::Conception;
    // 14 days back is exactly 1 January 1601. The day before, 14 January, is the refused row
    // above.
    in.conceptionDate = encodeDate(1601, 1, 15);
    EXPECT_EQ(workOutDating(in).firstDay, encodeDate(1601, 1, 1));
    // The due window has to end, a day before the calendar does, within 9999.
    in.today = encodeDate(9999, 12, 31);
    // Conception lies 14 days after the first day and the due date 280 days after it, so going
    // back 280 - 14 = 266 days from the wanted due date gives the conception date to enter.
    in.conceptionDate = encodeDate(9999, 12, 16) - Days{280 - 14};
    EXPECT_EQ(workOutDating(in).dueDate, encodeDate(9999, 12, 16));
    // One day more moves the due date to 17 December 9999, which is refused although it still lies
    // within that year.
    in.conceptionDate = *in.conceptionDate + Days{1};
    EXPECT_FALSE(workOutDating(in).acceptable());
    EXPECT_EQ(workOutDating(in).conceptionDateMessage,
              "This gives dates before 1601 or after 9999.");
}

} // namespace
