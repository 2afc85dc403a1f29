// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "dialogs/takeaway.h"

#include "calculator/datephrase.h"
#include "calculator/gestation.h"
#include "dialogs/timelinewidget.h"
#include "report/icalendar.h"
#include "settings/settingsplatform.h"
#include "styles/messagebox.h"
#include "widgets/appresources.h"
#include "widgets/dates.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace dialogs {
namespace {

QString fromCore(const std::string& text)
{
    return QString::fromStdString(text);
}

QString html(const std::string& text)
{
    return fromCore(text).toHtmlEscaped();
}

QString rowsHtml(const std::vector<report::Row>& rows)
{
    QString table = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const report::Row& row : rows) {
        table += QStringLiteral("<tr><td>%1:</td><td width=\"12\"></td><td>%2</td></tr>")
                     .arg(html(row.label), html(row.value));
    }
    return table + QStringLiteral("</table>");
}

std::filesystem::path toPath(const QString& name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// The sentence for a file that is not written: failure names the file as "%1".
QString notWritten(const QString& failure, const QString& fileName, const QString& reason)
{
    return failure.arg(QDir::toNativeSeparators(fileName)) + QStringLiteral(": ") + reason +
           QStringLiteral(". Any earlier file of that name is unchanged.");
}

// Why the file may not be written, found by looking only (nothing there is opened, so a FIFO
// cannot block); empty when it may.
QString refusalOf(const std::filesystem::path& path)
{
    if (const settings::WriteResult check = settings::checkReplaceable(path); !check)
        return QString::fromStdString(check.reason());
    if (settings::isReadOnlyFile(path))
        return QStringLiteral("it is read-only");
    return {};
}

// Every file the program writes goes through the settings file's replace: links and other
// users' files in shared folders refused, an exclusive temporary file, the old file's mode and
// owner kept, and the old file whole on any failure. failure names the file as "%1".
void writeFileSafely(const QString& fileName, std::string_view bytes, const QString& failure)
{
    const std::filesystem::path path = toPath(fileName);
    if (const QString refused = refusalOf(path); !refused.isEmpty())
        throw widgets::Error(notWritten(failure, fileName, refused));
    // What a killed save left here, only ours and only of processes that are gone.
    settings::removeLeftoverTemporaries(path);
    if (const auto real = settings::followLinkSafely(path); real && *real != path)
        settings::removeLeftoverTemporaries(*real);
    const settings::WriteResult result = settings::replaceFileAtomically(path, bytes);
    if (!result)
        throw widgets::Error(
            notWritten(failure, fileName, QString::fromStdString(result.reason())));
}

const QString kPrintFailure = QStringLiteral("Could not print to the file \"%1\"");

// A PDF the printer wrote in full ends with its end-of-file mark, give or take a line end.
bool isWholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF") && bytes.right(32).contains("%%EOF");
}

// Asks before a PDF replaces a file of that name, as Qt's own check did; No keeps the dialog.
bool askReplace(QWidget* parent, const QString& fileName)
{
    const std::unique_ptr<QMessageBox> box =
        styles::makeMessageBox(QMessageBox::Question, parent->windowTitle(),
                               QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                                   .arg(QDir::toNativeSeparators(fileName)),
                               QMessageBox::No, parent);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

} // namespace

void copyDetails(const report::Details& details)
{
    QGuiApplication::clipboard()->setText(fromCore(report::copyText(details)));
}

QString calendarFileName(const calculator::AgeInputs& calculation)
{
    const QDate due = widgets::toQDate(calculator::dueDateFor(
        calculation.firstDay, calculation.cycleDays, calculation.lutealDays));
    return QStringLiteral("Ovalith due date %1.ics").arg(due.toString(Qt::ISODate));
}

void saveCalendarFile(const QString& fileName, const calculator::AgeInputs& calculation,
                      const std::string& seriesId, const QDateTime& now,
                      const std::vector<std::string>& warnings)
{
    const std::optional<std::string> text = report::iCalendarText(
        calculation, seriesId,
        std::chrono::sys_seconds{std::chrono::seconds{now.toSecsSinceEpoch()}}, warnings);
    if (!text) {
        throw widgets::Error(
            QStringLiteral("These dates reach beyond the year 9999, which a calendar "
                           "file cannot hold. Nothing was saved."));
    }
    writeFileSafely(fileName, *text, QStringLiteral("Could not save the calendar file \"%1\""));
}

