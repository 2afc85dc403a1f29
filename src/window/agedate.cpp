// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/agedate.h"

#include "calculator/announcement.h"
#include "calculator/inputchecks.h"
#include "dialogs/detailsdialog.h"
#include "dialogs/startfrom.h"
#include "dialogs/takeaway.h"
#include "formstorage/formstorage.h"
#include "styles/messagebox.h"
#include "styles/stylemanager.h"
#include "widgets/accesskeys.h"
#include "widgets/announcer.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"
#include "widgets/error.h"
#include "widgets/integers.h"
#include "window/conversions.h"
#include "window/platform.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>

#include <string_view>

// The window's handlers and the events that run them; the window is built in
// agedatecomponents.cpp.

namespace {

// Turns the window's fields into results on its labels, and hands those results on to the details,
// the clipboard, the calendar file and the printer. A Go parses the two lengths, blanks the
// labels, calculates, opens the panel and announces. The handlers share m_lastCalculation: Clear
// empties it and CalcAge fills it as its last step, so it is set only when a whole calculation
// went through. Copy, save and print rebuild their texts from those stored inputs, not from the
// labels. A step that fails throws, which skips the steps after it, so the order of lines within a
// handler decides what is kept.
constexpr auto kFailedToSetDate = "Failed to set calendar date or time";
// The settings items of the calendar events' series: its id and its own first day.
const QString kCalendarSeriesItem = QStringLiteral("CalendarSeries");
const QString kCalendarSeriesDayItem = QStringLiteral("CalendarSeriesFirstDay");
// Whose seasons the window counts; anything but kNorthern reads as the design's southern.
const QString kSeasonsItem = QStringLiteral("Seasons");
const QString kSouthern = QStringLiteral("Southern");
const QString kNorthern = QStringLiteral("Northern");

// The size is passed along because a string_view need not end in a null character. The QString
// holds its own copy, so the view may die afterwards.
QString fromCore(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a screen reader hears on a result label: the sentence from the values, or nothing yet.
void speak(QLabel* label, const QString& text)
{
    // Components declares the result labels as plain QLabel, so the cast finds the ones that can
    // carry spoken text; others are passed over without an error.
    if (auto* result = qobject_cast<widgets::ResultLabel*>(label))
        result->setSpokenText(text);
}

// The program's own setting of a picker's date, which the picker refuses outside its range.
void setPickerDate(widgets::DatePicker* picker, calendar::Date date)
{
    // Checked before the picker is touched, so a refused date leaves the old one in place and the
    // throw ends the calling handler there.
    if (!calculator::inPickerRange(date))
        throw widgets::Error(QString::fromLatin1(kFailedToSetDate));
    picker->setDateQuietly(widgets::toQDate(date));
}

} // namespace

// QWidget::show() arrives here as setVisible(true), which makes this the place for work that must
// come before the window appears. m_shown is set before the handlers run, so hiding and showing
// the window again does not repeat them, even if one of them failed.
void TForm1::setVisible(bool visible)
{
    if (visible && !m_shown) {
        // The first show: the storage restores, then FormShow, then the window appears.
        m_shown = true;
        // Two separate handle() calls: when the restore fails, its error is shown and FormShow
        // still runs.
        handle([this] { m_components.JvFormStorage1->restore(); });
        handle([this] { FormShow(this); });
        if (!focusWidget())
            m_components.Calculate->setFocus();
    }
    QMainWindow::setVisible(visible);
}

// The Exit button comes this way too, through close(). Saving and FormClose are handled
// separately, so a failed save shows its error box but neither skips FormClose nor keeps the
// window open.
void TForm1::closeEvent(QCloseEvent* event)
{
    handle([this] { m_components.JvFormStorage1->save(); });
    handle([this] { FormClose(this); });
    QMainWindow::closeEvent(event);
}

// Watches the two strips that come and go. ShowToParent and HideToParent follow a strip's own
// show() or hide() even while the window itself is not on screen, so the stacking is also right
// before the first show. The event is passed on, not consumed.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_components.PnlInfo || watched == m_components.PnlZodiac) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layoutStrips();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::layoutStrips()
{
    // Top to bottom in this order, each below the last visible one; a hidden strip takes no room.
    int top = 0;
    for (QWidget* strip :
         {static_cast<QWidget*>(m_components.DateTime), static_cast<QWidget*>(m_components.Bevel2),
          static_cast<QWidget*>(m_components.Bevel1), static_cast<QWidget*>(m_components.PnlInfo),
          static_cast<QWidget*>(m_components.PnlZodiac),
          static_cast<QWidget*>(m_components.pnlBottom)}) {
        // isHidden() is the strip's own setting. isVisible() would be false for every strip until
        // the window is shown, and the stack would collapse to nothing.
        if (strip->isHidden())
            continue;
        strip->move(0, top);
        // With strips 20, 5 and 100 high and the middle one hidden, the third lands at 20 and the
        // client becomes 120 high.
        top += strip->height();
    }
    m_client->setFixedSize(kClientWidth, top);
    // The window takes its new height now; resizing keeps its top edge where it is.
    layout()->activate();
}

// Only exceptions derived from std::exception reach the error box, so whatever a handler throws
// must derive from it. Nothing is rolled back.
void TForm1::handle(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TForm1::showError(const QString& message)
{
    // The default application title: the executable's name without its extension.
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString text = window::errorBoxText(message);
    if (m_options.errorBox) {
        m_options.errorBox(title, text);
        return;
    }
    styles::showMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
}

// Index 0 is the picture for the closed panel and 1 the one for the open panel. Picture and
// expanded state are set together here so that they agree; the caller shows or hides the panel
// itself.
void TForm1::setImage(int index)
{
    m_components.Image1->setIcon(m_components.ImageList1->GetIcon(index));
    m_components.Image1->setExpanded(index == 1);
}

// Both names are compared without their hotkey marks and without regard to case. Null means no
// such item, which LoadRegisteredStyles takes as the sign to add one.
QAction* TForm1::findThemeItem(const QString& name) const
{
    const QString wanted = window::StripHotkey(name);
    const QList<QAction*> items = m_components.Theme1->actions();
    for (QAction* item : items) {
        if (window::StripHotkey(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void TForm1::FormCreate(QObject*)
{
    setWindowTitle(QStringLiteral("Ovalith - Tamsel Software"));
    ThemeName = m_components.JvFormStorage1->ReadString(QStringLiteral("Theme"),
                                                        QStringLiteral("Light Green"));
    // Any stored value other than kNorthern leaves the mark off.
    m_components.NorthernSeasons->setChecked(
        m_components.JvFormStorage1->ReadString(kSeasonsItem, kSouthern) == kNorthern);
    // Must come after the mark is set, because hemisphere() reads the mark.
    describeSeason();
    // Takes up the series of an earlier run, so that calendar files saved now can go on with it.
    // The items are the pair keepCalendarSeries writes.
    m_calendarSeries = report::readSeries(
        m_components.JvFormStorage1->ReadString(kCalendarSeriesItem, QString()).toStdString(),
        m_components.JvFormStorage1->ReadString(kCalendarSeriesDayItem, QString()).toStdString());

    const auto active = styles::StyleManager::ActiveStyle();
    if (!active.Enabled)
        return;
    if (active.Name.compare(ThemeName, Qt::CaseInsensitive) == 0)
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), true);
    else
        styles::StyleManager::TrySetStyle(ThemeName, true);
}

// The order matters. The picker gets today's date and the zodiac strip its visibility before
// CalcAge, which reads both. The lengths come from CycleDays and LutealDays as they stand, since
// no edit text is parsed here.
void TForm1::FormShow(QObject*)
{
    LoadRegisteredStyles();
    setPickerDate(m_components.DateTimePickerBD, widgets::toDate(m_options.today()));
    setImage(0);
    m_components.PnlZodiac->setVisible(m_components.ViewZodiac->isChecked());
    AlwaysOnTopCheck();
    Clear();
    CalcAge();
}

void TForm1::FormClose(QObject*)
{
    const QString file = m_components.JvFormStorage1->FFullFileName();
    if (QFileInfo::exists(file))
        formstorage::MarkSettingsFileHidden(file);
}

void TForm1::Timer1Timer(QObject*)
{
    const QLocale locale = QLocale::system();
    const QString dateText = locale.toString(m_options.today(), QLocale::ShortFormat);
    // The long format is the one with seconds; Qt's also names the time zone, which the line
    // leaves out.
    const QString timeText =
        locale.toString(m_options.now().time(), window::clockTimeFormat(locale));
    m_components.DateTime->setText(QStringLiteral("Date: ") + dateText +
                                   QStringLiteral("          Time: ") + timeText);
}

void TForm1::From(QObject*)
{
    // Both texts are parsed before Clear, so a length that cannot be read ends the Go with the
    // earlier results still on show.
    CycleDays = window::StrToInt(m_components.CycleLength->text());
    LutealDays = window::StrToInt(m_components.LutealPhase->text());
    Clear();
    CalcAge();
    // Passing the button as the sender marks this as a Go, which opens the panel and never closes
    // it. If CalcAge throws, neither this nor the announcement is reached.
    Image1Click(m_components.Calculate);
    announceResults();
}

void TForm1::Backward(QObject*)
{
    CycleDays = window::StrToInt(m_components.CycleLength->text());
    LutealDays = window::StrToInt(m_components.LutealPhase->text());
    // Works the first day back from the chosen due date and puts it into the first-day picker;
    // from there the forward calculation runs as usual and sets the due date picker again. A first
    // day outside the picker's range throws here, before the old results are cleared.
    setPickerDate(m_components.DateTimePickerBD,
                  calculator::firstDayFor(widgets::toDate(m_components.DateTimePickerRD->date()),
                                          CycleDays, LutealDays));
    Clear();
    CalcAge();
    // The forward button here too: a Go always leaves the panel open.
    Image1Click(m_components.Calculate);
    announceResults();
}

void TForm1::announceResults()
{
    if (m_lastCalculation)
        m_components.announcer->announce(
            QString::fromStdString(calculator::goAnnouncement(*m_lastCalculation)));
}

// Reads the texts as they are now, not CycleDays and LutealDays, which keep the lengths parsed by
// the last Go. That difference is what checkFieldsMatch looks for.
calculator::FieldValues TForm1::currentFields() const
{
    return {widgets::toDate(m_components.DateTimePickerBD->date()),
            widgets::TryStrToInt(m_components.CycleLength->text()),
            widgets::TryStrToInt(m_components.LutealPhase->text())};
}

// Take results worked out from a cycle of 28: changing the field to 29 is announced, going on to
// 30 is silent, back at 28 the flag is cleared, and the next change is announced again. Blank
// results count as a match, as there is nothing to fall behind.
void TForm1::checkFieldsMatch()
{
    // Said once when the fields leave the results on show behind; again only after they have
    // matched once more.
    const bool match =
        !m_lastCalculation || calculator::fieldsMatch(*m_lastCalculation, currentFields());
    if (match) {
        m_fieldsChangedSaid = false;
        return;
    }
    if (m_fieldsChangedSaid)
        return;
    m_fieldsChangedSaid = true;
    // m_lastCalculation can be dereferenced here: without one, match was true and the method has
    // returned.
    m_components.announcer->announce(QString::fromStdString(
        calculator::fieldsChangedSentence(*m_lastCalculation, currentFields())));
}

// The counterpart of Reset1Click, which turns the backward button off. The lengths and dates in
// the fields stay.
void TForm1::ClearEd(QObject*)
{
    m_components.BtnBack->setEnabled(true);
    Clear();
}

bool TForm1::InfoShown() const
{
    // The panel is the one record of it: nothing else can get out of step.
    return !m_components.PnlInfo->isHidden();
}

void TForm1::Image1Click(QObject* sender)
{
    // Any Go button closes the panel first, so that the toggle below always opens it.
    const bool fromGo = qobject_cast<widgets::BitBtn*>(sender) != nullptr;
    // A toggle closes an open panel and opens a closed one; a Go ends with it open either way.
    // Showing or hiding the panel reaches layoutStrips through eventFilter, so the window is
    // resized without a call here.
    if (InfoShown() && !fromGo) {
        m_components.PnlInfo->hide();
        setImage(0);
    } else {
        m_components.PnlInfo->show();
        setImage(1);
    }
    // A Go announces its results instead.
    if (!fromGo)
        m_components.announcer->announce(fromCore(InfoShown()
                                                      ? calculator::kPanelOpenAnnouncement
                                                      : calculator::kPanelClosedAnnouncement));
}

// Puts the fields back and leaves the results blank: no calculation runs until the next Go, which
// also parses the default lengths written here.
void TForm1::Reset1Click(QObject*)
{
    setPickerDate(m_components.DateTimePickerBD, widgets::toDate(m_options.today()));
    m_components.CycleLength->setText(QString::number(calculator::kDefaultCycleDays));
    m_components.LutealPhase->setText(QString::number(calculator::kDefaultLutealDays));
    m_components.BtnBack->setEnabled(false);
    m_components.PnlInfo->hide();
    setImage(0);
    Clear();
    // The next calendar file starts a pregnancy of its own.
    keepCalendarSeries(std::nullopt);
    m_components.announcer->announce(fromCore(calculator::kInputsResetAnnouncement));
}

void TForm1::BtnExitClick(QObject*)
{
    close();
}

// Flips the mark itself, where the zodiac and seasons handlers find theirs already flipped.
// Applying it is a method of its own so that FormShow can apply the mark without changing it.
void TForm1::AlwaysOnTopClick(QObject*)
{
    m_components.AlwaysOnTop->setChecked(!m_components.AlwaysOnTop->isChecked());
    AlwaysOnTopCheck();
}

void TForm1::AlwaysOnTopCheck()
{
    window::platform::setKeepAbove(this, m_components.AlwaysOnTop->isChecked());
}

void TForm1::ViewZodiacClick(QObject*)
{
    // The item has flipped its own mark already. Nothing is recalculated.
    m_components.PnlZodiac->setVisible(m_components.ViewZodiac->isChecked());
}

void TForm1::NorthernSeasonsClick(QObject*)
{
    // The item has flipped its own mark already.
    m_components.JvFormStorage1->WriteString(
        kSeasonsItem, m_components.NorthernSeasons->isChecked() ? kNorthern : kSouthern);
    describeSeason();
    // Results on show take the other season at once; nothing else of them changes.
    if (!m_lastCalculation)
        return;
    // Starts from the stored inputs and changes the hemisphere alone. The window's own CalcAge
    // would read the pickers and today's date again, and so mix later edits into results already
    // on show.
    calculator::AgeInputs inputs = *m_lastCalculation;
    inputs.hemisphere = hemisphere();
    const calculator::AgeResult result = calculator::CalcAge(inputs);
    widgets::setCaption(m_components.LblSeason, QString::fromStdString(result.seasonText));
    speak(m_components.LblSeason, fromCore(calculator::spokenResults(result).season));
    // Stored again so that the details, copies and prints made from now on use the new season as
    // well.
    setLastCalculation(inputs);
}

calculator::Hemisphere TForm1::hemisphere() const
{
    return m_components.NorthernSeasons->isChecked() ? calculator::Hemisphere::Northern
                                                     : calculator::Hemisphere::Southern;
}

void TForm1::describeSeason()
{
    // The caption stays the season's name alone, as designed; its tip and description say
    // whose season it is.
    const QString whose = fromCore(calculator::hemisphereName(hemisphere()));
    m_components.LblSeason->setToolTip(QStringLiteral("Season of the due date, ") + whose);
    m_components.LblSeason->setAccessibleDescription(
        QStringLiteral("The season of the due date, in the %1.").arg(whose));
}

void TForm1::LoadRegisteredStyles()
{
    const QStringList names = styles::StyleManager::StyleNames();
    for (const QString& name : names) {
        // Skips styles the submenu already has, which is what makes a second run harmless.
        if (findThemeItem(name))
            continue;
        auto* item = new QAction(name, m_components.Theme1);
        item->setCheckable(true);
        m_themeGroup->addAction(item);
        m_components.Theme1->addAction(item);
        wireThemeItem(item);
    }
    // All marks are cleared first, then the current theme's is set. When ThemeName matches no
    // item, none is left checked.
    const QList<QAction*> items = m_components.Theme1->actions();
    for (QAction* item : items)
        item->setChecked(false);
    if (QAction* current = findThemeItem(ThemeName))
        current->setChecked(true);
}

void TForm1::ThemeChange(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return;
    const QString name = window::StripHotkey(item->text());
    // Applied before the name is kept: if this throws, ThemeName, the stored setting and the marks
    // stay with the former theme.
    styles::StyleManager::SetStyle(name);
    ThemeName = name;
    m_components.JvFormStorage1->WriteString(QStringLiteral("Theme"), ThemeName);
    // The marks are set from the chosen item, whatever the click itself did to them.
    const QList<QAction*> items = m_components.Theme1->actions();
    for (QAction* other : items)
        other->setChecked(other == item);
}

void TForm1::Clear(QObject*)
{
    // Empties the stored inputs first, which also disables the four menu actions that work from
    // them.
    setLastCalculation(std::nullopt);
    widgets::setCaption(m_components.LblDueDate, fromCore(calculator::kClearDueDate));
    widgets::setCaption(m_components.LblConceptionDate, fromCore(calculator::kClearConception));
    m_components.PnlZodiac->setText(fromCore(calculator::kClearSign));
    widgets::setCaption(m_components.LblFoetal, fromCore(calculator::kClearFoetal));
    widgets::setCaption(m_components.LblDue1, QString());
    widgets::setCaption(m_components.LblDue2, QString());
    widgets::setCaption(m_components.LblSeason, QString());
    // The spoken texts are blanked along with the captions, or a screen reader would still read
    // out the old results. LblDue2 is not in the list because CalcAge gives it no sentence; the
    // due window is spoken on LblDue1.
    for (QLabel* label :
         {m_components.LblDueDate, m_components.LblDue1, m_components.LblConceptionDate,
          m_components.LblFoetal, m_components.LblSeason, m_components.PnlZodiac})
        speak(label, QString());
}

void TForm1::CalcAge()
{
    // Everything the calculation depends on is gathered in this one value, so keeping it is enough
    // to work out the same results again later.
    calculator::AgeInputs inputs;
    inputs.firstDay = widgets::toDate(m_components.DateTimePickerBD->date());
    inputs.cycleDays = CycleDays;
    inputs.lutealDays = LutealDays;
    inputs.today = widgets::toDate(m_options.today());
    inputs.signsWanted = !m_components.PnlZodiac->isHidden(); // the strip's own setting
    inputs.hemisphere = hemisphere();
    const calculator::AgeResult result = calculator::CalcAge(inputs);

    const calculator::SpokenResults spoken = calculator::spokenResults(result);
    widgets::setCaption(m_components.LblDueDate, QString::fromStdString(result.dueDateText));
    speak(m_components.LblDueDate, fromCore(spoken.dueDate));
    // By now the due date's caption is written. The throw leaves the other labels as Clear set
    // them and m_lastCalculation empty, so there is nothing to copy, save or print.
    if (!result.dueDateInPickerRange())
        throw widgets::Error(QString::fromLatin1(kFailedToSetDate));
    setPickerDate(m_components.DateTimePickerRD, result.dueDate);
    widgets::setCaption(m_components.LblSeason, QString::fromStdString(result.seasonText));
    widgets::setCaption(m_components.LblDue1, QString::fromStdString(result.due1Text));
    widgets::setCaption(m_components.LblDue2, QString::fromStdString(result.due2Text));
    widgets::setCaption(m_components.LblConceptionDate,
                        QString::fromStdString(result.conceptionText));
    widgets::setCaption(m_components.LblFoetal, QString::fromStdString(result.foetalText));
    // Without a sign line the strip keeps the text Clear gave it.
    if (result.signLine)
        m_components.PnlZodiac->setText(QString::fromStdString(*result.signLine));
    speak(m_components.LblDue1, fromCore(spoken.dueWindow));
    speak(m_components.LblConceptionDate, fromCore(spoken.conception));
    speak(m_components.LblFoetal, fromCore(spoken.foetalAge));
    speak(m_components.LblSeason, fromCore(spoken.season));
    speak(m_components.PnlZodiac, fromCore(spoken.signs));
    // Last on purpose: a throw further up must not leave inputs behind that claim complete
    // results.
    setLastCalculation(inputs);
}

// The one place that changes m_lastCalculation, so the menu actions and the "fields changed" flag
// follow it. New or blank results start with nothing said about the fields.
void TForm1::setLastCalculation(std::optional<calculator::AgeInputs> inputs)
{
    m_lastCalculation = std::move(inputs);
    m_fieldsChangedSaid = false;
    // Nothing to show or take along while the results are blank.
    for (QAction* action : {m_components.Details1, m_components.CopyResults1,
                            m_components.SaveToCalendar1, m_components.Print1}) {
        // The components start out as null pointers, so this also works before the menus are
        // built.
        if (action)
            action->setEnabled(m_lastCalculation.has_value());
    }
}

void TForm1::DetailsClick(QObject*)
{
    if (!m_lastCalculation)
        return;
    dialogs::DetailsDialog::Actions actions;
    actions.copy = [](const report::Details& details) { dialogs::copyDetails(details); };
    // The dialog calls these actions after DetailsClick has returned, outside the handle() that
    // ran it, so each one that can fail brings its own. Capturing details by reference in the
    // print action is fine because handle() runs its function before returning.
    actions.save = [this](QWidget* parent) {
        handle([this, parent] {
            // The dialog holds the window, so the results and fields are still the ones it shows.
            if (m_lastCalculation)
                saveCalendar(parent, *m_lastCalculation);
        });
    };
    actions.print = [this](QWidget* parent, const report::Details& details) {
        handle([this, parent, &details] { printDetails(parent, details); });
    };
    auto* dialog = new dialogs::DetailsDialog(*m_lastCalculation, m_options.today(),
                                              std::move(actions), this, currentFields());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to this window only, and without a nested loop: the window waits, unchanged.
    dialog->open();
}

void TForm1::CopyResultsClick(QObject*)
{
    if (!m_lastCalculation)
        return;
    // Throws before anything is built, so the clipboard keeps its content and "Copied" is not
    // announced.
    refusePastTheCalendar(*m_lastCalculation);
    dialogs::copyDetails(report::makeDetails(*m_lastCalculation, widgets::toDate(m_options.today()),
                                             currentFields()));
    m_components.announcer->announce(QStringLiteral("Copied"));
}

void TForm1::SaveToCalendarClick(QObject*)
{
    if (m_lastCalculation)
        saveCalendar(this, *m_lastCalculation);
}

void TForm1::PrintClick(QObject*)
{
    if (!m_lastCalculation)
        return;
    refusePastTheCalendar(*m_lastCalculation);
    printDetails(this, report::makeDetails(*m_lastCalculation, widgets::toDate(m_options.today()),
                                           currentFields()));
}

void TForm1::refusePastTheCalendar(const calculator::AgeInputs& calculation) const
{
    // The window's own labels show such dates by design; nothing taken away does.
    if (calculator::pastTheCalendar(calculation))
        throw widgets::Error(fromCore(calculator::kPastTheCalendar));
}

// Refuses, asks for a name, writes, and then remembers the series. The parent is the window or the
// details dialog, and decides where the file dialog belongs and where the outcome is announced.
void TForm1::saveCalendar(QWidget* parent, const calculator::AgeInputs& calculation)
{
    refusePastTheCalendar(calculation);
    const QString suggested = dialogs::calendarFileName(calculation);
    const QString file = m_options.saveFileName ? m_options.saveFileName(parent, suggested)
                                                : dialogs::askCalendarFileName(parent, suggested);
    // Cancelled: no file is written and the remembered series stays as it was.
    if (file.isEmpty())
        return;
    const report::CalendarSeries series = report::seriesFor(m_calendarSeries, calculation.firstDay);
    dialogs::saveCalendarFile(file, calculation, series.id, m_options.now(),
                              report::warningsFor(calculation, currentFields()));
    // Kept only once the file is written; if saving throws, the former series stays.
    keepCalendarSeries(series);
    // Said where the user is: in the details, or in this window.
    const QString saved = QStringLiteral("Saved to ") + QDir::toNativeSeparators(file);
    if (auto* details = qobject_cast<dialogs::DetailsDialog*>(parent))
        details->announce(saved);
    else
        m_components.announcer->announce(saved);
}

void TForm1::keepCalendarSeries(const std::optional<report::CalendarSeries>& series)
{
    // Skips the settings when nothing changed, for example on a Reset before any file was saved,
    // where both sides are empty.
    if (series == m_calendarSeries)
        return;
    m_calendarSeries = series;
    // Empty items read back as no series.
    formstorage::FormStorage& storage = *m_components.JvFormStorage1;
    // Id and first day are written together, both filled or both empty, so the pair read at the
    // next start belongs together.
    storage.WriteString(kCalendarSeriesItem,
                        series ? QString::fromStdString(series->id) : QString());
    storage.WriteString(kCalendarSeriesDayItem,
                        series ? QString::fromStdString(report::seriesDayText(series->firstDay))
                               : QString());
}

void TForm1::printDetails(QWidget* parent, const report::Details& details)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Ovalith due date details"));
    // Set before the print setup, which is handed this same printer and so starts from 20 mm on
    // each side.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    const bool go = m_options.printSetup
                        ? m_options.printSetup(parent, printer)
                        : dialogs::askPrinter(parent, printer, [this](const QString& message) {
                              showError(message);
                          });
    if (!go)
        return;
    // The timeline is worked out from the stored inputs for the day the details were made for.
    // Without stored inputs the summary is printed without one.
    if (m_lastCalculation) {
        const report::Timeline timeline = report::makeTimeline(*m_lastCalculation, details.on);
        dialogs::printSummary(printer, details, &timeline);
    } else {
        dialogs::printSummary(printer, details);
    }
}

// The dialog is window-modal and changes nothing; on OK the first day goes into the window, the
// lengths go back to the reference ones the equivalent first day assumes, and the forward Go runs
// as a press of the button does.
void TForm1::StartFrom1Click(QObject*)
{
    const QList<dialogs::StartFromDialog*> openDialogs = findChildren<dialogs::StartFromDialog*>();
    for (dialogs::StartFromDialog* open : openDialogs) {
        // A dialog closed a moment ago may still be a child, as WA_DeleteOnClose deletes it later;
        // it is no longer visible and is passed over.
        if (open->isVisible()) {
            open->activateWindow();
            return;
        }
    }
    // Stays empty when the results are blank or their dates run past the calendar; the dialog then
    // gets no current due date.
    std::optional<calendar::Date> currentDueDate;
    if (const auto& shown = lastCalculation(); shown && !calculator::pastTheCalendar(*shown))
        currentDueDate =
            calculator::dueDateFor(shown->firstDay, shown->cycleDays, shown->lutealDays);
    auto* dialog =
        new dialogs::StartFromDialog(widgets::toDate(m_options.today()), currentDueDate, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // The dialog still exists here: accepted is emitted before its deferred deletion takes
        // place.
        const std::optional<calendar::Date> firstDay = dialog->result().firstDay;
        if (!firstDay)
            return;
        m_components.DateTimePickerBD->setDateQuietly(widgets::toQDate(*firstDay));
        m_components.CycleLength->setText(QString::number(calculator::kDefaultCycleDays));
        m_components.LutealPhase->setText(QString::number(calculator::kDefaultLutealDays));
        // Comes last because the Go reads the three fields filled above. Clicking the button,
        // instead of calling From, takes the same wired path as a user's press, error box
        // included.
        m_components.Calculate->click();
    });
    dialog->open();
}
