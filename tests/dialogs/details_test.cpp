// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The Details dialog and the three ways to take the dates along, driven from the menu, its keys
// and the dialog's buttons (fixture: support/window_fixture.h). The file and print dialogs are
// replaced through FormOptions; the printed page is read back with poppler's pdftotext and
// pdftoppm.
#include "support/window_fixture.h"

#include "support/datetyping.h"

#include "calculator/announcement.h"
#include "calculator/calcage.h"
#include "calculator/inputchecks.h"
#include "dialogs/detailsdialog.h"
#include "dialogs/timelinewidget.h"
#include "report/details.h"
#include "report/icalendar.h"
#include "report/timeline.h"
#include "widgets/announcer.h"
#include "widgets/dates.h"
#include "window/conversions.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>

#include <cerrno>
#include <system_error>
#endif

namespace {

using namespace windowtest;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << str(path);
    file.write(data);
}

// A poppler tool's standard output; fails the test when it cannot run.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << str(tool) << " did not run (scripts/install-deps.sh installs "
                      << "poppler-utils): " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class DetailsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
    }

    // The window with the file and print dialogs replaced: the calendar goes to calendarFile,
    // the printer prints to printFile; an empty name stands for Cancel.
    TForm1& openWithSeams(Settings settings = Settings::Fresh)
    {
        form.reset();
        if (settings == Settings::Fresh)
            QFile::remove(settingsFile());
        FormOptions options;
        options.today = [this] { return today; };
        options.now = [this] { return QDateTime(today, QTime(9, 30, 0), Qt::UTC); };
        options.settingsFile = settingsFile();
        options.errorBox = [this](const QString& title, const QString& text) {
            errors.push_back({title, text});
        };
        options.saveFileName = [this](QWidget* parent, const QString& suggested) {
            dialogParents << parent;
            suggestedNames << suggested;
            return calendarFile;
        };
        options.printSetup = [this](QWidget* parent, QPrinter& printer) {
            dialogParents << parent;
            if (printFile.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printFile);
            if (paper)
                printer.setPageLayout(*paper);
            return true;
        };
        form = std::make_unique<TForm1>(options);
        form->show();
        return *form;
    }

    // The worked example on show: first day 1 March 2013, today 1 May 2013.
    void calculateWorkedExample()
    {
        form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
        form->components().Calculate->click();
        ASSERT_TRUE(form->lastCalculation());
    }

    dialogs::DetailsDialog* openDetails()
    {
        EXPECT_TRUE(activate());
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = form->findChild<dialogs::DetailsDialog*>();
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            EXPECT_TRUE(QTest::qWaitFor([dialog] {
                return dialog->isAncestorOf(QApplication::focusWidget());
            })) << QApplication::activeWindow()
                << " " << dialog << " " << form.get();
        }
        return dialog;
    }

    // The value shown in the dialog's row `label`, found as a screen reader finds it: by its
    // name, the caption and value with every weeks+days age spelled out.
    static QString value(dialogs::DetailsDialog* dialog, const QString& label)
    {
        const auto spelled = [](const QString& text) {
            return QString::fromStdString(calculator::spokenGestation(text.toStdString()));
        };
        const QString prefix = spelled(label) + QStringLiteral(": ");
        for (QLabel* shown : dialog->findChildren<QLabel*>()) {
            const QString name =
                QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name);
            if (name.startsWith(prefix)) {
                EXPECT_EQ(name.mid(prefix.size()), spelled(shown->text()));
                return shown->text();
            }
        }
        return QStringLiteral("<no row %1>").arg(label);
    }

    QString path(const QString& name) const { return m_files.filePath(name); }

    struct PrintDialogOutcome
    {
        bool stayedOpen = false; // OK left the dialog open (a refusal, or No to the question)
        QString question;        // the text of the replace question, if one was asked
    };

    // Print from the window through Qt's real print dialog: Print to File (PDF), the name typed,
    // OK pressed, a replace question answered with `answer`; a dialog left open is cancelled.
    PrintDialogOutcome printThroughTheDialog(const QString& file,
                                             QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        PrintDialogOutcome outcome;
        QTimer::singleShot(0, form.get(), [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no print dialog";
                return;
            }
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons =
                dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (!printers || !name || !buttons) {
                ADD_FAILURE() << "the print dialog has changed";
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
            name->setText(file);
            QTimer answerer;
            QObject::connect(&answerer, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    outcome.question = box->text();
                    box->button(answer)->click();
                }
            });
            answerer.start(20);
            buttons->button(QDialogButtonBox::Ok)->click();
            outcome.stayedOpen = dialog->isVisible();
            if (outcome.stayedOpen)
                dialog->reject();
        });
        form->components().Print1->trigger();
        return outcome;
    }

    QString calendarFile;
    QString printFile;
    std::optional<QPageLayout> paper; // as the print dialog sets it; none: the printer's own
    QStringList suggestedNames;
    QList<QWidget*> dialogParents;

private:
    QTemporaryDir m_files;
};

TEST_F(DetailsTest, MenuItemsFollowTheResultsOnShow)
{
    openWithSeams();
    struct Item
    {
        QAction* action;
        const char* caption;
        QKeySequence key;
    };
    const Item items[] = {
        {form->components().Details1, "Details...", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {form->components().CopyResults1, "Copy Results",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {form->components().SaveToCalendar1, "Save to Calendar...", QKeySequence()},
        {form->components().Print1, "Print...", QKeySequence()},
    };
    // Reset first, "Start From Scan or Transfer..." right after Details.
    const qsizetype places[] = {1, 3, 4, 5};
    const QList<QAction*> menu = form->components().StopWatch1->actions();
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].caption);
        EXPECT_EQ(menu.value(places[i]), items[i].action);
        EXPECT_EQ(window::StripHotkey(items[i].action->text()),
                  QString::fromLatin1(items[i].caption));
        EXPECT_EQ(items[i].action->shortcut(), items[i].key);
    }
    const auto enabled = [&items] {
        int count = 0;
        for (const Item& item : items)
            count += item.action->isEnabled() ? 1 : 0;
        return count;
    };

    EXPECT_EQ(enabled(), 4); // the calculation at start-up
    ASSERT_TRUE(activate());
    QTest::keyClick(form.get(), Qt::Key_F1); // Reset blanks the results
    EXPECT_EQ(enabled(), 0);
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(form->findChild<dialogs::DetailsDialog*>(), nullptr);

    form->components().Calculate->click();
    EXPECT_EQ(enabled(), 4);
    pickDueDate(QDate(2014, 1, 1)); // a new due date blanks them too
    EXPECT_EQ(enabled(), 0);
    form->components().BtnBack->click();
    EXPECT_EQ(enabled(), 4);
    emit form->components().DateTimePickerBD->closeUp();
    EXPECT_EQ(enabled(), 0);

    // A calculation that stops at an error leaves nothing to show.
    form->components().CycleLength->setText(QStringLiteral("2000000000"));
    form->components().Calculate->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(enabled(), 0);
}

