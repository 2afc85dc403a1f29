// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The date picker's drop-down calendar as a screen reader meets it: dates in words, weekday
// headings, a new month said, and silence once it is closed.
#include "widgets/announcer.h"
#include "widgets/calendaraccess.h"
#include "widgets/datepicker.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const QString& text)
{
    return text.toStdString();
}

class CalendarAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_picker = new widgets::DatePicker(&m_window);
        m_picker->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        m_picker->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
        m_picker->setDateQuietly(QDate(2025, 1, 17));
        m_window.show();
        m_window.activateWindow();
        m_picker->setFocus();
    }

    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QCalendarWidget* open()
    {
        m_picker->dropDown();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    }

    static QTableView* grid(QCalendarWidget* calendar)
    {
        return calendar->findChild<QTableView*>();
    }

    // The cell the grid's cursor is on, as a screen reader is told of it.
    static QAccessibleInterface* currentCell(QCalendarWidget* calendar)
    {
        QTableView* view = grid(calendar);
        const QModelIndex index = view->currentIndex();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        return table->tableInterface()->cellAt(index.row(), index.column());
    }

    QWidget m_window;
    widgets::DatePicker* m_picker = nullptr;
};

TEST(CalendarCells, HoldTheDatesTheCalendarShows)
{
    // Months that start on the first weekday (a whole week before them), mid-week and on the
    // last weekday, with Monday or Sunday first and with or without week numbers.
    QCalendarWidget calendar;
    calendar.setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    for (const Qt::DayOfWeek first : {Qt::Monday, Qt::Sunday}) {
        for (const auto numbers :
             {QCalendarWidget::NoVerticalHeader, QCalendarWidget::ISOWeekNumbers}) {
            calendar.setFirstDayOfWeek(first);
            calendar.setVerticalHeaderFormat(numbers);
            for (const QDate month : {QDate(2024, 1, 1), QDate(2025, 6, 1), QDate(2024, 9, 1),
                                      QDate(2026, 2, 1), QDate(1601, 1, 1)}) {
                SCOPED_TRACE(str(month.toString(Qt::ISODate)) + " first " + std::to_string(first) +
                             " numbers " + std::to_string(numbers));
                calendar.setCurrentPage(month.year(), month.month());
                const QAbstractItemModel* model = calendar.findChild<QTableView*>()->model();
                int days = 0;
                for (int row = 0; row < model->rowCount(); ++row) {
                    for (int column = 0; column < model->columnCount(); ++column) {
                        const QDate date = widgets::dateInCell(&calendar, row, column);
                        if (!date.isValid())
                            continue;
                        ++days;
                        EXPECT_EQ(date.day(), model->index(row, column).data().toInt());
                        EXPECT_EQ(date.dayOfWeek(),
                                  widgets::dateInCell(&calendar, 1, column).dayOfWeek());
                    }
                }
                EXPECT_EQ(days, 42);
                EXPECT_EQ(widgets::dateInCell(&calendar, 1, numbers ? 1 : 0).dayOfWeek(), first);
            }
        }
    }
}

TEST_F(CalendarAccess, OpenCalendarSaysDatesWeekdaysAndMonths)
{
    QCalendarWidget* calendar = open();
    ASSERT_NE(calendar, nullptr);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid(calendar));
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleInterface* cell = currentCell(calendar);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(str(cell->text(QAccessible::Name)), "Friday, 17 January 2025");
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_TRUE(cell->state().selected);
    // The same object, whichever way it is reached.
    EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);

    // Weekday names head the columns, in the calendar's order.
    QStringList headers;
    for (int column = 0; column < table->tableInterface()->columnCount(); ++column)
        headers << table->tableInterface()->columnDescription(column);
    QStringList days;
    for (int column = 0; column < 7; ++column)
        days
            << QLocale(QLocale::English).dayName((calendar->firstDayOfWeek() - 1 + column) % 7 + 1);
    EXPECT_EQ(headers, days);
    const auto cellHeaders = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(cellHeaders.size(), 1);
    EXPECT_EQ(str(cellHeaders[0]->text(QAccessible::Name)), "Friday");

    // Each move of the cursor reaches the grid (whose accessible events follow it), and the new
    // cell says its date; a new month is said too.
    QSignalSpy moves(grid(calendar)->selectionModel(), &QItemSelectionModel::currentChanged);
    QTest::keyClick(grid(calendar), Qt::Key_Right);
    EXPECT_EQ(str(currentCell(calendar)->text(QAccessible::Name)), "Saturday, 18 January 2025");
    EXPECT_TRUE(currentCell(calendar)->state().focused);
    QTest::keyClick(grid(calendar), Qt::Key_PageDown);
    EXPECT_EQ(str(currentCell(calendar)->text(QAccessible::Name)), "Tuesday, 18 February 2025");
    EXPECT_GE(moves.count(), 2);
    widgets::Announcer* announcer = nullptr;
    for (QWidget* child : calendar->window()->findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<widgets::Announcer*>(child))
            announcer = found;
    }
    ASSERT_NE(announcer, nullptr);
    EXPECT_EQ(str(announcer->lastAnnouncement()), "February 2025");
    EXPECT_EQ(announcer->count(), 1);
}

