// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

class QCalendarWidget;

namespace widgets {

// A month calendar's grid as a screen reader meets it: each day cell named by its date in
// words ("Friday, 17 January 2025"), the columns headed by the weekdays' full names. Call
// before the first calendar's accessible interface is asked for: Qt keeps the first one.
void installCalendarAccessibility();

// "Friday, 17 January 2025".
QString spokenDay(QDate date, const QLocale& locale);
// "January 2025".
QString spokenMonth(int year, int month, const QLocale& locale);

// The date a cell of the calendar's grid shows (model row and column, the weekday row and a
// week-number column included); none for the headers.
QDate dateInCell(const QCalendarWidget* calendar, int row, int column);

} // namespace widgets
