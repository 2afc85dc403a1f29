// Placeholder: keeps named values in memory only; the file layer replaces it.
#include "appearance/formstorage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace appearance {

struct FormStorage::Impl
{
    QString file;
    QHash<QString, QString> values;
};

FormStorage::FormStorage(QWidget*, QString settingsFile) : d(std::make_unique<Impl>())
{
    // The path is only kept for FFullFileName() to return; nothing is opened here.
    d->file = std::move(settingsFile);
}

// Defaulted here, where Impl is complete: the header only declares it, and unique_ptr cannot
// delete an incomplete type.
FormStorage::~FormStorage() = default;

void FormStorage::addStoredProp(const QString&, QAction*) {}

QString FormStorage::ReadString(const QString& name, const QString& def) const
{
    // An item stored as an empty string comes back empty; def is only for a name never written.
    return d->values.value(name, def);
}

void FormStorage::WriteString(const QString& name, const QString& value)
{
    // Replaces the value of a name already present.
    d->values.insert(name, value);
}

void FormStorage::restore() {}
void FormStorage::save() {}

QString FormStorage::FFullFileName() const { return d->file; }

QString FormStorage::defaultSettingsFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ovalith.xml"));
}

void MarkSettingsFileHidden(const QString&) {}

} // namespace appearance