TEST_F(DetailsTest, DialogShowsTheLastCalculationCountedOnThePickedDate)
{
    openWithSeams();
    calculateWorkedExample();
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(str(dialog->windowTitle()), "Details");
    EXPECT_EQ(QApplication::focusWidget(), dialog->onDatePicker())
        << str(QApplication::focusWidget()->objectName()) << " "
        << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(dialog->onDatePicker()->date(), today);

    EXPECT_EQ(str(value(dialog, QStringLiteral("First day of last period"))), "1st March 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Average length of cycles"))), "28 days");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Due date"))), "6th December 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Due window"))),
              "22nd November 2013 to 20th December 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Early dating scan, 10+0 to 14+1"))),
              "10th May 2013 to 8th June 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("42 weeks, 42+0"))), "20th December 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Conception date"))), "15th March 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Second trimester starts, 14+0"))), "7th June 2013");
    EXPECT_EQ(str(value(dialog, QStringLiteral("Third trimester starts, 28+0"))),
              "13th September 2013");
    const QString everything = [dialog] {
        QString all;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            all += label->text() + u'\n';
        return all;
    }();
    for (const char* words : {"local practice varies", "within about two weeks",
                              "14 days more than the foetal age", "not medical advice"})
        EXPECT_TRUE(everything.contains(QLatin1String(words))) << words;

    struct Case
    {
        QDate on;
        const char* weeks;
        const char* trimester;
        const char* toGo;
        const char* foetal;
    };
    const Case cases[] = {
        {QDate(2013, 5, 1), "8 weeks 5 days (8+5)", "First", "219 days to go",
         "6 weeks, 5 days since conception"},
        {QDate(2013, 2, 28), "Before the first day of the count", "Before the first trimester",
         "281 days to go", "None yet: before the conception date"},
        {QDate(2013, 3, 1), "0 weeks (0+0)", "First", "280 days to go",
         "None yet: before the conception date"},
        {QDate(2013, 9, 12), "27 weeks 6 days (27+6)", "Second", "85 days to go",
         "25 weeks, 6 days since conception"},
        {QDate(2013, 9, 13), "28 weeks (28+0)", "Third", "84 days to go",
         "26 weeks since conception"},
        {QDate(2013, 12, 6), "40 weeks (40+0)", "Third", "Due on this date",
         "38 weeks since conception"},
        {QDate(2013, 12, 21), "More than 42 weeks", "None, past 42 weeks",
         "15 days past the due date", "40 weeks, 1 day since conception"},
        {QDate(2019, 12, 6), "More than 42 weeks", "None, past 42 weeks",
         "2191 days past the due date",
         "More than 45 weeks since conception (not counted further)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.on.toString(Qt::ISODate)));
        dialog->onDatePicker()->setDate(c.on); // as the user picks it
        EXPECT_EQ(str(value(dialog, QStringLiteral("Weeks pregnant"))), c.weeks);
        EXPECT_EQ(str(value(dialog, QStringLiteral("Trimester"))), c.trimester);
        EXPECT_EQ(str(value(dialog, QStringLiteral("To the due date"))), c.toGo);
        EXPECT_EQ(str(value(dialog, QStringLiteral("Foetal age"))), c.foetal);
    }
    // Typed, not picked: the count follows each edit.
    dialog->onDatePicker()->setDate(QDate(2013, 5, 1));
    QTest::keyClick(dialog->onDatePicker(), Qt::Key_Up);
    EXPECT_NE(dialog->onDatePicker()->date(), QDate(2013, 5, 1));
    EXPECT_EQ(dialog->details().on, widgets::toDate(dialog->onDatePicker()->date()));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetailsTest, KeyboardOnlyAndClosingLeavesTheWindowAsItWas)
{
    openWithSeams();
    calculateWorkedExample();
    ASSERT_TRUE(activate());
    form->components().LutealPhase->setFocus();
    const QStringList before = results();
    const QSize clientBefore = client();
    const bool panelBefore = form->components().PnlInfo->isVisible();

    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    // Tab walks the picker, the counts on its date, the timeline's marks one by one, the
    // milestones, the four buttons, the sentence naming the inputs, the calculation's values,
    // then starts again: every value read top to bottom, each named by its caption.
    const auto values = [dialog](const char* box) {
        QList<QWidget*> found;
        for (QLabel* label : dialog->findChild<QGroupBox*>(QLatin1String(box))
                                 ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->focusPolicy() != Qt::NoFocus)
                found << label;
        }
        return found;
    };
    const QList<QWidget*> counts = values("DetailsOnDate");
    EXPECT_EQ(counts.size(), static_cast<qsizetype>(dialog->details().onDate.size()));
    const auto tabTo = [](QWidget* next) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << str(next->objectName()) << " "
            << QApplication::focusWidget()->metaObject()->className() << " "
            << str(QApplication::focusWidget()->objectName());
    };
    for (QWidget* count : counts)
        tabTo(count);
    for (std::size_t mark = 0; mark < dialog->timeline()->timeline().marks.size(); ++mark) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog->timeline());
        EXPECT_EQ(dialog->timeline()->focusedMark(), static_cast<int>(mark));
    }
    const QList<QWidget*> order = QList<QWidget*>(values("DetailsMilestones"))
                                  << dialog->copyButton() << dialog->saveButton()
                                  << dialog->printButton() << dialog->closeButton()
                                  << dialog->inputsNote() << values("DetailsCalculation")
                                  << dialog->onDatePicker();
    EXPECT_EQ(values("DetailsMilestones").size(),
              static_cast<qsizetype>(dialog->details().milestones.size()));
    for (QWidget* next : order)
        tabTo(next);
    // Each caption is heard once: with its value, not again on its own.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(label);
        if (label->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(node->state().invisible) << str(label->text());
        } else if (label->text().endsWith(u':') && label->buddy() == nullptr) {
            EXPECT_TRUE(node->state().invisible) << str(label->text());
        }
    }
    EXPECT_EQ(str(QAccessible::queryAccessibleInterface(counts.value(0))->text(QAccessible::Name)),
              "Weeks pregnant: 8 weeks 5 days");
    // The access letters of the picker's caption and the buttons are set.
    EXPECT_EQ(str(dialog->copyButton()->text()), "&Copy");
    EXPECT_EQ(str(dialog->saveButton()->text()), "Save to C&alendar...");
    EXPECT_EQ(str(dialog->printButton()->text()), "&Print...");
    EXPECT_TRUE(dialog->closeButton()->isDefault());

    // Screen readers hear every button, the picker and each row as one sentence.
    for (QWidget* control : order)
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
            << str(control->objectName());
    EXPECT_EQ(
        str(QAccessible::queryAccessibleInterface(dialog->onDatePicker())->text(QAccessible::Name)),
        "Weeks pregnant on");

    QPointer<dialogs::DetailsDialog> watched(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&watched] { return watched.isNull(); }));
    // The window keeps its focus for when it is active again (the offscreen platform does not
    // hand the activation back by itself, a window manager does).
    EXPECT_EQ(form->focusWidget(), form->components().LutealPhase);
    ASSERT_TRUE(activate());
    EXPECT_EQ(QApplication::focusWidget(), form->components().LutealPhase);
    EXPECT_EQ(results(), before);
    EXPECT_EQ(client(), clientBefore);
    EXPECT_EQ(form->components().PnlInfo->isVisible(), panelBefore);
    EXPECT_TRUE(form->lastCalculation());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetailsTest, CopyPutsTheWindowsResultsAndTheDetailsOnTheClipboard)
{
    openWithSeams();
    calculateWorkedExample();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(activate());
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(str(copied), report::copyText(report::makeDetails(*form->lastCalculation(),
                                                                widgets::toDate(today))));
    // Each of the window's results once, labelled for someone who has not seen the window.
    const QStringList lines = copied.split(u'\n');
    for (const char* line :
         {"Due date: 6th December 2013", "Due window: 22nd November 2013 to 20th December 2013",
          "Conception date: 15th March 2013", "Foetal age: 6 weeks, 5 days since conception",
          "Season of the due date (southern hemisphere): Summer",
          "Star sign of the first day of last period: Pisces",
          "Chinese year of the first day of last period: Yin Water Snake"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << str(copied);
    EXPECT_EQ(copied.count(QStringLiteral("6th December 2013")), 1) << str(copied);
    for (const QString& caption :
         {form->components().LblDueDate->text(), form->components().LblSeason->text(),
          form->components().LblFoetal->text(), form->components().PnlZodiac->text()})
        EXPECT_FALSE(lines.contains(caption.simplified())) << str(caption);

    // The dialog's button copies the details on its picked date.
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    dialog->onDatePicker()->setDate(QDate(2013, 9, 13));
    QTest::keyClick(dialog->copyButton(), Qt::Key_Space);
    const QString fromDialog = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(fromDialog.contains(QStringLiteral(
        "On 13th September 2013:\nWeeks pregnant: 28 weeks (28+0)\nTrimester: Third\nTo the due "
        "date: 84 days to go\nFoetal age: 26 weeks since conception\n")))
        << str(fromDialog);
}

TEST_F(DetailsTest, SaveToCalendarWritesTheFileAndReplacesAnEarlierOne)
{
    openWithSeams();
    calculateWorkedExample();
    calendarFile = path(QStringLiteral("baby.ics"));
    writeFile(calendarFile, "an earlier file");

    form->components().SaveToCalendar1->trigger();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(suggestedNames.size(), 1);
    EXPECT_EQ(str(suggestedNames[0]), "Ovalith due date 2013-12-06.ics");
    EXPECT_EQ(dialogParents.value(0), form.get());
    ASSERT_TRUE(form->calendarSeries());
    const std::optional<std::string> expected =
        report::iCalendarText(*form->lastCalculation(), form->calendarSeries()->id,
                              std::chrono::sys_seconds{std::chrono::seconds{
                                  QDateTime(today, QTime(9, 30, 0), Qt::UTC).toSecsSinceEpoch()}});
    ASSERT_TRUE(expected);
    EXPECT_EQ(readAll(calendarFile).toStdString(), *expected);
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files | QDir::Hidden), QStringList{"baby.ics"});

    // From the dialog, its file dialog belongs to the dialog.
    QFile::remove(calendarFile);
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    dialog->saveButton()->click();
    EXPECT_EQ(dialogParents.value(1), dialog);
    EXPECT_EQ(readAll(calendarFile).toStdString(), *expected);

    // Cancel writes nothing and says nothing.
    QFile::remove(calendarFile);
    calendarFile.clear();
    dialog->saveButton()->click();
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(errors.empty());
}

