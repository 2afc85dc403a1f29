// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The date picker's helpers that need no widget: the weekday repair and the date conversions.
#include "widgets/datepicker.h"
#include "widgets/dates.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

TEST(WithMatchingWeekday, FollowsTheDayMonthAndYear)
{
    // The C locale has English day and month names, whatever the language of the machine.
    const QLocale c = QLocale::c();
    struct Case
    {
        const char* text;
        const char* format;
        const char* expected;
        int cursor;
        int expectedCursor;
    };
    // In the first row "Wednesday" is two letters longer than "Tuesday", so a cursor at 22, the
    // end of the old text, must land on 24, the end of the new one. A wrong case is repaired like
    // a wrong day. Four rows must come back as typed: no weekday in the format, 31 February, a
    // text that stops before the year, and "Sundays", which names no day.
    for (const Case& row : {
             Case{"Tuesday, 15 March 2023", "dddd, d MMMM yyyy", "Wednesday, 15 March 2023", 22,
                  24},
             Case{"Wednesday, 15 March 2023", "dddd, d MMMM yyyy", "Wednesday, 15 March 2023", 3,
                  3},
             Case{"FRIDAY, 15 March 2023", "dddd, d MMMM yyyy", "Wednesday, 15 March 2023", 0, 0},
             Case{"wednesday, 15 March 2023", "dddd, d MMMM yyyy", "Wednesday, 15 March 2023", 24,
                  24},
             Case{"Sunday, 19 March 2023", "dddd, d MMMM yyyy", "Sunday, 19 March 2023", 0, 0},
             Case{"Mon 15/03/2023", "ddd dd/MM/yyyy", "Wed 15/03/2023", 14, 14},
             Case{"15 March 2023", "d MMMM yyyy", "15 March 2023", 5, 5},
             Case{"Tuesday, 31 February 2023", "dddd, d MMMM yyyy", "Tuesday, 31 February 2023", 1,
                  1},
             Case{"Tuesday, 15 Mar", "dddd, d MMMM yyyy", "Tuesday, 15 Mar", 1, 1},
             Case{"Sundays, 15 March 2023", "dddd, d MMMM yyyy", "Sundays, 15 March 2023", 1, 1},
         }) {
        SCOPED_TRACE(row.text);
        // The cursor is changed through the pointer, so the call gets a copy.
        int cursor = row.cursor;
        EXPECT_EQ(str(widgets::withMatchingWeekday(QString::fromLatin1(row.text),
                                                   QString::fromLatin1(row.format), c, &cursor)),
                  row.expected);
        EXPECT_EQ(cursor, row.expectedCursor);
    }
}

TEST(DateConversion, RoundTripsEveryPickerDayAndKeepsTheAnchors)
{
    // 1 January 1970 is Julian day 2440588; 9 August 2015 is day 16656 since then.
    EXPECT_EQ(widgets::toQDate(calendar::Date{calendar::Days{0}}), QDate(1970, 1, 1));
    EXPECT_EQ(widgets::toQDate(calendar::Date{calendar::Days{16656}}), QDate(2015, 8, 9));
    // 369 years of 365 days and 89 leap days lie between 1601 and 1970: 134685 + 89 = 134774.
    EXPECT_EQ(widgets::toDate(QDate(1601, 1, 1)), calendar::Date{calendar::Days{-134774}});
    // The round trip alone would miss two conversions that are off by the same amount, hence the
    // fixed dates above. The loop stops at the first bad day, as there are some three million to
    // report.
    for (QDate day(1601, 1, 1); day <= QDate(9999, 12, 31); day = day.addDays(1)) {
        if (widgets::toQDate(widgets::toDate(day)) != day) {
            ADD_FAILURE() << day.toString(Qt::ISODate).toStdString();
            break;
        }
    }
}

} // namespace
