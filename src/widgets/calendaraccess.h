// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

class QCalendarWidget;

namespace widgets {

// A date picker and its month calendar's grid as a screen reader meets them: the picker's
// value is its day, so that each new date is read out; each day cell is named by its date in
// words ("Friday, 17 January 2025"), the columns headed by the weekdays' full names. Call
// before the first picker's accessible interface is asked for: Qt keeps the first one.
void installCalendarAccessibility();

// "Friday, 17 January 2025".
QString spokenDay(QDate date, const QLocale& locale);
// "January 2025".
QString spokenMonth(int year, int month, const QLocale& locale);

// The date a cell of the calendar's grid shows (model row and column, the weekday row and a
// week-number column included); none for the headers.
QDate dateInCell(const QCalendarWidget* calendar, int row, int column);

} // namespace widgets