// Each event of a saved calendar file as an independent parser (python3-icalendar) reads it:
// "UID DTSTART SUMMARY", in file order.
QStringList parsedEvents(const QString& file)
{
    static const QString script =
        QStringLiteral("import sys\n"
                       "from icalendar import Calendar\n"
                       "with open(sys.argv[1], 'rb') as f:\n"
                       "    cal = Calendar.from_ical(f.read())\n"
                       "for e in cal.walk('VEVENT'):\n"
                       "    print(e['UID'], e.decoded('DTSTART').isoformat(), e['SUMMARY'])\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "python3-icalendar could not read " << str(file) << " (scripts/"
                      << "install-deps.sh installs it): "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList uidsOf(const QStringList& events)
{
    QStringList uids;
    for (const QString& event : events)
        uids << event.section(u' ', 0, 0);
    return uids;
}

bool shareAny(const QStringList& a, const QStringList& b)
{
    return std::any_of(a.begin(), a.end(), [&b](const QString& uid) { return b.contains(uid); });
}

// A correction of the first day or the lengths keeps the events' UIDs, so a calendar moves
// them instead of showing two due dates; a first day far away, or a Reset, starts anew. The
// series lives in the settings file across runs.
TEST_F(DetailsTest, CalendarEventsKeepTheirIdentityAcrossCorrections)
{
    openWithSeams();
    const auto save = [this](const char* name, QDate firstDay, const char* cycle) {
        form->components().DateTimePickerBD->setDate(firstDay);
        form->components().CycleLength->setText(QString::fromLatin1(cycle));
        form->components().Calculate->click();
        calendarFile = path(QString::fromLatin1(name));
        form->components().SaveToCalendar1->trigger();
        EXPECT_TRUE(errors.empty());
        return parsedEvents(calendarFile);
    };
    const QStringList first = save("first.ics", QDate(2013, 3, 1), "28");
    ASSERT_EQ(first.size(), 8);
    const QStringList firstUids = uidsOf(first);
    EXPECT_EQ(QSet<QString>(firstUids.begin(), firstUids.end()).size(), 8);
    EXPECT_TRUE(first.contains(QStringLiteral("%1-due-date@ovalith 2013-12-06 Estimated due date "
                                              "(40+0)")
                                   .arg(QString::fromStdString(form->calendarSeries()->id))))
        << str(first.join(u'\n'));

    // A longer cycle, then a scan that moves the first day a fortnight: same UIDs, new dates.
    for (const QStringList& corrected :
         {save("cycle.ics", QDate(2013, 3, 1), "35"), save("scan.ics", QDate(2013, 3, 15), "28")}) {
        EXPECT_EQ(uidsOf(corrected), uidsOf(first));
        EXPECT_NE(corrected, first);
    }

    // A year later: a new pregnancy, new UIDs, and those stay for its own corrections.
    const QStringList next = save("next.ics", QDate(2014, 3, 1), "28");
    EXPECT_FALSE(shareAny(uidsOf(next), uidsOf(first)));

    // The series outlives the run: the settings file keeps it.
    openWithSeams(Settings::Kept);
    EXPECT_EQ(uidsOf(save("restarted.ics", QDate(2014, 3, 8), "28")), uidsOf(next));

    // Reset starts anew, even for the same first day.
    ASSERT_TRUE(activate());
    QTest::keyClick(form.get(), Qt::Key_F1);
    const QStringList afterReset = save("reset.ics", QDate(2014, 3, 8), "28");
    EXPECT_FALSE(shareAny(uidsOf(afterReset), uidsOf(next)));
    EXPECT_FALSE(shareAny(uidsOf(afterReset), uidsOf(first)));
}

// The series' items in the settings file are checked when read: a damaged or hostile value
// gives a new series, which then replaces it in the file.
TEST_F(DetailsTest, ADamagedSeriesInTheSettingsGivesANewOne)
{
    openWithSeams();
    calculateWorkedExample();
    calendarFile = path(QStringLiteral("baby.ics"));
    form->components().SaveToCalendar1->trigger();
    ASSERT_TRUE(form->calendarSeries());
    const QString id = QString::fromStdString(form->calendarSeries()->id);
    form.reset(); // writes the settings
    const QByteArray written = readAll(settingsFile());
    ASSERT_TRUE(written.contains(id.toLatin1())) << written.toStdString();
    ASSERT_TRUE(written.contains("2013-03-01")) << written.toStdString();

    struct Case
    {
        const char* name;
        QByteArray from;
        QByteArray to;
    };
    const Case cases[] = {
        {"id cut short", id.toLatin1(), id.toLatin1().left(31)},
        {"id with markup", id.toLatin1(), "&lt;b&gt;0123456789abcdef0123456789a"},
        {"a path for an id", id.toLatin1(), "../../../../../../../../etc/passwd"},
        {"a day that is none", "2013-03-01", "2013-02-30"},
        {"a day that is text", "2013-03-01", "yesterday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(settingsFile(), QByteArray(written).replace(c.from, c.to));
        openWithSeams(Settings::Kept);
        EXPECT_FALSE(form->calendarSeries());
        calculateWorkedExample();
        form->components().SaveToCalendar1->trigger();
        ASSERT_TRUE(form->calendarSeries());
        EXPECT_NE(QString::fromStdString(form->calendarSeries()->id), id);
        EXPECT_TRUE(report::isSeriesId(form->calendarSeries()->id));
        const QString fresh = QString::fromStdString(form->calendarSeries()->id);
        form.reset();
        EXPECT_TRUE(readAll(settingsFile()).contains(fresh.toLatin1()));
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(DetailsTest, AFailedSaveSaysSoAndKeepsTheEarlierFileWhole)
{
    openWithSeams();
    calculateWorkedExample();
    writeFile(path(QStringLiteral("plain-file")), "not a folder");
    // The longest name a folder takes: the new file's temporary name beside it cannot be made.
    const QString longest = path(QString(255 - 4, u'x') + QStringLiteral(".ics"));
    writeFile(longest, "an earlier file");

    struct Case
    {
        const char* name;
        QString file;
    };
    const Case cases[] = {
        {"folder missing", path(QStringLiteral("missing/baby.ics"))},
        {"a file where the folder should be", path(QStringLiteral("plain-file/baby.ics"))},
        {"an existing folder", path({})},
        {"no room for the new file beside the old", longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        calendarFile = c.file;
        form->components().SaveToCalendar1->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(
            errors[0].text.startsWith(QStringLiteral("Could not save the calendar file \"") +
                                      QDir::toNativeSeparators(c.file) + u'"'))
            << str(errors[0].text);
        EXPECT_TRUE(errors[0].text.endsWith(
            QStringLiteral(". Any earlier file of that name is unchanged.")))
            << str(errors[0].text);
    }
    EXPECT_EQ(readAll(longest), QByteArray("an earlier file"));
    EXPECT_EQ(readAll(path(QStringLiteral("plain-file"))), QByteArray("not a folder"));
    EXPECT_EQ(
        QDir(path({})).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

    // Dates a calendar file cannot hold: the due window reaches into the year 10000. Said before
    // a file is asked for.
    errors.clear();
    calendarFile = path(QStringLiteral("late.ics"));
    form->components().DateTimePickerBD->setDate(QDate(9999, 3, 20));
    form->components().Calculate->click();
    ASSERT_TRUE(errors.empty());
    const qsizetype asked = suggestedNames.size();
    form->components().SaveToCalendar1->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0].text), calculator::kPastTheCalendar);
    EXPECT_EQ(suggestedNames.size(), asked);
    EXPECT_FALSE(QFile::exists(calendarFile));
}

TEST_F(DetailsTest, PrintsTheDetailsOnOnePage)
{
    openWithSeams();
    calculateWorkedExample();
    printFile = path(QStringLiteral("details.pdf"));
    form->components().Print1->trigger();
    ASSERT_TRUE(errors.empty()) << str(errors[0].text);
    ASSERT_TRUE(QFile::exists(printFile));

    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {printFile})
                    .contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n"))));
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), printFile, QStringLiteral("-")})
                             .simplified();
    const report::Details details =
        report::makeDetails(*form->lastCalculation(), widgets::toDate(today));
    QStringList expected = {QStringLiteral("Ovalith: due date details"),
                            QStringLiteral("On 1st May 2013")};
    for (const auto* rows :
         {&details.calculation, &details.onDate, &details.milestones, &details.otherResults}) {
        for (const report::Row& row : *rows)
            expected << QString::fromStdString(row.label + ": " + row.value);
    }
    for (const std::string* note :
         {&details.countNote, &details.practiceNote, &details.uncertaintyNote, &details.adviceNote})
        expected << QString::fromStdString(*note);
    for (const QString& line : expected)
        EXPECT_TRUE(text.contains(line)) << str(line) << "\nnot in: " << str(text);
    // The timeline's own labels, as text.
    EXPECT_TRUE(text.contains(QStringLiteral("Due window"))) << str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Today, 8+5"))) << str(text);

    // The page as a picture: something printed, and it ends well above the paper's foot.
    const QString picture = path(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
             QStringLiteral("-singlefile"), printFile, picture});
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    int top = -1;
    int bottom = -1;
    int coloured = 0; // ink in the look's colours rather than black
    int greyRows = 0; // rows with a long run of the timeline's light greys
    for (int y = 0; y < page.height(); ++y) {
        int greys = 0;
        for (int x = 0; x < page.width(); ++x) {
            const QRgb shade = page.pixel(x, y);
            greys += qGray(shade) > 180 && qGray(shade) < 245 &&
                     std::max({qRed(shade), qGreen(shade), qBlue(shade)}) -
                             std::min({qRed(shade), qGreen(shade), qBlue(shade)}) <
                         8;
        }
        greyRows += greys > page.width() / 3;
        for (int x = 0; x < page.width(); ++x) {
            const QRgb ink = page.pixel(x, y);
            if (qGray(ink) >= 128)
                continue;
            top = top < 0 ? y : top;
            bottom = y;
            coloured += std::max({qRed(ink), qGreen(ink), qBlue(ink)}) -
                                    std::min({qRed(ink), qGreen(ink), qBlue(ink)}) >
                                24
                            ? 1
                            : 0;
        }
    }
    EXPECT_EQ(str(styles::StyleManager::ActiveStyle().Name), "Light Green");
    EXPECT_EQ(coloured, 0);
    EXPECT_GE(greyRows, 4); // the band, in grey
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom - top, page.height() / 4);
    EXPECT_LT(bottom, page.height() * 9 / 10);
}

