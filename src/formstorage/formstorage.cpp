// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "formstorage/formstorage.h"

#include "settings/valuereading.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace formstorage {

namespace {

// On Windows the path is built from wide characters, so names outside the current code page
// survive. Elsewhere QFile::encodeName gives the same bytes Qt uses for file names; fromPath must
// stay its exact mirror.
fs::path toPath(const QString& s)
{
#ifdef _WIN32
    return fs::path(s.toStdWString());
#else
    return fs::path(QFile::encodeName(s).toStdString());
#endif
}

QString fromPath(const fs::path& p)
{
#ifdef _WIN32
    return QString::fromStdWString(p.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
#endif
}

// The windowing system's placement show commands and flags that the file carries.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kRestoreToMaximized = 2;

// Qt keeps no minimised or maximised position of its own; these are the windowing system's
// "none" values.
constexpr const char* kNoMinMaxPos = "-1,-1,-1,-1";

// Bounding rectangle of the screens, gaps included: 1920x1080 at (0,0) beside 1280x1024 at
// (1920,0) gives 3200x1080. With no screens it stays null, width and height 0. Its size becomes
// part of the NormPos and MinMaxPos entry names.
QRect desktopOf(const ScreenInfo& info)
{
    QRect all;
    for (const QRect& s : info.screens) {
        all = all.united(s);
    }
    return all;
}

// Asks each screen in turn, not desktopOf's rectangle, which can cover places no monitor shows.
// With a 1280x1024 screen at (1920,0) beside a 1920x1080 one, (2000,1050) lies inside the desktop
// but on neither screen.
bool onScreen(const QPoint& p, const ScreenInfo& info)
{
    for (const QRect& s : info.screens) {
        if (s.contains(p)) {
            return true;
        }
    }
    return false;
}

} // namespace

// State behind FormStorage. The constructor loads `file`, addStoredProp fills `props`, restore()
// applies stored values to the form and actions, save() puts the current ones into `file`, and the
// destructor calls file.save().
struct FormStorage::Impl
{
    struct StoredProp
    {
        std::string element;   // "ViewZodiac_Checked"
        QByteArray qtProperty; // "checked"
        // Becomes null when the action is deleted, so restore() and save() test it before use.
        QPointer<QAction> action;
    };

    // Becomes null when the widget is destroyed; the storage may outlive it.
    QPointer<QWidget> form;
    QString fileName;
    QString section; // the form's name as last seen, for a save after the form is gone
    settings::SettingsFile file;
    std::vector<StoredProp> props;
    // When empty, screenInfo() asks the real screens instead.
    std::function<ScreenInfo()> screens;
    // Set by the first restore(). Until then save() leaves placement and properties alone, so a
    // run that never applied the stored values does not overwrite them with defaults.
    bool restored = false;
    bool saved = false;

    // Members are initialised in declaration order, so `fileName` must stay declared before
    // `file`. The path has to come from the member, as `name` has been moved from by then.
    Impl(QWidget* f, QString name) : form(f), fileName(std::move(name)), file(toPath(fileName)) {}

    // Builds "section\item" and, while the form lives, refreshes `section` on the way, so a later
    // change of the object name is followed.
    std::string path(const QString& item)
    {
        if (form) {
            section = form->objectName();
        }
        return (section + QLatin1Char('\\') + item).toStdString();
    }

    std::optional<std::string> value(const QString& item) { return file.value(path(item)); }
    void set(const QString& item, const QString& text)
    {
        file.setValue(path(item), text.toStdString());
    }

    ScreenInfo screenInfo() const { return screens ? screens() : currentScreenInfo(); }

