// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The dates a person types into a date field, with what each must give, for every date field
// of the window and the dialogs: focus arrives by Tab, the keys are typed, Tab leaves.
#include "widgets/datepicker.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace windowtest {

struct TypedDate
{
    const char* name;
    QDate start;      // the field's date before
    const char* keys; // typed after focus arrives by Tab, before Tab leaves
    QDate expected;   // invalid: refused, the start stays
    const char* refusal = "";
};

inline const QDate kTypingStart(2026, 12, 15);

inline const TypedDate kTypedDates[] = {
    {"full stops", kTypingStart, "15.03.2027", QDate(2027, 3, 15)},
    {"slashes", kTypingStart, "15/03/2027", QDate(2027, 3, 15)},
    {"dashes", kTypingStart, "15-03-2027", QDate(2027, 3, 15)},
    {"spaces and a one-digit month", kTypingStart, "15 3 2027", QDate(2027, 3, 15)},
    {"no separators", kTypingStart, "15032027", QDate(2027, 3, 15)},
    {"one-digit day and month", kTypingStart, "5.3.2027", QDate(2027, 3, 5)},
    {"month name", kTypingStart, "15 March 2027", QDate(2027, 3, 15)},
    {"month abbreviation in lower case", kTypingStart, "15 mar 2027", QDate(2027, 3, 15)},
    {"month abbreviation without spaces", kTypingStart, "15sep2027", QDate(2027, 9, 15)},
    {"two-digit year, taken as focus leaves", kTypingStart, "15.03.27", QDate(2027, 3, 15)},
    {"day alone, taken as focus leaves", kTypingStart, "31", QDate(2026, 12, 31)},
    {"from February to 31 March", QDate(2027, 2, 10), "31.03.2027", QDate(2027, 3, 31)},
    {"leap day of a leap year", kTypingStart, "29.02.2028", QDate(2028, 2, 29)},
    {"29 February of a common year", kTypingStart, "29.02.2027", QDate(),
     "There is no 29 February 2027: 2027 is not a leap year."},
    {"31 April", kTypingStart, "31.04.2027", QDate(), "There is no 31 April: April has 30 days."},
    {"day 0", kTypingStart, "00.01.2027", QDate(), "No month has a day 0."},
    {"month 13", kTypingStart, "15.13.2027", QDate(),
     "There is no month 13: months run from 1 to 12."},
    {"day alone that the month lacks", QDate(2027, 4, 10), "31", QDate(),
     "There is no 31 April: April has 30 days."},
    {"three-digit year", kTypingStart, "15.03.202", QDate(),
     "Type the year with four digits, or its last two."},
    {"first day of the calendar", kTypingStart, "01.01.1601", QDate(1601, 1, 1)},
    {"last day of the calendar", kTypingStart, "31.12.9999", QDate(9999, 12, 31)},
    {"day before the calendar", kTypingStart, "31.12.1600", QDate(),
     "The earliest date here is 1 January 1601."},
    {"year 0", kTypingStart, "01.01.0000", QDate(), "The earliest date here is 1 January 1601."},
    {"two-digit year past the last", QDate(9999, 6, 15), "15.03.00", QDate(),
     "The latest date here is 31 December 9999."},
};

// Brings the focus to `target` with a real Tab from the control before it.
inline void tabInto(QWidget* target)
{
    QWidget* before = target->previousInFocusChain();
    while (before != target && (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() ||
                                !before->isEnabled()))
        before = before->previousInFocusChain();
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
}

// Types every date of the table into `picker`. `arrive` brings the focus to it by Tab;
// `refusal` gives the sentence the field's window shows for a refused date (the error box or a
// message line) and `spoken` what a screen reader was last given, or null where the sentence
// reaches it by its box.
inline void checkTypedDates(widgets::DatePicker* picker, const std::function<void()>& arrive,
                            const std::function<QString()>& refusal,
                            const std::function<QString()>& spoken = {})
{
    for (const TypedDate& row : kTypedDates) {
        SCOPED_TRACE(row.name);
        picker->setDateQuietly(row.start);
        arrive();
        ASSERT_EQ(QApplication::focusWidget(), picker);
        QTest::keyClicks(picker, QString::fromLatin1(row.keys));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), picker);
        QCoreApplication::processEvents(); // a refusal is said once the key is over
        const QDate expected = row.expected.isValid() ? row.expected : row.start;
        EXPECT_EQ(picker->date(), expected);
        EXPECT_EQ(picker->text(), picker->locale().toString(expected, picker->displayFormat()));
        const QString said = refusal();
        if (*row.refusal) {
            EXPECT_EQ(said.toStdString(), row.refusal);
            if (spoken) {
                EXPECT_EQ(spoken().toStdString(), row.refusal);
            }
        } else {
            for (const TypedDate& other : kTypedDates) {
                if (*other.refusal) {
                    EXPECT_NE(said.toStdString(), other.refusal);
                }
            }
        }
    }
}

} // namespace windowtest
