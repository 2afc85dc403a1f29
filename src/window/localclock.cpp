// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/localclock.h"

#include <limits>

namespace window {
namespace {

// Offsets change on whole minutes (summer time, and every zone's offset is whole minutes since
// 1972), so reading the zone again at each minute's start is never late; and a zone the user
// sets shows within a minute. Watching the zone file instead (inotify) cost more wake-ups than
// the reads it saved.
constexpr qint64 kMinuteMs = 60 * 1000;

class ZoneOffset
{
public:
    QDateTime now()
    {
        const qint64 nowMs = QDateTime::currentMSecsSinceEpoch(); // the UTC clock: no zone read
        if (nowMs >= m_validUntilMs || nowMs < m_checkedAtMs)
            refresh(nowMs);
        return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::OffsetFromUTC, m_offsetSeconds);
    }

private:
    void refresh(qint64 nowMs)
    {
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(nowMs).offsetFromUtc();
        m_checkedAtMs = nowMs;
        // The start of the next UTC minute; nowMs >= 0 on any clock worth showing.
        m_validUntilMs = (nowMs / kMinuteMs + 1) * kMinuteMs;
    }

    int m_offsetSeconds = 0;
    qint64 m_checkedAtMs = 0;
    qint64 m_validUntilMs = std::numeric_limits<qint64>::min();
};

} // namespace

QDateTime localNow()
{
    // The clock ticks on the window's thread only.
    static ZoneOffset zone;
    return zone.now();
}

} // namespace window
