// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Drives the main window as a user does, round after round, and prints the memory in use.
// Usage: memory_drive [rounds] [every] [look]   (default 1000 rounds, a line every 50)
// Each round: Go, open and close Details, open and close Start From, Save to Calendar through
// the file dialog, switch to the next look; with a look named, it is picked once and kept,
// which tells the dialogs' share from the looks'.
// Prints "round <n> rss-kib <resident KiB> heap-kib <allocated KiB>" after round 0 (the
// first, which fills Qt's caches) and every <every> rounds, and at the end the growth per
// round of both from the first line after round 50 to the last. The window is reached only through
// its menu items and buttons, found by object name.
#include "widgets/appresources.h"
#include "window/agedate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

long residentKib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapKib()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "memory_drive: %s\n", what);
    std::exit(1);
}

// Lets the window handle what the last step posted, deferred deletes included.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens a dialog through its menu item and closes it as Cancel or Close does.
void openAndClose(QAction* item)
{
    item->trigger();
    settle();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        fail(qPrintable(QStringLiteral("%1 opened no dialog").arg(item->objectName())));
    dialog->reject();
    settle();
}

// Saves the calendar file through the real file dialog, as a user does: the dialog is
// answered with `file` once it is up, and its question whether to replace the file of the
// round before with Yes.
void saveThroughDialog(QAction* item, const QString& file)
{
    bool answered = false;
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (answered)
                return;
            dialog->selectFile(file);
            // Queued: the question it may ask runs a loop of its own, in which this timer must
            // be free to fire again.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            answered = true;
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* yes = question->button(QMessageBox::Yes))
                yes->click();
        }
    });
    answer.start();
    item->trigger();
    answer.stop();
    settle();
    if (!answered)
        fail("Save to Calendar opened no file dialog");
}

// The offscreen platform's notes on what it cannot do, once per dialog, would bury the figures.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (!message.startsWith(QStringLiteral("This plugin does not support")))
        std::fprintf(stderr, "%d: %s\n", type, qPrintable(message));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int every = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const QString fixedLook = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    widgets::registerFonts();
    QTemporaryDir settings;
    if (!settings.isValid())
        fail("cannot make a settings folder");
    FormOptions options;
    options.settingsFile = settings.filePath(QStringLiteral("Ovalith.xml"));
    options.errorBox = [](const QString& title, const QString& text) {
        std::fprintf(stderr, "error box %s: %s\n", qPrintable(title), qPrintable(text));
    };
    TForm1 form(options);
    form.show();
    settle();

    auto* go = form.findChild<QAbstractButton*>(QStringLiteral("Calculate"));
    auto* details = form.findChild<QAction*>(QStringLiteral("Details1"));
    auto* startFrom = form.findChild<QAction*>(QStringLiteral("StartFrom1"));
    auto* save = form.findChild<QAction*>(QStringLiteral("SaveToCalendar1"));
    auto* themeMenu = form.findChild<QMenu*>(QStringLiteral("Theme1"));
    if (!go || !details || !startFrom || !save || !themeMenu)
        fail("the window lacks Go, Details, Start From, Save to Calendar or the Theme menu");
    const QString calendarFile = settings.filePath(QStringLiteral("baby.ics"));
    QList<QAction*> looks;
    for (QAction* action : themeMenu->actions())
        if (action->isCheckable())
            looks.append(action);
    if (looks.isEmpty())
        fail("the Theme menu lists no looks");
    if (!fixedLook.isEmpty()) {
        const auto named = std::find_if(looks.cbegin(), looks.cend(), [&](const QAction* look) {
            return look->text().remove(u'&') == fixedLook;
        });
        if (named == looks.cend())
            fail("the Theme menu lacks the look named");
        (*named)->trigger();
        settle();
        looks = {*named};
    }

    int from = 0; // the first line from round 50 on, when Qt's caches are full
    long fromRss = 0;
    long fromHeap = 0;
    int last = 0;
    long lastRss = 0;
    long lastHeap = 0;
    for (int round = 0; round <= rounds; ++round) {
        go->click();
        settle();
        openAndClose(details);
        openAndClose(startFrom);
        saveThroughDialog(save, calendarFile);
        looks.at(round % looks.size())->trigger();
        settle();
        if (round % every == 0) {
            const long rss = residentKib();
            const long heap = heapKib();
            std::printf("round %d rss-kib %ld heap-kib %ld\n", round, rss, heap);
            if (round >= 50 && !from) {
                from = round;
                fromRss = rss;
                fromHeap = heap;
            }
            last = round;
            lastRss = rss;
            lastHeap = heap;
        }
        std::fflush(stdout);
    }
    if (from && last > from) {
        const double span = last - from;
        std::printf("growth per round from round %d to %d: rss %.2f KiB, heap %.2f KiB\n", from,
                    last, static_cast<double>(lastRss - fromRss) / span,
                    static_cast<double>(lastHeap - fromHeap) / span);
    }
    // For a heap profiler: what is still held after the last round shows up as not freed.
    if (qEnvironmentVariableIsSet("MEMORY_DRIVE_NO_TEARDOWN"))
        _exit(0);
    return 0;
}
