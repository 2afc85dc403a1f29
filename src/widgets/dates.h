// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include "calendar/civil.h"

#include <QDate>

namespace widgets {

// Days since 1970-01-01 and Qt's Julian days name the same calendar days.
QDate toQDate(calendar::Date date);
calendar::Date toDate(QDate date);

} // namespace widgets
