// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/localclock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <memory>

namespace window {
namespace {

// Should the zone's transitions be unknown, the offset is still checked this often.
constexpr qint64 kLongestTrustMs = 3600 * 1000;

class ZoneOffset
{
public:
    ZoneOffset()
    {
        // The link /etc/localtime is replaced when the zone is set, so its folder is watched
        // too; inotify costs no wake-up while nothing changes.
        for (const QString& path : {QStringLiteral("/etc/localtime"), QStringLiteral("/etc")})
            if (QFileInfo::exists(path))
                m_watcher.addPath(path);
        const auto stale = [this] { m_validUntilMs = std::numeric_limits<qint64>::min(); };
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher,
                         [this, stale](const QString& path) {
                             stale();
                             if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
                                 m_watcher.addPath(path);
                         });
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, stale);
    }

    QDateTime now()
    {
        const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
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
        const QTimeZone::OffsetData next = QTimeZone::systemTimeZone().nextTransition(
            QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC));
        if (next.atUtc.isValid())
            m_validUntilMs = std::min(m_validUntilMs, next.atUtc.toMSecsSinceEpoch());
    }

    QFileSystemWatcher m_watcher;
    int m_offsetSeconds = 0;
    qint64 m_checkedAtMs = 0;
    qint64 m_validUntilMs = std::numeric_limits<qint64>::min();
};

} // namespace

QDateTime localNow()
{
    // One per application object: the watcher needs its event loop, and goes with it.
    static std::unique_ptr<ZoneOffset> zone;
    if (!QCoreApplication::instance())
        return QDateTime::currentDateTime();
    if (!zone) {
        zone = std::make_unique<ZoneOffset>();
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { zone.reset(); });
    }
    return zone->now();
}

} // namespace window
