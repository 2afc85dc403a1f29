// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDateTime>

namespace window {

// The local date and time for a once-a-second clock. Asking the system for local time reads
// the time zone afresh every call; this works out the zone's offset once and again only at its
// next transition, when the zone file may have changed, or after an hour at most. Without an
// application object it asks the system every time.
QDateTime localNow();

} // namespace window