// Every cell object is named by the date in its own place, however often the grid changes
// its width (week numbers shown or not) between the questions.
TEST(CalendarCells, EachPlaceKeepsItsOwnObject)
{
    widgets::installCalendarAccessibility();
    QCalendarWidget calendar;
    calendar.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    calendar.setFirstDayOfWeek(Qt::Monday);
    calendar.setSelectedDate(QDate(2026, 12, 18));
    QTableView* view = calendar.findChild<QTableView*>();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(table, nullptr);
    for (const auto numbers : {QCalendarWidget::ISOWeekNumbers, QCalendarWidget::NoVerticalHeader,
                               QCalendarWidget::ISOWeekNumbers}) {
        calendar.setVerticalHeaderFormat(numbers);
        QAccessibleTableInterface* cells = table->tableInterface();
        for (int row = 1; row < cells->rowCount(); ++row) {
            for (int column = numbers ? 1 : 0; column < cells->columnCount(); ++column) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column) + " numbers " +
                             std::to_string(numbers));
                QAccessibleInterface* cell = cells->cellAt(row, column);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(str(cell->text(QAccessible::Name)),
                          str(widgets::spokenDay(widgets::dateInCell(&calendar, row, column),
                                                 calendar.locale())));
                EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
            }
        }
    }
    // The Tuesday of the fourth week is itself.
    calendar.setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(str(table->tableInterface()->cellAt(4, 2)->text(QAccessible::Name)),
              "Tuesday, 22 December 2026");
}

// The picker's value is its day, so that a screen reader reads out each new date, typed or
// stepped; its text is the date as shown.
TEST_F(CalendarAccess, PickerValueIsItsDay)
{
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(m_picker);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->role(), QAccessible::SpinBox);
    ASSERT_NE(picker->valueInterface(), nullptr);
    ASSERT_NE(picker->textInterface(), nullptr);
    EXPECT_EQ(picker->valueInterface()->currentValue().toLongLong(),
              QDate(2025, 1, 17).toJulianDay());
    EXPECT_EQ(str(picker->textInterface()->text(0, picker->textInterface()->characterCount())),
              "Friday, 17 January 2025");
    QTest::keyClick(m_picker, Qt::Key_Up);
    const QDate stepped = m_picker->date();
    EXPECT_NE(stepped, QDate(2025, 1, 17));
    EXPECT_EQ(picker->valueInterface()->currentValue().toLongLong(), stepped.toJulianDay());
    EXPECT_EQ(str(picker->text(QAccessible::Value)), str(m_picker->text()));
    picker->valueInterface()->setCurrentValue(QDate(2025, 3, 9).toJulianDay());
    EXPECT_EQ(m_picker->date(), QDate(2025, 3, 9));
    EXPECT_TRUE(picker->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::increaseAction()));
}

TEST_F(CalendarAccess, ClosedCalendarSaysNothingAndHasNoFocus)
{
    QCalendarWidget* calendar = open();
    ASSERT_NE(calendar, nullptr);
    QWidget* popup = calendar->window();
    QTest::keyClick(grid(calendar), Qt::Key_Escape);
    ASSERT_FALSE(popup->isVisible());

    // The program's own date changes, a reset or a calculation, reach the closed calendar; its
    // grid is not told, so it raises no accessible event (focus, selection) a screen reader
    // would speak.
    QSignalSpy moves(grid(calendar)->selectionModel(), &QItemSelectionModel::currentChanged);
    m_picker->setDateQuietly(QDate(2025, 3, 9));
    m_picker->setDate(QDate(2031, 7, 30));
    EXPECT_EQ(moves.count(), 0);
    QAccessibleInterface* cell = currentCell(calendar);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->state().focused);
    EXPECT_TRUE(cell->state().invisible);

    // Opened again, it shows and says the picker's date.
    calendar = open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2031, 7, 30));
    EXPECT_EQ(str(currentCell(calendar)->text(QAccessible::Name)), "Wednesday, 30 July 2031");
    EXPECT_TRUE(currentCell(calendar)->state().focused);
}

} // namespace
