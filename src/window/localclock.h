// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDateTime>

namespace window {

// The local date and time for a once-a-second clock. Asking the system for local time reads
// the time zone afresh every call; this adds the zone's offset to the UTC clock and works the
// offset out again once a minute, at the minute's start. For the window's thread.
QDateTime localNow();

} // namespace window
