// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/dates.h"

namespace widgets {

namespace {

// Julian day of 1 January 1970.
constexpr qint64 kJulianDayOfEpoch = 2440588;

} // namespace

QDate toQDate(calendar::Date date)
{
    return QDate::fromJulianDay(date.time_since_epoch().count() + kJulianDayOfEpoch);
}

calendar::Date toDate(QDate date)
{
    return calendar::Date{calendar::Days{date.toJulianDay() - kJulianDayOfEpoch}};
}

} // namespace widgets
