// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "app/startoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace startup {
namespace {

constexpr int kUsageError = 2;

// False when the text did not all arrive (a full disk, a closed pipe); errno says why.
bool print(std::FILE* stream, const QString& text)
{
    errno = 0;
    const bool written = std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

// The answer to --help or --version, or its write error on stderr with status 1.
int answer(const QString& program, const QString& text)
{
    if (print(stdout, text))
        return 0;
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                 program.toLocal8Bit().constData(), error ? std::strerror(error) : "write error");
    return 1;
}

// As a GNU program answers: lines under 80 columns, ending with where to report bugs. Qt's own
// options are named, not described: they are Qt's to document.
QString helpText(const QString& program)
{
    return QStringLiteral(
               "Usage: %1 [OPTION]...\n"
               "Estimate a baby's due date, the conception date and the foetal age from the\n"
               "first day of the last period. Without options, the program opens its window.\n"
               "\n"
               "  -h, --help     show this help and exit\n"
               "  -v, --version  show the version, copyright and licence, and exit\n"
               "\n"
               "The options every Qt program takes, such as -platform NAME, -style NAME and\n"
               "-reverse, are passed on to Qt.\n"
               "\n"
               "Report bugs to: %2\n")
        .arg(program, QStringLiteral(OVALITH_BUG_ADDRESS));
}

QString versionText()
{
    return QStringLiteral(
               "%1 %2\n"
               "Copyright (C) 2026 Ovalith developers\n"
               "Licence GPL-3.0-or-later: GNU GPL version 3 or later\n"
               "<https://gnu.org/licenses/gpl.html>. Its embedded fonts, Ovalith Sans, are\n"
               "under the SIL Open Font License 1.1.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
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
    // Qt's options are written with one dash: -platform is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all would list Qt's options, which parse() leaves to us.
    // Neither option's description is shown: helpText() says it in the program's words.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(version);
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
        result.exitStatus = answer(program, helpText(program));
    } else if (parser.isSet(version)) {
        result.exitStatus = answer(program, versionText());
    }
    result.platformChosen = parser.isSet(QStringLiteral("platform"));
    return result;
}

QString missingDisplay(bool platformChosen)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!platformChosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                              "not set)");
#else
    Q_UNUSED(platformChosen)
#endif
    return {};
}

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
QList<HeldMessage> g_heldMessages;
QByteArray g_program;

void holdPlatformMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        g_heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    // Qt's own account of a failed platform spans many lines and ends in abort(); the first
    // warning before it (e.g. "could not connect to display :5") is the reason. Nothing has
    // been read or written yet, so there is nothing to save.
    QString reason = QStringLiteral("no window system could be reached");
    for (const HeldMessage& held : std::as_const(g_heldMessages)) {
        if (held.type == QtWarningMsg) {
            reason = held.text;
            break;
        }
    }
    std::fprintf(stderr, "%s: cannot open the window: %s\n", g_program.constData(),
                 reason.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void beginPlatformStart(const char* program)
{
    g_program = QFileInfo(QString::fromLocal8Bit(program)).fileName().toLocal8Bit();
    g_previousHandler = qInstallMessageHandler(holdPlatformMessage);
}

void endPlatformStart()
{
    qInstallMessageHandler(g_previousHandler);
    const QList<HeldMessage> held = std::exchange(g_heldMessages, {});
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        g_previousHandler(message.type, context, message.text);
    }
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
