// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/platform.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef OVALITH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace window::platform {

namespace {

QWindow* nativeWindow(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? window->windowHandle() : nullptr;
}

// What a termination request closes, and whether one has come.
struct Termination
{
    QPointer<QWidget> window;
    bool requested = false;
};

Termination& termination()
{
    static Termination state;
    return state;
}

void closeForTermination()
{
    termination().requested = true;
    // Popups and modal boxes first, innermost first: each runs an event loop of its own.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it refused; the window's close still comes
    }
    const QPointer<QWidget>& window = termination().window;
    if (window && window->isVisible())
        window->close();
}

#ifdef Q_OS_UNIX
// Written by the signal handler, read on the GUI thread: the handler itself may only call
// async-signal-safe functions.
int terminationPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a request; the byte can be dropped.
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
}
#endif

} // namespace

void setKeepAbove(QWidget* window, bool on)
{
    if (QWindow* handle = nativeWindow(window)) {
        // QWidget::setWindowFlag would destroy and recreate the native window, which also
        // activates it on X11; the handle's flag only changes the window manager's state.
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
        // Keep the widget's record in step without telling the window system again.
        window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    } else {
        // No native window yet: it takes the flags when it is created. setWindowFlag would
        // re-parent the widget and re-polish every child for nothing.
        window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    }
}

bool keepAbove(const QWidget* window)
{
    if (const QWindow* handle = nativeWindow(window))
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void watchTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (terminationPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0)
        return;
    for (const int end : terminationPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
        }
        closeForTermination();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Ignored at start (nohup, a shell's background job): whoever started us meant it.
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
#endif
}

void closeOnTerminationRequest(QWidget* window)
{
    termination().window = window;
    // The session manager's end of the session arrives as a quit with the window still open.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] {
        if (termination().window && termination().window->isVisible())
            closeForTermination();
    });
    if (termination().requested)
        QTimer::singleShot(0, window, [] { closeForTermination(); });
}

std::future<void> preloadFontConfiguration()
{
#ifdef OVALITH_HAVE_FONTCONFIG
    // Reading the configuration and the font caches is safe on any thread.
    return std::async(std::launch::async, [] { FcInit(); });
#else
    std::promise<void> nothing;
    nothing.set_value();
    return nothing.get_future();
#endif
}

} // namespace window::platform
