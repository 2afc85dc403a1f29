// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "app/startoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace startup {
namespace {

constexpr int kUsageError = 2;

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The command-line options QGuiApplication and QApplication read themselves, so that they still
// reach them; hidden from the help, which is Qt's to document.
void addQtOptions(QCommandLineParser& parser)
{
    const QString withValue = QStringLiteral(
        "platform platformpluginpath platformtheme plugin qwindowgeometry geometry qwindowtitle "
        "title qwindowicon icon session display name style stylesheet qmljsdebugger");
    const QString flags = QStringLiteral("reverse widgetcount testability nograb dograb sync");
    for (const QString& name : withValue.split(u' ')) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : flags.split(u' ')) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

CommandLine readCommandLine(int argc, char* argv[])
{
    CommandLine result;
    if (argc <= 1)
        return result;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString program = QFileInfo(arguments.constFirst()).fileName();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Estimates a baby's due date, the conception date and the foetal age from "
                       "the first day of the last period.\nWithout options it opens its window."));
    // Qt's options are written with one dash: -platform is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all would list Qt's options, which parse() leaves to us.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    addQtOptions(parser);

    QString mistake;
    if (!parser.parse(arguments))
        mistake = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        mistake = QStringLiteral("Unexpected argument '%1': %2 opens no files.")
                      .arg(parser.positionalArguments().constFirst(), program);
    if (!mistake.isEmpty()) {
        print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, mistake));
        result.exitStatus = kUsageError;
    } else if (parser.isSet(help)) {
        // The usage line names the executable through the application object, which needs no
        // display in its core form.
        const QCoreApplication core(argc, argv);
        print(stdout, parser.helpText());
        result.exitStatus = 0;
    } else if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        result.exitStatus = 0;
    }
    result.platformChosen = parser.isSet(QStringLiteral("platform"));
    return result;
}

void preferX11UnderWayland(bool platformChosen)
{
    if (platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    // Without an X server to reach there is nothing to prefer: Qt's own choice stands.
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace startup
