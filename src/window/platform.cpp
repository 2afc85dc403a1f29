#include "window/platform.h"

#include <QWidget>
#include <QWindow>

#ifdef OVALITH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace window::platform {

namespace {

QWindow* nativeWindow(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? window->windowHandle() : nullptr;
}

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
