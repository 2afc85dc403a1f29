#pragma once

// The window's settings storage: placement, stored menu check marks and named values, kept
// in memory for the whole run and written to the settings file once, at program end.
//
// Hooks the window calls (no other code touches the file):
//   constructor  - while the window is created, after its components exist: reads the file
//   restore()    - at the first show, before FormShow
//   save()       - when the window is asked to close, before FormClose
//   destructor   - at program end: saves if no save ran yet, then writes the file

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace appearance {

class FormStorage
{
public:
    // settingsFile: the full path of the settings file (see defaultSettingsFile()).
    // form: the window whose placement is stored; section name is its objectName().
    FormStorage(QWidget* form, QString settingsFile);
    ~FormStorage();

    FormStorage(const FormStorage&) = delete;
    FormStorage& operator=(const FormStorage&) = delete;

    // "ViewZodiac.Checked" style property of a checkable action, stored as "ViewZodiac_Checked".
    // Register in the order the items are to be written.
    void addStoredProp(const QString& propertyName, QAction* action);

    // The value of an item in the window's section, or def when the element does not exist.
    QString ReadString(const QString& name, const QString& def) const;
    // Sets the item in memory (creating it at the end of the section); never touches the disk.
    void WriteString(const QString& name, const QString& value);

    void restore();
    void save();

    // The full path of the file in use (FFullFileName).
    QString FFullFileName() const;

    // Beside the executable, or the user's configuration folder when there is no file beside
    // the executable and that folder cannot be written.
    static QString defaultSettingsFile();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// FormClose's marking: sets the file hidden where the platform has such an attribute.
void MarkSettingsFileHidden(const QString& path);

} // namespace appearance