// Words as pdftotext places them on a page: their text and box, in points.
struct PrintedWord
{
    QString text;
    QRectF box;
};

std::vector<PrintedWord> printedWords(const QString& pdf)
{
    std::vector<PrintedWord> words;
    const QString xhtml =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto match = word.globalMatch(xhtml); match.hasNext();) {
        const auto found = match.next();
        const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
        words.push_back({found.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The printed timeline at every paper size the print dialog offers for a PDF file, upright
// and sideways: no two words on the page overlap, and two of the timeline's labels side by
// side stand about a letter's height apart, far more than a space, so they never read as one.
TEST_F(DetailsTest, PrintedLabelsNeverCrowdOnAnyPaper)
{
    openWithSeams();
    calculateWorkedExample();
    const report::Timeline timeline =
        report::makeTimeline(*form->lastCalculation(), widgets::toDate(today));
    QStringList labels{QString::fromUtf8(report::kDueWindowLabel),
                       QString::fromStdString(timeline.marker.label)};
    for (const report::TimelineMark& mark : timeline.marks)
        labels << QString::fromUtf8(mark.label);
    for (const report::TimelinePart& part : timeline.parts)
        labels << QString::fromStdString(part.name) << QString::fromStdString(part.shortName);
    const auto oneLabel = [&labels](const QString& words) {
        return std::any_of(labels.cbegin(), labels.cend(),
                           [&words](const QString& label) { return label.contains(words); });
    };

    printFile = path(QStringLiteral("paper.pdf"));
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (!size.isValid() || size.id() == QPageSize::Custom)
            continue;
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            SCOPED_TRACE(str(size.name()) +
                         (orientation == QPageLayout::Portrait ? " upright" : " sideways"));
            paper = QPageLayout(size, orientation, QMarginsF(10, 10, 10, 10));
            QFile::remove(printFile);
            form->components().Print1->trigger();
            ASSERT_TRUE(errors.empty()) << str(errors[0].text);
            std::vector<PrintedWord> words = printedWords(printFile);
            ASSERT_FALSE(words.empty());
            for (std::size_t a = 0; a < words.size(); ++a) {
                for (std::size_t b = a + 1; b < words.size(); ++b) {
                    // A hair of shared edge is the font's own spacing, not an overlap.
                    const QRectF both = words[a].box.intersected(words[b].box);
                    EXPECT_FALSE(both.width() > 0.05 && both.height() > 0.05)
                        << '"' << str(words[a].text) << "\" and \"" << str(words[b].text)
                        << "\" overlap";
                }
            }
            // The timeline's words: those in the smallest type on the page, the labels' own.
            const double labelHeight =
                std::min_element(words.cbegin(), words.cend(), [](const auto& a, const auto& b) {
                    return a.box.height() < b.box.height();
                })->box.height();
            std::erase_if(words, [labelHeight](const PrintedWord& word) {
                return word.box.height() > labelHeight * 1.01;
            });
            ASSERT_TRUE(std::any_of(words.cbegin(), words.cend(), [](const PrintedWord& w) {
                return w.text == QStringLiteral("window");
            })) << "no timeline labels on the page";
            // By row, then left to right: rows are a line apart, words of one row level.
            std::sort(words.begin(), words.end(), [labelHeight](const auto& a, const auto& b) {
                const auto row = [labelHeight](const PrintedWord& w) {
                    return std::lround(w.box.top() / (labelHeight / 2));
                };
                return std::pair(row(a), a.box.left()) < std::pair(row(b), b.box.left());
            });
            for (std::size_t i = 1; i < words.size(); ++i) {
                const PrintedWord& left = words[i - 1];
                const PrintedWord& right = words[i];
                if (std::abs(left.box.top() - right.box.top()) > labelHeight / 4)
                    continue; // another row (tiny paper shrinks the page a lot)
                const QString pair = left.text + u' ' + right.text;
                const double gap = right.box.left() - left.box.right();
                EXPECT_TRUE(gap >= 0.75 * labelHeight || oneLabel(pair))
                    << '"' << str(left.text) << "\" and \"" << str(right.text)
                    << "\" crowd each other: " << gap << " pt apart, letters " << labelHeight
                    << " pt high";
            }
        }
    }
}

TEST_F(DetailsTest, PrintFromTheDialogCancelAndFailure)
{
    openWithSeams();
    calculateWorkedExample();
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    dialog->onDatePicker()->setDate(QDate(2013, 9, 13));

    printFile = path(QStringLiteral("picked.pdf"));
    dialog->printButton()->click();
    EXPECT_EQ(dialogParents.value(0), dialog);
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), printFile, QStringLiteral("-")})
                    .simplified()
                    .contains(QStringLiteral("On 13th September 2013 Weeks pregnant: 28 weeks "
                                             "(28+0) Trimester: Third")));

    printFile.clear(); // Cancel
    dialog->printButton()->click();
    EXPECT_TRUE(errors.empty());

    printFile = path(QStringLiteral("missing/details.pdf"));
    dialog->printButton()->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(str(errors[0].text), "Could not print to the file \"" +
                                       str(QDir::toNativeSeparators(printFile)) +
                                       "\": No such file or directory. Any earlier file of that "
                                       "name is unchanged.");
}

