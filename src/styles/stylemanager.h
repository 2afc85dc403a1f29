// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The visual styles: the platform's own look "Windows" and three styles carried in the
// executable's resources, each known by the name stored inside its data.
//
// The embedded styles are the files under ":/styles/" whose first line is a style header (see
// stylefile.h). They are found at the first StyleNames() or TrySetStyle(), reading only each
// header; a style's whole file is read when it is applied. Applying a style changes the whole
// application at once (its QStyle, palette and style sheet), so every window, menu, drop-down
// calendar, tooltip and message box follows; window flags are never touched.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <stdexcept>

namespace styles {

class StyleNotFound : public std::runtime_error
{
public:
    explicit StyleNotFound(const QString& name);
};

class StyleManager
{
public:
    struct ActiveStyleInfo
    {
        QString Name;
        bool Enabled = true; // for "Windows": the system's visual themes are in use
    };

    // "Windows" first, then the embedded styles: "Sky", "Pink", "Light Green".
    static QStringList StyleNames();
    static ActiveStyleInfo ActiveStyle();

    // Name matched ignoring letter case. Unknown name: false, active style unchanged, and with
    // ShowErrorDialog the message "Style '%s' not found" with a single Close button.
    // Picking the active style again changes nothing and returns true.
    static bool TrySetStyle(const QString& name, bool ShowErrorDialog);
    // As TrySetStyle without a message; throws StyleNotFound for an unknown name.
    static void SetStyle(const QString& name);

    // A colour of the applied embedded style's table (stylefile.h), for what its sheet does not
    // draw; invalid under "Windows" or for a name the table lacks.
    static QColor tableColour(QStringView name);

    // Before the first window is built: installs the platform's style behind a thin wrapper
    // that reads the menu bar's overflow icon only when it is drawn, which keeps the loading
    // of image plugins out of start-up. Nothing else about the style changes. Does nothing
    // after the first call, or once a style has been applied.
    static void prepareApplicationStyle();

    // Tests replace the message box with a function that receives its text; an empty function
    // restores the real one.
    using MessageHook = std::function<void(const QString& text)>;
    static void setMessageHook(MessageHook hook);

    // Whether the platform draws its own visual themes: on Windows, whether visual styles are
    // active for this application; on every other platform always true (see the definition).
    static bool systemThemesActive();
};

} // namespace styles
