// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The few calls that differ between windowing systems.

#include <future>

class QWidget;

namespace window::platform {

// Puts a top-level window into or out of the keep-above band. Once the native window exists,
// the change goes through its handle, so the window is neither recreated, moved, resized nor
// activated; before that it is a plain window flag taken at creation.
void setKeepAbove(QWidget* window, bool on);
bool keepAbove(const QWidget* window);

// Starts reading the system's font configuration on another thread, where text is found
// through fontconfig; elsewhere there is nothing to read and the result is ready at once. The
// first font in use would otherwise read it on the spot, on the way to the first frame. Wait
// for the result before the first font is used: the two would read it twice.
std::future<void> preloadFontConfiguration();

// The ways a program is told to end from outside, taken as a request to close its window, so
// that the window closes as its close box closes it: SIGTERM, SIGINT and SIGHUP where there
// are signals, and the application quitting with the window still open (the end of the
// desktop session). A box left open is closed first: it would hold the close until someone
// answered it. On Windows, a program without a console gets no console events; the end of the
// session still applies.
//
// watchTerminationSignals: once, as soon as the application object exists, so that a signal
// that comes while the window is still being built (with a box open, say) is kept until the
// window can close. The signals are taken for the rest of the process. On failure (no pipe):
// they keep their default action.
void watchTerminationSignals();
// closeOnTerminationRequest: the window to close, once it has been built; a request that came
// before closes it as soon as the event loop runs.
void closeOnTerminationRequest(QWidget* window);

} // namespace window::platform