// The calendar and the PDF are written by the settings file's rules: a link that leads nowhere
// creates nothing, a link another user planted in a shared folder is not followed, and what a
// killed save left beside the file is cleaned away.
TEST_F(DetailsTest, SavedFilesNeverGoThroughALinkTheyShouldNot)
{
    openWithSeams();
    calculateWorkedExample();
    const QString target = path(QStringLiteral("autostart.desktop"));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("new.ics"))));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("new.pdf"))));

    calendarFile = path(QStringLiteral("new.ics"));
    form->components().SaveToCalendar1->trigger();
    printFile = path(QStringLiteral("new.pdf"));
    form->components().Print1->trigger();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(str(errors[0].text),
              "Could not save the calendar file \"" + str(QDir::toNativeSeparators(calendarFile)) +
                  "\": it is a link that leads to no file, and no file is created through such a "
                  "link. Any earlier file of that name is unchanged.");
    EXPECT_TRUE(errors[1].text.startsWith(QStringLiteral("Could not print to the file \"")))
        << str(errors[1].text);
    EXPECT_FALSE(QFile::exists(target));

    // A killed save's temporary file, of a process long gone, goes at the next save there.
    errors.clear();
    calendarFile = path(QStringLiteral("baby.ics"));
    writeFile(path(QStringLiteral("baby.ics.tmp4294967-0-0")), "BEGIN:VCALENDAR");
    form->components().SaveToCalendar1->trigger();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("baby.ics.tmp4294967-0-0"))));

#ifdef Q_OS_UNIX
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    writeFile(path(QStringLiteral("authorized_keys")), "ssh-ed25519 AAAA");
    calendarFile = shared + QStringLiteral("/due.ics");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("authorized_keys")), calendarFile));
    ASSERT_EQ(lchown(QFile::encodeName(calendarFile).constData(), 65534, 65534), 0);
    form->components().SaveToCalendar1->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("a link another user made")))
        << str(errors[0].text);
    EXPECT_EQ(readAll(path(QStringLiteral("authorized_keys"))), QByteArray("ssh-ed25519 AAAA"));
