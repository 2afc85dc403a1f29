// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What the program takes from its command line and its environment before the application
// object exists.

#include <QString>

#include <optional>

namespace startup {

struct CommandLine
{
    // Set when the program is to end at once: 0 after --help or --version, 2 after a mistake.
    std::optional<int> exitStatus;
    // The user named a platform plugin with -platform.
    bool platformChosen = false;
};

// Reads the command line without an application object, so that --help, --version and a
// mistyped option need no display and leave the settings alone; prints what they ask for, or
// the mistake and a hint. Qt's own options (-platform, -style, -reverse, ...) are accepted and
// left in argv for the application object.
CommandLine readCommandLine(int argc, char* argv[]);

// Under a Wayland session with XWayland, asks for the X11 platform: keeping the window above
// others and putting it back where it was need X11, which Wayland leaves to the compositor. A
// platform the user chose, with -platform or QT_QPA_PLATFORM, is kept.
// Why no window can open, for a one-line error; empty when there is a display to try (or the
// user chose a platform, which Qt then judges).
QString missingDisplay(bool platformChosen);

// Around the application object's construction: a window system that cannot be reached ends
// the program with one line on stderr and status 1, not Qt's abort. Qt's other messages from
// that time are passed on at the end.
void beginPlatformStart(const char* program);
void endPlatformStart();

void preferX11UnderWayland(bool platformChosen);

} // namespace startup