QString summaryHtml(const report::Details& d)
{
    QString page = QStringLiteral("<h2>Ovalith: due date details</h2>");
    // The sentence naming the inputs, then the warnings, head the calculation's rows.
    page += QStringLiteral("<p>%1</p>").arg(html(d.inputsNote));
    for (const std::string& warning : d.warnings)
        page += QStringLiteral("<p><b>%1</b></p>").arg(html(warning));
    page += rowsHtml(d.calculation);
    if (d.pastTheCalendar)
        return page + QStringLiteral("<p><i>%1</i></p>").arg(html(d.adviceNote));
    page += QStringLiteral("<h3>On %1</h3>")
                .arg(html(calculator::datePhrase(d.on, calculator::DateSpacing::Plain)));
    page += rowsHtml(d.onDate);
    page += QStringLiteral("<p>%1</p>").arg(html(d.countNote));
    page += QStringLiteral("<h3>Milestones</h3>") + rowsHtml(d.milestones);
    page += QStringLiteral("<p>%1</p>").arg(html(d.practiceNote));
    page += QStringLiteral("<h3>Season and signs</h3>") + rowsHtml(d.otherResults);
    page += QStringLiteral("<p>%1</p><p><i>%2</i></p>")
                .arg(html(d.uncertaintyNote), html(d.adviceNote));
    return page;
}

void printSummary(QPrinter& printer, const report::Details& details,
                  const report::Timeline* timeline)
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    QFont font(widgets::registerFonts());
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.setHtml(summaryHtml(details));
    if (timeline)
        insertPrintedTimeline(document, *timeline);

    // A PDF file goes to a private folder first and then through the same safe replace as
    // every other file: the printer itself would write through any link, and leave an empty
    // file on a full disk without a word.
    const QString pdfFile =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    QTemporaryDir scratch;
    if (!pdfFile.isEmpty()) {
        if (!scratch.isValid())
            throw widgets::Error(
                QStringLiteral("Could not print to the file \"%1\": no room for the "
                               "page while it is made (%2).")
                    .arg(QDir::toNativeSeparators(pdfFile), scratch.errorString()));
        printer.setOutputFileName(scratch.filePath(QStringLiteral("page.pdf")));
    }
    const auto restoreName = qScopeGuard([&printer, &pdfFile] {
        if (!pdfFile.isEmpty())
            printer.setOutputFileName(pdfFile);
    });

    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target =
            pdfFile.isEmpty() ? printer.printerName() : QDir::toNativeSeparators(pdfFile);
        throw widgets::Error(
            QStringLiteral("Could not print: \"%1\" cannot be written to.").arg(target));
    }
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    document.setPageSize(QSizeF(page.width(), 1e9)); // one tall page: no breaks
    document.setTextWidth(page.width());
    // One page whatever the paper: shrink to fit, laid out again in the wider room that gives.
    const qreal height = document.documentLayout()->documentSize().height();
    if (height > page.height()) {
        const qreal scale = page.height() / height;
        document.setTextWidth(page.width() / scale);
        painter.scale(scale, scale);
    }
    // Black on white whatever the look: the palette of the screen is not the page's.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    if (!painter.end())
        throw widgets::Error(QStringLiteral("Could not finish printing the page."));
    if (pdfFile.isEmpty())
        return;
    QFile made(printer.outputFileName());
    const QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    if (!isWholePdf(bytes))
        throw widgets::Error(
            QStringLiteral("Could not print to the file \"%1\": the page could not be "
                           "made in full (is the disk full?). Any earlier file of that "
                           "name is unchanged.")
                .arg(QDir::toNativeSeparators(pdfFile)));
    writeFileSafely(pdfFile,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    kPrintFailure);
}

QString askCalendarFileName(QWidget* parent, const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QFileDialog dialog(parent, QStringLiteral("Save to Calendar"),
                       QDir(folder).filePath(suggestedName),
                       QStringLiteral("iCalendar files (*.ics)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool askPrinter(QWidget* parent, QPrinter& printer,
                const std::function<void(const QString&)>& refuse)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Details"));
    // Qt's own check of the PDF's name opens it for appending: through a link planted under that
    // name it creates the link's target, and on a FIFO it blocks for good. So the name is judged
    // here by looking only, and Qt checks a name in a private folder instead; the page is later
    // placed under the real name by the safe write.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    QTemporaryDir decoy;
    QString chosen;
    if (name && buttons && decoy.isValid()) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            if (!name->isEnabled()) { // a printer, not a file
                chosen.clear();
                QMetaObject::invokeMethod(&dialog, "_q_checkFields");
                return;
            }
            chosen = name->text();
            if (QDir::isRelativePath(chosen)) // where Qt puts a relative name
                chosen = QDir::homePath() + QDir::separator() + chosen;
            if (const QString refused = refusalOf(toPath(chosen)); !refused.isEmpty()) {
                refuse(notWritten(kPrintFailure, chosen, refused));
                return;
            }
            if (QFileInfo(chosen).exists() && !askReplace(&dialog, chosen))
                return;
            name->setText(decoy.filePath(QStringLiteral("page.pdf")));
            QMetaObject::invokeMethod(&dialog, "_q_checkFields");
            if (dialog.result() != QDialog::Accepted)
                name->setText(chosen);
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!chosen.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(chosen);
    return true;
}

} // namespace dialogs