#endif
}

#ifdef Q_OS_UNIX
// Print to PDF through Qt's real print dialog, in a folder anyone may write, under names another
// user planted: nothing is created or written through a link, a FIFO is never opened (a writer
// would block until a reader came), and the dialog stays open to pick another name.
TEST_F(DetailsTest, ThePrintDialogNeverOpensThePlantedName)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting as another user needs root";
    open();
    calculateWorkedExample();
    ASSERT_EQ(chmod(QFile::encodeName(path({})).constData(), 0711), 0);
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const auto asNobody = [](const QStringList& command) {
        return QProcess::execute(QStringLiteral("setpriv"),
                                 QStringList{QStringLiteral("--reuid=65534"),
                                             QStringLiteral("--regid=65534"),
                                             QStringLiteral("--clear-groups")} +
                                     command);
    };
    const QString secret = path(QStringLiteral("secret"));
    writeFile(secret, "private");
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString made = path(QStringLiteral("autostart.desktop")); // a dangling link's target
    const QString ln = QStringLiteral("ln");
    const QString s = QStringLiteral("-s");
    ASSERT_EQ(asNobody({ln, s, made, shared + QStringLiteral("/dangling.pdf")}), 0);
    ASSERT_EQ(asNobody({ln, s, secret, shared + QStringLiteral("/secret.pdf")}), 0);
    ASSERT_EQ(asNobody({ln, s, fifo, shared + QStringLiteral("/fifo-link.pdf")}), 0);
    ASSERT_EQ(asNobody({QStringLiteral("mkfifo"), shared + QStringLiteral("/their-fifo.pdf")}), 0);
    const QString ownFifo = path(QStringLiteral("own-fifo.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(ownFifo).constData(), 0600), 0);
    const QString readOnly = path(QStringLiteral("read-only.pdf"));
    writeFile(readOnly, "kept");
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);

    // A FIFO opened for writing blocks until a reader comes: this one comes only to end a
    // hang, and the test then fails instead of waiting for ever.
    std::atomic<bool> finished = false;
    std::atomic<bool> unblocked = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 600 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (finished)
            return;
        unblocked = true;
        for (const QString& f : {fifo, shared + QStringLiteral("/their-fifo.pdf"), ownFifo})
            ::close(::open(QFile::encodeName(f).constData(), O_RDONLY | O_NONBLOCK));
    });
    const auto join = qScopeGuard([&] {
        finished = true;
        watchdog.join();
    });

    const QString foreignLink = QStringLiteral(
        "it is a link another user made in a folder anyone may write, and such a link is never "
        "followed");
    struct Case
    {
        const char* name;
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {"a dangling link", shared + QStringLiteral("/dangling.pdf"), foreignLink},
        {"a link to a private file", shared + QStringLiteral("/secret.pdf"), foreignLink},
        {"a link to a FIFO", shared + QStringLiteral("/fifo-link.pdf"), foreignLink},
        {"another user's FIFO", shared + QStringLiteral("/their-fifo.pdf"),
         QStringLiteral("it belongs to another user in a folder anyone may write")},
        {"a FIFO", ownFifo, QStringLiteral("something that is not a file already has that name")},
        {"a folder", shared, QStringLiteral("something that is not a file already has that name")},
        {"a read-only file", readOnly, QStringLiteral("it is read-only")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const PrintDialogOutcome outcome = printThroughTheDialog(c.file);
        EXPECT_TRUE(outcome.stayedOpen);
        if (errors.size() != 1u) {
            ADD_FAILURE() << errors.size() << " messages";
            continue;
        }
        EXPECT_EQ(errors[0].text, QStringLiteral("Could not print to the file \"%1\": %2. Any "
                                                 "earlier file of that name is unchanged.")
                                      .arg(c.file, c.reason));
    }
    EXPECT_FALSE(unblocked) << "a FIFO was opened";
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(readAll(secret), QByteArray("private"));
    EXPECT_EQ(readAll(readOnly), QByteArray("kept"));

    // A name of the user's own: printed, and an existing file replaced only after Yes.
    errors.clear();
    const QString own = path(QStringLiteral("details.pdf"));
    EXPECT_FALSE(printThroughTheDialog(own).stayedOpen);
    ASSERT_TRUE(errors.empty()) << str(errors[0].text);
    EXPECT_TRUE(readAll(own).startsWith("%PDF"));
    writeFile(own, "an earlier page");
    PrintDialogOutcome outcome = printThroughTheDialog(own, QMessageBox::No);
    EXPECT_TRUE(outcome.stayedOpen);
    // The box may shorten a long name to fit the screen.
    EXPECT_TRUE(outcome.question.startsWith(u'"') &&
                outcome.question.endsWith(
                    QStringLiteral("details.pdf\" already exists.\nDo you want to replace it?")))
        << str(outcome.question);
    EXPECT_EQ(readAll(own), QByteArray("an earlier page"));
    outcome = printThroughTheDialog(own, QMessageBox::Yes);
    EXPECT_FALSE(outcome.stayedOpen);
    EXPECT_TRUE(readAll(own).startsWith("%PDF"));
    EXPECT_TRUE(errors.empty());
    // Nothing of the page is left beside the names, nor anywhere in the shared folder.
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                     QDir::NoDotAndDotDot),
              (QStringList{"dangling.pdf", "fifo-link.pdf", "secret.pdf", "their-fifo.pdf"}));
}
#endif

#ifdef Q_OS_LINUX
// A full disk (a small tmpfs, root only): the earlier calendar and PDF files stay byte for byte,
// nothing else is left there, and each message names the file and the system's reason.
TEST_F(DetailsTest, AFullDiskKeepsTheEarlierFilesAndSaysWhy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString disk = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(disk));
    if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const auto unmount = qScopeGuard([&disk] { umount(QFile::encodeName(disk).constData()); });
    openWithSeams();
    calculateWorkedExample();
    calendarFile = disk + QStringLiteral("/baby.ics");
    printFile = disk + QStringLiteral("/baby.pdf");
    writeFile(calendarFile, "an earlier calendar");
    writeFile(printFile, "an earlier page");
    {
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    form->components().SaveToCalendar1->trigger();
    form->components().Print1->trigger();
    ASSERT_EQ(errors.size(), 2u);
    const QString reason =
        QString::fromStdString(std::error_code(ENOSPC, std::generic_category()).message());
    EXPECT_EQ(errors[0].text, QStringLiteral("Could not save the calendar file \"%1\": %2. Any "
                                             "earlier file of that name is unchanged.")
                                  .arg(calendarFile, reason));
    EXPECT_EQ(errors[1].text, QStringLiteral("Could not print to the file \"%1\": %2. Any "
                                             "earlier file of that name is unchanged.")
                                  .arg(printFile, reason));
    EXPECT_EQ(readAll(calendarFile), QByteArray("an earlier calendar"));
    EXPECT_EQ(readAll(printFile), QByteArray("an earlier page"));
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"baby.ics", "baby.pdf", "filler"}));
}
#endif

