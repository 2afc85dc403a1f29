// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The window's settings storage: placement, stored menu check marks and named values, kept
// in memory for the whole run and written to the settings file once, at program end.
//
// Hooks the window calls (no other code touches the file):
//   constructor  - while the window is created, after its components exist: reads the file
//   restore()    - at the first show, before FormShow
//   save()       - when the window is asked to close, before FormClose
//   destructor   - at program end: saves if no save ran yet, then writes the file
//
// Placement is the window's normal geometry in Qt's device-independent pixels: the client
// area without the frame, as QWidget::normalGeometry() gives it and setGeometry() takes it,
// stored as left, top, right, bottom with right = left + width and bottom = top + height.
// The pixel density is the primary screen's logical dots per inch times its device pixel
// ratio, so that a change of the system's scaling counts as a change of density.

#include "settings/settingsfile.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace formstorage {

// The connected screens and the current density, as placement restore and save see them.
struct ScreenInfo
{
    QList<QRect> screens;   // each monitor's geometry
    int pixelsPerInch = 96; // see the density above
};

class FormStorage
{
public:
    // settingsFile: the full path of the settings file (see defaultSettingsFile()).
    // form: the window whose placement is stored; section name is its objectName().
    // Reads the file at once. On failure (missing, unreadable, malformed): an empty store.
    FormStorage(QWidget* form, QString settingsFile);
    // Saves if no save ran yet, then writes the file. On failure: the old file stays as it
    // was, without a message.
    ~FormStorage();

    FormStorage(const FormStorage&) = delete;
    FormStorage& operator=(const FormStorage&) = delete;

    // "ViewZodiac.Checked" style property of a checkable action, stored as "ViewZodiac_Checked".
    // Register in the order the items are to be written. An action deleted later is skipped.
    void addStoredProp(const QString& propertyName, QAction* action);

    // The value of an item in the window's section. On failure (no such element): def.
    QString ReadString(const QString& name, const QString& def) const;
    // Sets the item in memory (creating it at the end of the section); never touches the disk.
    // Skipped, without a message, when the file was read-only at start.
    void WriteString(const QString& name, const QString& value);

    // Once per run; later calls do nothing. Moves the window only when the saved placement
    // fits the current screens (placementFits); sets the stored check marks without running
    // any triggered() handler. Damaged values are read by the reading rules, never an error.
    void restore();
    // Writes "FormVersion", and the placement and stored properties when restore() has run,
    // into the document in memory. Then, when the file will not take the document at the end
    // (grown beyond the size a settings file may hold, or a damaged file its folder will not
    // let be kept aside), throws std::runtime_error saying so, once per run, for the error box.
    void save();

    // The full path of the file in use (FFullFileName). Never fails.
    QString FFullFileName() const;

    // settingsFileFor() the running executable's folder and the user's configuration folder
    // (AppConfigLocation). On failure (no configuration folder known): beside the executable.
    static QString defaultSettingsFile();

    // The screens Qt reports now. On failure (no screen): an empty list and 96.
    static ScreenInfo currentScreenInfo();
    // Tests replace the screens and the density; an empty function restores the real ones.
    void setScreenInfoSource(std::function<ScreenInfo()> source);

    // How the file read went (see LoadStatus). Never fails.
    settings::LoadStatus loadStatus() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when a saved normal rectangle (right and bottom exclusive) may be restored: same
// density as now, left < right and top < bottom, and its top-left corner and the point one
// pixel inside its bottom-right corner each on a connected screen.
bool placementFits(int left, int top, int right, int bottom, int savedPixelsPerInch,
                   const ScreenInfo& now);

// True when the executable's folder is the "bin" folder of an installed copy: named "bin", with
// <folder>/../share/applications/org.ovalith.Ovalith.desktop present. On failure (unreadable):
// false.
bool isInstalledLayout(const std::filesystem::path& exeFolder);

// The settings file for an executable in exeFolder: chooseSettingsFile(), with the folder of an
// installed copy counting as unwritable, so that a writable /usr/bin (run as root) stays clean.
// A file beside the executable still wins (a portable copy). An empty configFolder counts as
// none. Never fails.
QString settingsFileFor(const QString& exeFolder, const QString& configFolder);

// True when the settings file lies in the program's own folder: a portable copy (or a build
// folder) that keeps its settings beside itself. Compares the folders as the file system
// resolves them. Never fails; false when either is unknown.
bool keepsSettingsBesideProgram(const QString& settingsFile, const QString& programFolder);

// For a portable copy: what Qt's own dialogs remember (the file dialog's last folder, view and
// history, which Qt otherwise writes to QtProject.conf in the user's configuration folder) is
// kept for this run only and written nowhere. Process-wide; call before the first dialog.
void keepQtDialogStateInMemory();

// FormClose's marking: sets the file hidden where the platform has such an attribute.
// On failure (no file, attributes unreadable): nothing changes.
void MarkSettingsFileHidden(const QString& path);

} // namespace formstorage
