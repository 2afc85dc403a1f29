// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Typing into the date picker's fields with real key events.
#include "widgets/datepicker.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <utility>

#include <gtest/gtest.h>

namespace {

// The members depend on their order: the window comes first, then the picker as its child, then
// the spy on the picker. Destruction runs the other way, so the spy is gone before the window
// deletes the picker.
class DatePickerTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A weekday in the format is what Qt's own typing fails on.
        m_picker->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_picker->setDisplayFormat(QStringLiteral("dddd, d MMMM yyyy"));
        m_picker->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
        m_picker->setDateQuietly(QDate(2026, 12, 15));
        m_window.show();
        // A widget has the keyboard focus only while its window is active, so this comes before
        // setFocus().
        m_window.activateWindow();
        m_picker->setFocus();
    }

    // Sections: 0 weekday, 1 day, 2 month, 3 year. Enter ends the typing.
    void typeInto(int section, const QString& keys)
    {
        m_picker->setCurrentSectionIndex(section);
        QTest::keyClicks(m_picker, keys);
        QTest::keyClick(m_picker, Qt::Key_Return);
    }

    // The sentences the picker gave for what it refused.
    QStringList refusals()
    {
        // Lets a refusal that is still waiting in the event queue arrive before the spy is read.
        QCoreApplication::processEvents();
        QStringList said;
        for (const QList<QVariant>& arguments : std::as_const(m_refused))
            said << arguments.at(0).toString();
        // Emptied so that the next call returns only what was refused since this one.
        m_refused.clear();
        return said;
    }

    QWidget m_window;
    widgets::DatePicker* m_picker = new widgets::DatePicker(&m_window);
    QSignalSpy m_refused{m_picker, &widgets::DatePicker::refused};
};

TEST_F(DatePickerTyping, EachFieldTakesWhatAPersonTypes)
{
    struct Case
    {
        int section;
        const char* keys;
        QDate expected;
    };
    // "Ju" fits June and July and takes the earlier; "jul" settles it. A number in the month field
    // counts from 1, so "3" is March. The weekday follows from the date: "Monday" typed there
    // changes nothing, and digits typed there go to the day.
    const Case cases[] = {
        {3, "2025", QDate(2025, 12, 15)},     {3, "1999", QDate(1999, 12, 15)},
        {1, "7", QDate(2026, 12, 7)},         {1, "17", QDate(2026, 12, 17)},
        {1, "03", QDate(2026, 12, 3)},        {2, "jan", QDate(2026, 1, 15)},
        {2, "Ju", QDate(2026, 6, 15)},        {2, "jul", QDate(2026, 7, 15)},
        {2, "3", QDate(2026, 3, 15)},         {2, "11", QDate(2026, 11, 15)},
        {0, "Monday", QDate(2026, 12, 15)},   {0, "17", QDate(2026, 12, 17)},
        {2, "September", QDate(2026, 9, 15)}, {2, "Sept", QDate(2026, 9, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Puts back what the row before changed, so that the two fields not typed into keep known
        // values.
        m_picker->setDateQuietly(QDate(2026, 12, 15));
        typeInto(c.section, QString::fromLatin1(c.keys));
        EXPECT_EQ(m_picker->date(), c.expected) << m_picker->text().toStdString();
    }
}

TEST_F(DatePickerTyping, AWholeDateTypedFieldByField)
{
    QSignalSpy changed(m_picker, &widgets::DatePicker::changed);
    // Only the day field is chosen here; the blanks in the text move the typing on to the month
    // and then the year.
    typeInto(1, QStringLiteral("17 jan 2025"));
    EXPECT_EQ(m_picker->date(), QDate(2025, 1, 17));
    EXPECT_EQ(m_picker->text(), u"Friday, 17 January 2025");
    // At least one, as the number of signals for three fields is left open.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(DatePickerTyping, TwoDigitYearsAreTheNearestWithThoseDigits)
{
    m_picker->setCurrentSectionIndex(3);
    QTest::keyClicks(m_picker, QStringLiteral("25"));
    // The weekday is still that of 2026: 15 December 2025 is a Monday. The two digits become a
    // year when the typing ends.
    EXPECT_EQ(m_picker->text(), u"Tuesday, 15 December 25") << "shown while typed";
    QTest::keyClick(m_picker, Qt::Key_Return);
    EXPECT_EQ(m_picker->date(), QDate(2025, 12, 15));
    m_picker->setCurrentSectionIndex(3);
    QTest::keyClicks(m_picker, QStringLiteral("80"));
    // Leaving the field ends the typing as Enter does. The year shown is now 2025, from which 1980
    // is 45 years away and 2080 is 55.
    QTest::keyClick(m_picker, Qt::Key_Left);
    EXPECT_EQ(m_picker->date(), QDate(1980, 12, 15));
    // At equal distance the later year wins: 1976 and 2076 are both 50 years from 2026, and 76
    // gives 2076. One digit further, 1977 is 49 years away and 2077 is 51, so 77 gives 1977. The
    // last two rows cross the century in both directions.
    for (const auto& [digits, shown, expected] : {std::tuple{25, 2026, 2025},
                                                  {76, 2026, 2076},
                                                  {75, 2026, 2075},
                                                  {77, 2026, 1977},
                                                  {1, 1999, 2001},
                                                  {99, 2001, 1999}}) {
        EXPECT_EQ(widgets::nearestYear(digits, shown), expected) << digits << " near " << shown;
    }
}

TEST_F(DatePickerTyping, WhatMakesNoDateIsRefusedAndTheDateStays)
{
    struct Case
    {
        int section;
        const char* keys;
        const char* refusal; // none: the key itself is refused
    };
    // The rows start from April because it has 30 days, which makes 31 impossible. "202" has
    // neither two digits nor four.
    const Case cases[] = {
        {1, "31", "There is no 31 April: April has 30 days."},
        {2, "x", nullptr}, // no month begins so
        {2, "13", "There is no month 13: months run from 1 to 12."},
        {3, "abc", nullptr}, // a year is digits
        {3, "202", "Type the year with four digits, or its last two."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        m_picker->setDateQuietly(QDate(2026, 4, 15));
        typeInto(c.section, QString::fromLatin1(c.keys));
        EXPECT_EQ(m_picker->date(), QDate(2026, 4, 15));
        EXPECT_EQ(m_picker->text(), u"Wednesday, 15 April 2026");
        // Reading the refusals also empties them, so a sentence from one row cannot show up in the
        // next.
        EXPECT_EQ(refusals(),
                  c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList());
    }
    // 29 February only in a leap year.
    m_picker->setDateQuietly(QDate(2024, 2, 29));
    // The year is refused as a whole; the day is not moved to 28 February to make it fit.
    typeInto(3, QStringLiteral("2025"));
    EXPECT_EQ(m_picker->date(), QDate(2024, 2, 29));
    EXPECT_EQ(m_picker->text(), u"Thursday, 29 February 2024");
    EXPECT_EQ(refusals(), QStringList{QStringLiteral(
                              "There is no 29 February 2025: 2025 is not a leap year.")});
}

TEST_F(DatePickerTyping, BackspaceTakesBackAYearDigit)
{
    m_picker->setCurrentSectionIndex(3);
    QTest::keyClicks(m_picker, QStringLiteral("203"));
    QTest::keyClick(m_picker, Qt::Key_Backspace);
    // Backspace leaves "20" of "203", and these two digits make it "2025". No Enter follows, so
    // the fourth digit must complete the year by itself.
    QTest::keyClicks(m_picker, QStringLiteral("25"));
    EXPECT_EQ(m_picker->date(), QDate(2025, 12, 15));
}

} // namespace
