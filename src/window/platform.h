#pragma once

// The few calls that differ between windowing systems.

class QWidget;

namespace gui::platform {

// Puts a top-level window into or out of the keep-above band. Once the native window exists,
// the change goes through its handle, so the window is neither recreated, moved, resized nor
// activated; before that it is a plain window flag taken at creation.
void setKeepAbove(QWidget* window, bool on);
bool keepAbove(const QWidget* window);

} // namespace gui::platform
