// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Taking the details along: the clipboard, a calendar file, a printed page. The texts all come
// from report::; these only hand them to Qt. Failures throw widgets::Error for the error box.

#include "report/details.h"
#include "report/timeline.h"
#include "widgets/error.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace dialogs {

// The details as plain text on the clipboard.
void copyDetails(const report::Details& details);

// "Ovalith due date 2013-12-06.ics"
QString calendarFileName(const calculator::AgeInputs& calculation);

// Writes the calendar file through a new file that then replaces the old, so a failure leaves
// any earlier file whole; by the settings file's rules for links and other users' files in
// shared folders. Throws widgets::Error naming the file and why, and that nothing was changed.
// The events' UIDs come from seriesId (report::seriesFor); each event's description carries
// `warnings` (report::warningsFor).
void saveCalendarFile(const QString& fileName, const calculator::AgeInputs& calculation,
                      const std::string& seriesId, const QDateTime& now,
                      const std::vector<std::string>& warnings = {});

// The one-page summary as rich text.
QString summaryHtml(const report::Details& details);

// Prints the summary on one page, shrunk to fit when the paper is small; a PDF file is made
// aside and then written as the calendar file is. Throws widgets::Error when the printer cannot
// start, the page cannot be finished or the file cannot be written. With a timeline, its
// picture stands above the milestones.
void printSummary(QPrinter& printer, const report::Details& details,
                  const report::Timeline* timeline = nullptr);

// Asks where to save the calendar file, in the documents folder at first; empty when cancelled.
QString askCalendarFileName(QWidget* parent, const QString& suggestedName);

// The print dialog for the details; false when cancelled. A PDF's name is never opened here:
// one the safe write would refuse, or a read-only file, is refused through refuse (the dialog
// stays open), and an existing file is replaced only after a question.
bool askPrinter(QWidget* parent, QPrinter& printer,
                const std::function<void(const QString& message)>& refuse);

} // namespace dialogs