TEST_F(DetailsTest, NothingIsCutOffInAnyLook)
{
    openWithSeams();
    // Long texts: two-digit days and long months in every range.
    form->components().DateTimePickerBD->setDate(QDate(2013, 7, 28));
    form->components().Calculate->click();
    for (QAction* look : form->components().Theme1->actions()) {
        SCOPED_TRACE(str(look->text()));
        look->trigger();
        dialogs::DetailsDialog* dialog = openDetails();
        ASSERT_NE(dialog, nullptr);
        dialog->onDatePicker()->setDate(QDate(2013, 7, 27)); // the longest weeks text
        QApplication::processEvents();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const QSize room = label->contentsRect().size();
            if (label->wordWrap())
                EXPECT_GE(room.height(), label->heightForWidth(label->width()) -
                                             label->contentsMargins().top() -
                                             label->contentsMargins().bottom())
                    << str(label->text());
            else
                EXPECT_GE(room.width(),
                          label->fontMetrics().horizontalAdvance(label->text().remove(u'&')))
                    << str(label->text());
            QWidget* frame = layoutFrame(label);
            EXPECT_TRUE(
                frame->rect().contains(QRect(label->mapTo(frame, QPoint(0, 0)), label->size())))
                << str(label->text());
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << str(button->text());
        EXPECT_GE(dialog->onDatePicker()->width(), dialog->onDatePicker()->sizeHint().width());
        dialog->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(errors.empty());
}

// The text of a saved calendar file with its folded lines joined and its escapes undone.
QString unfoldedCalendar(const QString& file)
{
    QString text = QString::fromUtf8(readAll(file));
    text.remove(QStringLiteral("\r\n "));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\,"), QStringLiteral(","));
    text.replace(QStringLiteral("\\;"), QStringLiteral(";"));
    return text;
}

// What pdftotext reads on the printed page, on one line.
QString printedText(const QString& pdf)
{
    return runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

// Every text the dialog shows, one a line.
QString shownText(QDialog* dialog)
{
    QString all;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisibleTo(dialog))
            all += label->text() + u'\n';
    }
    return all;
}

TEST_F(DetailsTest, DatesPastTheCalendarAreShownByTheWindowAloneAndNothingIsTakenAway)
{
    openWithSeams();
    calendarFile = path(QStringLiteral("baby.ics"));
    printFile = path(QStringLiteral("details.pdf"));
    const QString sentence = QString::fromUtf8(calculator::kPastTheCalendar.data(),
                                               qsizetype(calculator::kPastTheCalendar.size()));

    // The due date fits the due-date field; the due window ends in the year 10000, which the
    // window's own label shows, as designed.
    form->components().DateTimePickerBD->setDate(QDate(9999, 3, 20));
    form->components().Calculate->click();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(str(form->components().LblDue2->text()), "and the 8th  January  10000)");
    ASSERT_TRUE(form->lastCalculation());

    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->warnings().size(), 1u);
    EXPECT_EQ(dialog->warnings()[0]->text(), sentence);
    EXPECT_EQ(QApplication::focusWidget(), dialog->warnings()[0]);
    EXPECT_TRUE(dialog->accessibleDescription().contains(sentence));
    const QString shown = shownText(dialog);
    EXPECT_FALSE(shown.contains(QStringLiteral("10000"))) << str(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("December 9999"))) << str(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("20th March 9999"))) << str(shown); // an input
    for (QPushButton* takeAway :
         {dialog->copyButton(), dialog->saveButton(), dialog->printButton()})
        EXPECT_FALSE(takeAway->isEnabled()) << str(takeAway->text());
    dialog->close();
    QApplication::processEvents();

    // From the menu: the sentence in the error box, and nothing on the clipboard, in a file or
    // on paper; the file and print dialogs are not even asked.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    for (QAction* takeAway : {form->components().CopyResults1, form->components().SaveToCalendar1,
                              form->components().Print1}) {
        SCOPED_TRACE(str(takeAway->text()));
        errors.clear();
        takeAway->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, sentence);
    }
    EXPECT_EQ(str(QGuiApplication::clipboard()->text()), "kept");
    EXPECT_TRUE(dialogParents.isEmpty());
    EXPECT_EQ(QDir(path({})).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Further on, the window refuses the due date itself and nothing is left to take.
    for (const char* cycle : {"2147483647", "-2147483648"}) {
        SCOPED_TRACE(cycle);
        errors.clear();
        form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
        form->components().CycleLength->setText(QString::fromLatin1(cycle));
        form->components().Calculate->click();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(str(errors[0].text), "Failed to set calendar date or time.");
        EXPECT_FALSE(form->lastCalculation());
        for (QAction* item : {form->components().Details1, form->components().CopyResults1,
                              form->components().SaveToCalendar1, form->components().Print1})
            EXPECT_FALSE(item->isEnabled()) << str(item->text());
    }
}

TEST_F(DetailsTest, UnusualLengthsAreSaidAfterGoInDetailsAndInEveryTakeAway)
{
    openWithSeams();
    calendarFile = path(QStringLiteral("baby.ics"));
    printFile = path(QStringLiteral("details.pdf"));
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    // Pasted as a user would; typing it gives the same text (input_test).
    ASSERT_TRUE(activate());
    QLineEdit* cycle = form->components().CycleLength;
    cycle->setFocus();
    cycle->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("-28"));
    QTest::keyClick(cycle, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(str(cycle->text()), "-28");
    const int said = form->components().announcer->count();
    form->components().Calculate->click();
    ASSERT_TRUE(errors.empty());
    const QString warning =
        QStringLiteral("A cycle of -28 days is outside the usual 21\u201345: check the lengths.");

    // Spoken once, after the results.
    EXPECT_EQ(form->components().announcer->count(), said + 1);
    EXPECT_TRUE(form->components().announcer->lastAnnouncement().endsWith(warning))
        << str(form->components().announcer->lastAnnouncement());
    // The window itself keeps its design: the results as the arithmetic gives them.
    EXPECT_EQ(str(form->components().LblDueDate->text()), "Due Date:  11th  October  2013");

    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->warnings().size(), 1u);
    EXPECT_EQ(dialog->warnings()[0]->text(), warning);
    EXPECT_TRUE(dialog->warnings()[0]->isVisible());
    QTest::keyClick(dialog->copyButton(), Qt::Key_Space);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(warning));
    dialog->close();
    QApplication::processEvents();

    QGuiApplication::clipboard()->clear();
    form->components().CopyResults1->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.split(u'\n').contains(warning)) << str(copied);
    form->components().SaveToCalendar1->trigger();
    form->components().Print1->trigger();
    ASSERT_TRUE(errors.empty()) << str(errors[0].text);
    const QString calendar = unfoldedCalendar(calendarFile);
    EXPECT_EQ(calendar.count(warning), 8) << str(calendar); // in each event's description
    const QString printed = printedText(printFile);
    EXPECT_TRUE(printed.contains(warning)) << str(printed);
}

