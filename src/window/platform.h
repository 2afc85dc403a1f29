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

} // namespace window::platform
