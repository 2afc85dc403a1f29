// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/localclock.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace window {
namespace {

// A zone the user sets shows within this time. Watching the zone file instead (inotify) cost
// more wake-ups than the re-reads it saves.
constexpr qint64 kLongestTrustMs = 60 * 1000;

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
        m_validUntilMs = nowMs + kLongestTrustMs;
        // A change of offset (summer time) is seen the moment it happens.
        const QTimeZone::OffsetData next = QTimeZone::systemTimeZone().nextTransition(
            QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC));
        if (next.atUtc.isValid())
            m_validUntilMs = std::min(m_validUntilMs, next.atUtc.toMSecsSinceEpoch());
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
