// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Ovalith: starts the one window and runs until it closes.
#include "app/startoptions.h"
#include "widgets/accessibletext.h"
#include "widgets/appresources.h"
#include "window/agedate.h"
#include "window/platform.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <future>

int main(int argc, char* argv[])
{
    // The configuration folder is named after the program, not after the executable's file,
    // which a user may rename. The error box still takes its title from the file.
    QCoreApplication::setApplicationName(QStringLiteral("Ovalith"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OVALITH_VERSION));
    // The desktop entry's name, which a Wayland shell matches to show the name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ovalith.Ovalith"));
    const startup::CommandLine commandLine = startup::readCommandLine(argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (const QString missing = startup::missingDisplay(commandLine.platformChosen);
        !missing.isEmpty()) {
        std::fprintf(
            stderr, "%s: cannot open the window: %s\n",
            QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit().constData(),
            missing.toLocal8Bit().constData());
        return 1;
    }
    startup::preferX11UnderWayland(commandLine.platformChosen);

    // The font configuration is read while the window system is reached: the window shows
    // sooner, though the two side by side take a little more processor time than one after
    // the other.
    std::future<void> fontConfiguration = window::platform::preloadFontConfiguration();
    startup::beginPlatformStart(argv[0]);
    QApplication app(argc, argv); // meanwhile connects to the window system
    startup::endPlatformStart();
    window::platform::watchTerminationSignals();
    fontConfiguration.wait();
    widgets::registerFonts();
    widgets::installLineEditAccessibility();
    widgets::setApplicationIconAfterFirstFrame();

    // The settings file is written when the window is destroyed, after the loop has ended.
    TForm1 form;
    // A signal or the end of the session closes the window as its close box does.
    window::platform::closeOnTerminationRequest(&form);
    form.show();
    return QApplication::exec();
}
