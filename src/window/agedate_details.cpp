// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The window's Details, Copy Results, Save to Calendar and Print items. They work on the
// inputs of the results on show (lastCalculation) and leave the window's own state alone.
#include "window/agedate.h"

#include "window/conversions.h"
#include "window/detailsdialog.h"
#include "window/takeaway.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

// Adds four menu items and carries out what they ask for. Each item's trigger goes through handle
// to its click method, which does nothing while m_lastCalculation is empty. setLastCalculation
// both replaces those inputs and switches the items on or off to match. The menu and the details
// dialog share saveCalendar and printDetails, passing their own parent widget, and the hooks in
// m_options, when set, replace the file and printer dialogs defined first.
QString askCalendarFileName(QWidget* parent, const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when it can't determine the documents folder, so the dialog then
    // starts in the home folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("Save to Calendar"),
                       QDir(folder).filePath(suggestedName),
                       QStringLiteral("iCalendar files (*.ics)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gains this one: "due" comes back as "due.ics".
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    // Cancelling gives an empty string, which saveCalendar takes as the sign to write nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool askPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Details"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void TForm1::createDetailsItems()
{
    const auto item = [this](const char* name, const char* caption, QKeySequence key) {
        auto* action = StopWatch1->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    Details1 = item("Details1", "Details...", QKeySequence(Qt::CTRL | Qt::Key_D));
    CopyResults1 =
        item("CopyResults1", "Copy Results", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // An empty key sequence leaves the item without a shortcut.
    SaveToCalendar1 = item("SaveToCalendar1", "Save to Calendar...", QKeySequence());
    Print1 = item("Print1", "Print...", QKeySequence());

    connect(Details1, &QAction::triggered, this,
            [this] { handle([this] { DetailsClick(Details1); }); });
    connect(CopyResults1, &QAction::triggered, this,
            [this] { handle([this] { CopyResultsClick(CopyResults1); }); });
    connect(SaveToCalendar1, &QAction::triggered, this,
            [this] { handle([this] { SaveToCalendarClick(SaveToCalendar1); }); });
    connect(Print1, &QAction::triggered, this, [this] { handle([this] { PrintClick(Print1); }); });
    // Passes the current value back in so that the new actions get the right enabled state; the
    // parameter is by value, so the member is not moved onto itself.
    setLastCalculation(m_lastCalculation);
}

void TForm1::setLastCalculation(std::optional<calculator::AgeInputs> inputs)
{
    m_lastCalculation = std::move(inputs);
    // Nothing to show or take along while the results are blank.
    for (QAction* action : {Details1, CopyResults1, SaveToCalendar1, Print1}) {
        // An action still null is skipped, so this can run before the items are created.
        if (action)
            action->setEnabled(m_lastCalculation.has_value());
    }
}

void TForm1::DetailsClick(QObject*)
{
    if (!m_lastCalculation)
        return;
    window::DetailsDialog::Actions actions;
    actions.copy = [](const report::Details& details) { window::copyDetails(details); };
    actions.save = [this](QWidget* parent) {
        // Runs on a later click, after DetailsClick has returned, so it reads the member again
        // instead of keeping a reference to the optional's content.
        handle([this, parent] {
            // The dialog holds the window, so the results it shows are still the last ones.
            if (m_lastCalculation)
                saveCalendar(parent, *m_lastCalculation);
        });
    };
    actions.print = [this](QWidget* parent, const report::Details& details) {
        // Details is captured by reference, so handle must run this lambda before it returns.
        handle([this, parent, &details] { printDetails(parent, details); });
    };
    auto* dialog =
        new window::DetailsDialog(*m_lastCalculation, m_options.today(), std::move(actions), this);
    // open() returns at once, so the dialog has to live on the heap; this attribute frees it when
    // it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to this window only, and without a nested loop: the window waits, unchanged.
    dialog->open();
}

void TForm1::CopyResultsClick(QObject*)
{
    // The details are built anew at each click, with the date of that moment.
    if (m_lastCalculation)
        window::copyDetails(
            report::makeDetails(*m_lastCalculation, window::toDate(m_options.today())));
}

void TForm1::SaveToCalendarClick(QObject*)
{
    if (m_lastCalculation)
        saveCalendar(this, *m_lastCalculation);
}

void TForm1::PrintClick(QObject*)
{
    if (m_lastCalculation)
        printDetails(this,
                     report::makeDetails(*m_lastCalculation, window::toDate(m_options.today())));
}

void TForm1::saveCalendar(QWidget* parent, const calculator::AgeInputs& calculation)
{
    const QString suggested = window::calendarFileName(calculation);
    // Either route reports a cancelled choice as an empty name.
    const QString file = m_options.saveFileName ? m_options.saveFileName(parent, suggested)
                                                : askCalendarFileName(parent, suggested);
    if (file.isEmpty())
        return;
    window::saveCalendarFile(file, calculation, m_options.now());
}

void TForm1::printDetails(QWidget* parent, const report::Details& details)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Ovalith due date details"));
    // Set before the setup step, which receives this same printer and may still change it. On A4,
    // 210 mm wide, 20 mm a side leaves 170 mm for text.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    const bool go =
        m_options.printSetup ? m_options.printSetup(parent, printer) : askPrinter(parent, printer);
    if (go)
        window::printSummary(printer, details);
}
