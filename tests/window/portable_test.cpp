// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// A portable copy writes nothing outside its folder: Save to Calendar through the real file
// dialog, with the home and configuration folders pointing at empty folders of the test's own.
// Its own program: the folders must be set before Qt first looks them up.
#include "support/tempfolder.h"
#include "widgets/appresources.h"
#include "window/agedate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

testsupport::TempFolder* g_home = nullptr;
testsupport::TempFolder* g_config = nullptr;

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Everything under a folder, hidden entries included, relative to it.
QStringList contentsOf(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFileInfo info(dir.filePath(entry));
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

// Opens the window with the given settings, saves the calendar through the real file dialog
// under the name it suggests into `folder`, and closes the window (which writes its settings).
void saveThroughTheFileDialog(const QString& settingsFile, const QString& programFolder,
                              const QString& folder)
{
    FormOptions options;
    options.settingsFile = settingsFile;
    options.programFolder = programFolder;
    QStringList errors;
    options.errorBox = [&errors](const QString&, const QString& text) { errors << text; };
    auto form = std::make_unique<TForm1>(options);
    form->show();
    ASSERT_TRUE(form->components().SaveToCalendar1->isEnabled());

    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            answered = true;
            dialog->setDirectory(folder);
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        }
    });
    answer.start(50);
    // Nothing is left waiting: a dialog that never came or never closed ends the test.
    QTimer::singleShot(20000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    form->components().SaveToCalendar1->trigger();
    answer.stop();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.ics")}).size(), 1);
    form->close();
    form.reset();
}

TEST(PortableCopy, LeavesTheUsersFoldersAsItFoundThem)
{
    const QString home = fromPath(g_home->path());
    const QString config = fromPath(g_config->path());
    testsupport::TempFolder copy("ovalith-portable-copy");
    testsupport::TempFolder elsewhere("ovalith-installed-settings");
    const QString copyFolder = fromPath(copy.path());

    // An installed copy, its settings in a folder of their own: Qt's file dialog remembers its
    // state in the configuration folder, as it always has.
    saveThroughTheFileDialog(fromPath(elsewhere.path() / "Ovalith.xml"), copyFolder,
                             fromPath(elsewhere.path()));
    EXPECT_TRUE(QFile::exists(config + QStringLiteral("/QtProject.conf")))
        << contentsOf(config).join(u' ').toStdString();

    // A portable copy, its settings beside the program: nothing in either folder, run after run.
    emptyFolder(home);
    emptyFolder(config);
    for (int run = 0; run < 2; ++run) {
        saveThroughTheFileDialog(copyFolder + QStringLiteral("/Ovalith.xml"), copyFolder,
                                 copyFolder);
        EXPECT_EQ(contentsOf(home), QStringList());
        EXPECT_EQ(contentsOf(config), QStringList());
        EXPECT_TRUE(QFile::exists(copyFolder + QStringLiteral("/Ovalith.xml")));
    }
    // ...and nothing of Qt's in its own folder either: the dialog's state lived in memory.
    const QStringList own = contentsOf(copyFolder);
    EXPECT_EQ(own.size(), 2) << own.join(u' ').toStdString();
    EXPECT_TRUE(own.contains(QStringLiteral("Ovalith.xml")));
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TempFolder home("ovalith-home");
    testsupport::TempFolder config("ovalith-config");
    if (home.path().empty() || config.path().empty())
        return 1;
    g_home = &home;
    g_config = &config;
    // Every user folder the program might touch lies under these two.
    qputenv("HOME", QFile::encodeName(fromPath(home.path())));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fromPath(config.path())));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ovalith"));
    widgets::registerFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
