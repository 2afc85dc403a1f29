// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Linked only into the start-up benchmark builds: when the first top-level window has painted,
// prints the wall-clock time and the peak resident memory, then quits.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

class FirstFrameProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_done && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->isVisible()) {
                m_done = true;
                // Report once the paint has returned and the frame is flushed.
                QTimer::singleShot(0, qApp, [] {
                    timespec now{};
                    clock_gettime(CLOCK_REALTIME, &now);
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    const auto micros = [](timeval t) {
                        return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec;
                    };
                    std::printf("first-frame-ns %lld\npeak-rss-kib %ld\ncpu-us %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                usage.ru_maxrss, micros(usage.ru_utime) + micros(usage.ru_stime));
                    std::fflush(stdout);
                    // For finding where the memory goes: a copy of the mappings at this moment.
                    if (const char* copy = std::getenv("STARTUP_PROBE_SMAPS"))
                        std::ofstream(copy) << std::ifstream("/proc/self/smaps").rdbuf();
                    QCoreApplication::exit(0);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

void installProbe()
{
    qApp->installEventFilter(new FirstFrameProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