    void restorePlacement();
    void savePlacement();
};

FormStorage::FormStorage(QWidget* form, QString settingsFile)
    : d(std::make_unique<Impl>(form, std::move(settingsFile)))
{
    // Taken at once, so that entries have a section even if the form is destroyed before the first
    // path() call.
    if (form) {
        d->section = form->objectName();
    }
    // The user's own folder keeps the whole new content while the file is rewritten in place.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // With an empty folder the journal would be a bare relative name, landing in whatever the
    // working directory is.
    if (!config.isEmpty()) {
        d->file.setJournal(toPath(config) /
                           (std::string(settings::kSettingsFileName) + ".journal"));
    }
    d->file.load();
}

// Gathers the values here only if save() has not run yet. An exception leaving a destructor would
// end the program abruptly, hence the catch-all around both steps.
FormStorage::~FormStorage()
{
    // Errors end here without a message: the program ends normally either way.
    try {
        if (!d->saved) {
            save();
        }
        d->file.save();
    } catch (...) {
    }
}

// "ViewZodiac.Checked" gives element "ViewZodiac_Checked" and property "checked". Only the first
// dot counts; without one the whole name serves as both. Register before restore(), which goes
// through the list once.
void FormStorage::addStoredProp(const QString& propertyName, QAction* action)
{
    // "Component.Property" is stored as "Component_Property".
    const qsizetype dot = propertyName.indexOf(QLatin1Char('.'));
    QString element = propertyName;
    QString property = propertyName;
    if (dot >= 0) {
        element[dot] = QLatin1Char('_');
        property = propertyName.mid(dot + 1);
    }
    // A name ending in its dot leaves nothing after it, and indexing an empty string is not
    // allowed.
    if (!property.isEmpty()) {
        property[0] = property[0].toLower(); // Qt's property name: "Checked" -> "checked"
    }
    d->props.push_back({element.toStdString(), property.toLatin1(), action});
}

QString FormStorage::ReadString(const QString& name, const QString& def) const
{
    const auto v = d->value(name);
    return v ? QString::fromStdString(*v) : def;
}

void FormStorage::WriteString(const QString& name, const QString& value)
{
    d->set(name, value);
}

// Runs once; a repeated call returns at once, so it cannot undo what the user has changed since.
// Actions are restored even when the form is gone.
void FormStorage::restore()
{
    if (d->restored) {
        return;
    }
    d->restored = true;
    const auto version = d->value(QStringLiteral("FormVersion"));
    // A negative version leaves form and actions as they are; a missing one does not stop the
    // restore.
    if (version && settings::readWholeNumber(*version) < 0) {
        return;
    }
    if (d->form) {
        d->restorePlacement();
    }
    for (const Impl::StoredProp& p : d->props) {
        const auto v = d->file.value(d->path(QString::fromStdString(p.element)));
        if (p.action && v) {
            // setChecked emits toggled() and changed(), never triggered(): no click handler runs.
            p.action->setProperty(p.qtProperty.constData(), settings::readBoolean(*v));
        }
    }
}

void FormStorage::Impl::restorePlacement()
{
    const ScreenInfo now = screenInfo();
    const QRect desktop = desktopOf(now);
    // The entry for this exact desktop size wins, such as NormPos(3200x1080), so each monitor
    // arrangement keeps its own position. The plain NormPos is the fallback for a size not met
    // before.
    auto text = value(QStringLiteral("NormPos(%1x%2)").arg(desktop.width()).arg(desktop.height()));
    if (!text) {
        text = value(QStringLiteral("NormPos"));
    }
    if (text) {
        // Fields separated by commas or blanks. A plain split: the regular-expression engine
        // would be loaded for this alone.
        const QStringList fields = QString::fromStdString(*text)
                                       .replace(QLatin1Char(','), QLatin1Char(' '))
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto savedPpi = value(QStringLiteral("PixelsPerInch"));
        // Anything but four fields leaves the window's geometry untouched.
        if (fields.size() == 4) {
            const int left = settings::readWholeNumber(fields[0].toStdString());
            const int top = settings::readWholeNumber(fields[1].toStdString());
            const int right = settings::readWholeNumber(fields[2].toStdString());
            const int bottom = settings::readWholeNumber(fields[3].toStdString());
            if (placementFits(left, top, right, bottom,
                              settings::readWholeNumber(savedPpi.value_or("")), now)) {
                // Right and bottom are exclusive edges: "100,50,900,650" opens at (100,50), 800
                // wide and 600 high.
                form->setGeometry(left, top, right - left, bottom - top);
            }
        }
    }
    const auto showCmd = value(QStringLiteral("ShowCmd"));
    const int cmd = showCmd ? settings::readWholeNumber(*showCmd) : kShowNormal;
    if (cmd == kShowMaximized) {
        // Comes after setGeometry, so the restored rectangle is what the window returns to when it
        // is un-maximised.
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else if (cmd == kShowMinimized) {
        // Opens normal underneath, with the application minimised from the start.
        form->setWindowState(Qt::WindowMinimized);
    }
}

// Collects the values into `file` and reports by exception when they cannot be saved. Writing to
// disk is left to the destructor's file.save().
void FormStorage::save()
{
    d->set(QStringLiteral("FormVersion"), QStringLiteral("0"));
    if (d->restored) {
        if (d->form) {
            d->savePlacement();
        }
        for (const Impl::StoredProp& p : d->props) {
            if (p.action) {
                const bool on = p.action->property(p.qtProperty.constData()).toBool();
                d->set(QString::fromStdString(p.element),
                       on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            }
        }
    }
    // Set before the switch, which may throw, so the destructor does not repeat a save that has
    // already reported its problem.
    d->saved = true;

    // Said now, while the window is there to say it, rather than lost at the end without a word.
    const QString file = QDir::toNativeSeparators(d->fileName);
    // Asked only after the values above are set, so that the answer takes the new content into
    // account.
    switch (d->file.saveProblem()) {
    case settings::SaveProblem::None:
        break;
    case settings::SaveProblem::TooLarge:
        throw std::runtime_error(
            QStringLiteral("The settings could not be saved: \"%1\" would grow beyond the %2 MiB "
                           "a settings file may hold. The file is left as it was.")
                .arg(file)
                .arg(settings::kMaxFileSize >> 20)
                .toStdString());
    case settings::SaveProblem::WouldNotReadBack:
        throw std::runtime_error(QStringLiteral("The settings could not be saved: \"%1\" would "
                                                "not read back as written. The file is left as "
                                                "it was.")
                                     .arg(file)
                                     .toStdString());
    case settings::SaveProblem::BadFileStuck:
        throw std::runtime_error(
            QStringLiteral("The settings could not be saved: \"%1\" is damaged, and its folder "
                           "does not let it be renamed and kept. It is left as it is, and the "
                           "program starts with its default settings until the file is mended "
                           "or removed.")
                .arg(file)
                .toStdString());
    }
}

// Writes the position twice, under the desktop's size and under the plain name, matching the order
// in which restorePlacement looks them up.
void FormStorage::Impl::savePlacement()
{
    const ScreenInfo now = screenInfo();
    const QRect desktop = desktopOf(now);
    const Qt::WindowStates state = form->windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    // Minimised wins when both states are set; the maximised one then survives in Flags.
    const int cmd = minimized ? kShowMinimized : maximized ? kShowMaximized : kShowNormal;
    QRect normal = form->normalGeometry();
    // normalGeometry can be empty, for a child widget for example; the current geometry stands in.
    if (!normal.isValid()) {
        normal = form->geometry();
    }
    const QString size = QStringLiteral("(%1x%2)").arg(desktop.width()).arg(desktop.height());
    // Left plus width, not QRect::right(), which is one less. With right() the window would shrink
    // by a pixel in each direction on every save and restore.
    const QString normPos =
        QString::asprintf("%d,%d,%d,%d", normal.left(), normal.top(),
                          normal.left() + normal.width(), normal.top() + normal.height());

    set(QStringLiteral("ShowCmd"), QString::number(cmd));
    set(QStringLiteral("Flags"), QString::number(minimized && maximized ? kRestoreToMaximized : 0));
    set(QStringLiteral("PixelsPerInch"), QString::number(now.pixelsPerInch));
    set(QStringLiteral("MinMaxPos") + size, QLatin1String(kNoMinMaxPos));
    set(QStringLiteral("MinMaxPos"), QLatin1String(kNoMinMaxPos));
    set(QStringLiteral("NormPos") + size, normPos);
    set(QStringLiteral("NormPos"), normPos);
}

QString FormStorage::FFullFileName() const
{
    return d->fileName;
}

QString FormStorage::defaultSettingsFile()
{
    return settingsFileFor(QCoreApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

// The resolution counts physical pixels: 96 logical dots at a ratio of 1.5 give 144. Without a
// primary screen, pixelsPerInch keeps ScreenInfo's initial value.
ScreenInfo FormStorage::currentScreenInfo()
{
    ScreenInfo info;
    for (const QScreen* s : QGuiApplication::screens()) {
        info.screens.append(s->geometry());
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        info.pixelsPerInch = static_cast<int>(
            std::lround(primary->logicalDotsPerInch() * primary->devicePixelRatio()));
    }
    return info;
}

void FormStorage::setScreenInfoSource(std::function<ScreenInfo()> source)
{
    d->screens = std::move(source);
}

settings::LoadStatus FormStorage::loadStatus() const
{
    return d->file.loadStatus();
}

// A placement counts only at the resolution it was saved at, with a real area and both opposite
// corners visible. As right and bottom are exclusive, 100,50,900,650 tests (100,50) and (899,649).
// The corners may lie on different screens.
bool placementFits(int left, int top, int right, int bottom, int savedPixelsPerInch,
                   const ScreenInfo& now)
{
    return savedPixelsPerInch == now.pixelsPerInch && left < right && top < bottom &&
           onScreen(QPoint(left, top), now) && onScreen(QPoint(right - 1, bottom - 1), now);
}

// True when the program sits in a "bin" folder whose sibling "share/applications" holds the
// desktop entry: for "/usr/bin" it looks below "/usr/share". The name "bin" alone is not enough,
// as a build folder may have it too.
bool isInstalledLayout(const fs::path& exeFolder)
{
    fs::path folder = exeFolder.lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path(); // "/usr/bin/"
    }
    if (folder.filename() != "bin") {
        return false;
    }
    // With an error code, a folder that cannot be examined yields false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(
        folder.parent_path() / "share" / "applications" / "org.ovalith.Ovalith.desktop", ec);
}

QString settingsFileFor(const QString& exeFolder, const QString& configFolder)
{
    const fs::path exe = toPath(exeFolder);
    const bool installed = isInstalledLayout(exe);
    return fromPath(settings::chooseSettingsFile(
        exe, configFolder.isEmpty() ? fs::path() : toPath(configFolder),
        [installed](const fs::path& folder) {
            // An installed program's folder is reported as not writable even if this user could
            // write there, so being run with administrator rights does not change the answer.
            return !installed && settings::isDirectoryWritable(folder);
        }));
}

// Compares the folders in canonical form, so links and ".." make no difference. The settings file
// itself need not exist yet, only its folder.
bool keepsSettingsBesideProgram(const QString& settingsFile, const QString& programFolder)
{
    if (settingsFile.isEmpty() || programFolder.isEmpty())
        return false;
    const QString folder = QFileInfo(QFileInfo(settingsFile).absolutePath()).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; without the first test two
    // missing folders would count as the same.
    return !folder.isEmpty() && folder == QFileInfo(programFolder).canonicalFilePath();
}

// Call it before the QSettings objects concerned are created: setPath does not affect existing
// ones. On systems other than Unix it does nothing.
void keepQtDialogStateInMemory()
{
#ifdef Q_OS_UNIX
    // QSettings makes its folder before it writes. A device is no folder and cannot be made
    // one, so it finds nothing to read, makes nothing and writes nothing; Qt keeps the file
    // dialog's last folder for the run in memory all the same.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}

void MarkSettingsFileHidden(const QString& path)
{
    settings::markFileHidden(toPath(path));
}

} // namespace formstorage