TEST_F(DetailsTest, FieldsChangedSinceGoAreSaidOnceAndInEveryTakeAway)
{
    openWithSeams();
    calendarFile = path(QStringLiteral("baby.ics"));
    printFile = path(QStringLiteral("details.pdf"));
    calculateWorkedExample();
    const QString inputs =
        QStringLiteral("Worked out from the first day of last period 1st March "
                       "2013, a cycle of 28 days and a luteal phase of 14 days.");
    QGuiApplication::clipboard()->clear();
    form->components().CopyResults1->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(inputs));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("have changed")));

    // A first day typed without opening the calendar keeps the results on show, by design.
    const widgets::Announcer* announcer = form->components().announcer;
    const int said = announcer->count();
    ASSERT_TRUE(activate());
    typeDateByField(form->components().DateTimePickerBD);
    QApplication::processEvents();
    EXPECT_EQ(results(), kWorkedExample);
    const QString changed =
        QStringLiteral("The window's fields have changed since these dates were worked out: the "
                       "first day is now 17th March 2025. Press Go for dates from them.");
    EXPECT_EQ(announcer->count(), said + 1);
    EXPECT_EQ(announcer->lastAnnouncement(), changed);
    // Said once: a length typed too adds nothing to hear.
    QLineEdit* luteal = form->components().LutealPhase;
    luteal->setFocus();
    luteal->selectAll();
    QTest::keyClicks(luteal, QStringLiteral("12"));
    QApplication::processEvents();
    EXPECT_EQ(announcer->count(), said + 1);
    const QString bothChanged = QStringLiteral(
        "The window's fields have changed since these dates were worked out: the first day is now "
        "17th March 2025 and the luteal phase length is now 12 days. Press Go for dates from "
        "them.");

    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inputsNote()->text(), inputs);
    ASSERT_EQ(dialog->warnings().size(), 1u);
    EXPECT_EQ(dialog->warnings()[0]->text(), bothChanged);
    EXPECT_EQ(str(value(dialog, QStringLiteral("Due date"))), "6th December 2013");
    dialog->close();
    QApplication::processEvents();

    form->components().CopyResults1->trigger();
    form->components().SaveToCalendar1->trigger();
    form->components().Print1->trigger();
    ASSERT_TRUE(errors.empty()) << str(errors[0].text);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(inputs + u'\n' + bothChanged + u'\n')) << str(copied);
    const QString calendar = unfoldedCalendar(calendarFile);
    EXPECT_EQ(calendar.count(bothChanged), 8) << str(calendar);
    EXPECT_TRUE(calendar.contains(QStringLiteral("first day of the last period, 1st March 2013")));
    const QString printed = printedText(printFile);
    for (const QString& sentence : {inputs, bothChanged})
        EXPECT_TRUE(printed.contains(sentence)) << str(sentence) << "\nnot in: " << str(printed);

    // Matching again, nothing more to say; a new Go takes the fields and the sentence goes.
    luteal->selectAll();
    QTest::keyClicks(luteal, QStringLiteral("14"));
    form->components().Calculate->click();
    QApplication::processEvents();
    EXPECT_FALSE(announcer->lastAnnouncement().contains(QStringLiteral("have changed")));
    form->components().CopyResults1->trigger();
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("have changed")));
    // Picking a first day from the calendar clears the results, as designed: nothing to say.
    const int before = announcer->count();
    form->components().DateTimePickerBD->setDate(QDate(2013, 3, 2));
    emit form->components().DateTimePickerBD->closeUp();
    QApplication::processEvents();
    EXPECT_EQ(announcer->count(), before);
}

TEST_F(DetailsTest, WarningsAreNotCutOffInAnyLook)
{
    openWithSeams();
    // All three kinds of warning at once where they can be: odd lengths and a changed field;
    // and the dialog past the calendar.
    struct Case
    {
        const char* name;
        QDate firstDay;
        const char* cycle;
        const char* luteal;
    };
    const Case cases[] = {{"odd lengths, changed fields", QDate(2013, 7, 28), "-28", "1000"},
                          {"past the calendar", QDate(9999, 12, 31), "28", "400"}};
    for (const Case& c : cases) {
        form->components().DateTimePickerBD->setDate(c.firstDay);
        form->components().CycleLength->setText(QString::fromLatin1(c.cycle));
        form->components().LutealPhase->setText(QString::fromLatin1(c.luteal));
        form->components().Calculate->click();
        if (c.firstDay.year() < 9999)
            form->components().LutealPhase->setText(QStringLiteral("13"));
        for (QAction* look : form->components().Theme1->actions()) {
            SCOPED_TRACE(std::string(c.name) + ", " + str(look->text()));
            look->trigger();
            dialogs::DetailsDialog* dialog = openDetails();
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            EXPECT_FALSE(dialog->warnings().empty());
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(dialog))
                    continue;
                const QSize room = label->contentsRect().size();
                if (label->wordWrap())
                    EXPECT_GE(room.height(), label->heightForWidth(label->width()) -
                                                 label->contentsMargins().top() -
                                                 label->contentsMargins().bottom())
                        << str(label->text());
                else
                    EXPECT_GE(room.width(),
                              label->fontMetrics().horizontalAdvance(label->text().remove(u'&')))
                        << str(label->text());
                QWidget* frame = layoutFrame(label);
                EXPECT_TRUE(
                    frame->rect().contains(QRect(label->mapTo(frame, QPoint(0, 0)), label->size())))
                    << str(label->text());
            }
            dialog->close();
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(errors.empty()) << str(errors[0].text);
}

} // namespace

namespace {

// The dialog opens on On: typing starts at its day. A date that is none stays out, with a
// sentence on the line below the field, and Enter then keeps the dialog open to read it.
TEST_F(DetailsTest, OnTakesADateTypedAsTheDialogOpensAndAfterTab)
{
    openWithSeams();
    calculateWorkedExample();
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    widgets::DatePicker* on = dialog->onDatePicker();
    ASSERT_EQ(QApplication::focusWidget(), on);
    QTest::keyClicks(on, QStringLiteral("15.03.2027"));
    EXPECT_EQ(on->date(), QDate(2027, 3, 15));
    EXPECT_EQ(dialog->details().on, widgets::toDate(QDate(2027, 3, 15)));

    QTest::keyClicks(on, QStringLiteral("31.04.2027"));
    QTest::keyClick(on, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(on->date(), QDate(2027, 3, 15));
    EXPECT_EQ(str(dialog->onDateMessage()), "There is no 31 April: April has 30 days.");
    EXPECT_EQ(str(dialog->lastAnnouncement()), "There is no 31 April: April has 30 days.");

    checkTypedDates(
        on, [on] { tabInto(on); }, [dialog] { return dialog->onDateMessage(); },
        [dialog] { return dialog->lastAnnouncement(); });
    dialog->close();
}

TEST_F(DetailsTest, OnTakesADateTypedFieldByField)
{
    openWithSeams();
    calculateWorkedExample();
    dialogs::DetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    typeDateByField(dialog->onDatePicker());
    EXPECT_EQ(dialog->onDatePicker()->date(), QDate(2025, 3, 17));
    EXPECT_EQ(dialog->details().on, widgets::toDate(QDate(2025, 3, 17)));
    dialog->close();
}

} // namespace
