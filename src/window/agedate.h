// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Ovalith's one window (unit AgeDate), and a map of the program.
//
//   TForm1                    this window: builds every control of the design under its design
//                             name (held in components(), read-only to others), owns them for
//                             the whole run, and holds the private handlers, each wired in
//                             wireEvents. Handlers only read controls, call the core and write
//                             its texts back.
//   calculator:: (src/calculator) the arithmetic, no Qt: CalcAge turns the first day,
//                             CycleDays, LutealDays and today into every result text, in display
//                             order; firstDayFor is the backward rule; workOutDating the start
//                             from a scan or transfer. calendar:: (src/calendar) the day type;
//                             signs:: (src/signs) the star sign and Chinese year.
//   report:: (src/report)     the details, the copied text and the calendar file, built from a
//                             calculation's inputs, no Qt.
//   widgets:: (src/widgets)   BitBtn, UpDown, DatePicker, ImageBox, ResultLabel, ImageList,
//                             AccessKeys: stand-ins for the design's glyph buttons, spin buttons,
//                             date pickers, toggle image, result labels and image list; the
//                             fonts and icons; the error, integer and date conversions.
//   dialogs:: (src/dialogs)   DetailsDialog, StartFromDialog and the take-away (clipboard,
//                             calendar file, print). They get what they show through their
//                             constructor and hand back what they produce; the window applies it.
//   formstorage::FormStorage  (src/formstorage, over src/settings' file) the settings file: read
//                             while the window is built, restore() at the first show, save() on
//                             close, written when the window dies.
//   styles::StyleManager      (src/styles) the looks behind the Theme submenu.
//   window::platform          keep-above without recreating the native window; window's own
//                             conversions: StrToInt, StripHotkey, the clock's format.
//
// Data flow: Go -> From/Backward (edit texts -> CycleDays/LutealDays by StrToInt) -> Clear ->
// CalcAge (pickers, parameters, today -> AgeResult -> captions and DateTimePickerRD, applied in
// order, stopping where the picker refuses the due date) -> Image1Click opens PnlInfo. The
// inputs of the results on show (lastCalculation) go to the Details dialog, Copy Results, Save
// to Calendar and Print, which build their texts through report::, with what the fields hold
// now; calculator/inputchecks.h judges whether the dates lie within the calendar, whether the
// lengths are usual and whether the fields still match, and words each. Start From hands its first
// day back; the window puts it in and runs Go.
// Showing or hiding a strip re-stacks the strips and resizes the window at once (layoutStrips).
// Each Go, Reset and panel toggle ends by announcing its outcome (calculator/announcement.h)
// through widgets::Announcer, focus staying where it was.
// Every handler runs through handle(): an exception ends it, keeps what it did, and shows the
// error box.

#include "calculator/calcage.h"
#include "calculator/inputchecks.h"
#include "report/icalendar.h"
#include "window/localclock.h"

#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QTimer;

namespace formstorage {
class FormStorage;
}

namespace report {
struct Details;
}

namespace widgets {
class BitBtn;
class DatePicker;
class ImageBox;
class ImageList;
class Announcer;
class UpDown;
} // namespace widgets

// What the window takes from its surroundings; tests replace any of it.
struct FormOptions
{
    // Today's local calendar date (not system_clock's, which is the UTC date).
    std::function<QDate()> today = [] { return window::localNow().date(); };
    std::function<QDateTime()> now = [] { return window::localNow(); };
    // Empty: formstorage::FormStorage::defaultSettingsFile().
    QString settingsFile;
    // The program's own folder; empty: the executable's. A settings file in it makes this a
    // portable copy, whose file dialog then remembers nothing in the user's folders.
    QString programFolder;
    // Shows the error box; empty: a critical QMessageBox with one OK button.
    std::function<void(const QString& title, const QString& text)> errorBox;
    // Asks where to save the calendar file; an empty name cancels. Empty: a file dialog.
    std::function<QString(QWidget* parent, const QString& suggestedName)> saveFileName;
    // Sets up the printer for Print; false cancels. Empty: the print dialog.
    std::function<bool(QWidget* parent, QPrinter& printer)> printSetup;
};

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(FormOptions options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's components under their design names. Only the window changes them; tests
    // and renderers read them, and drive them as a user would.
    struct Components
    {
        QTimer* Timer1 = nullptr;
        QMenuBar* MainMenu1 = nullptr;
        QMenu* StopWatch1 = nullptr;
        QMenu* Options1 = nullptr;
        QAction* AlwaysOnTop = nullptr;
        QAction* N1 = nullptr;
        QAction* Exit1 = nullptr;
        QFrame* Bevel2 = nullptr;
        QFrame* Bevel1 = nullptr;
        QLabel* Label3 = nullptr;
        widgets::DatePicker* DateTimePickerBD = nullptr;
        widgets::BitBtn* Calculate = nullptr;
        QLabel* DateTime = nullptr;
        QLabel* PnlZodiac = nullptr;
        QAction* ViewZodiac = nullptr;
        QLabel* LblDueDate = nullptr;
        widgets::UpDown* UpDown1 = nullptr;
        widgets::UpDown* UpDown2 = nullptr;
        QLineEdit* CycleLength = nullptr;
        QLineEdit* LutealPhase = nullptr;
        QAction* Reset1 = nullptr;
        QAction* Details1 = nullptr;        // the details of the results on show,
        QAction* CopyResults1 = nullptr;    // and three ways to take them along;
        QAction* SaveToCalendar1 = nullptr; // enabled only while there are results
        QAction* Print1 = nullptr;
        widgets::DatePicker* DateTimePickerRD = nullptr;
        widgets::BitBtn* BtnBack = nullptr;
        QGroupBox* GroupBox1 = nullptr;
        QLabel* Label5 = nullptr;
        QLabel* Label4 = nullptr;
        QFrame* PnlInfo = nullptr;
        QLabel* LblFoetal = nullptr;
        QLabel* LblConceptionDate = nullptr;
        QLabel* LblDue1 = nullptr;
        QLabel* LblDue2 = nullptr;
        QLabel* LblSeason = nullptr;
        widgets::ImageBox* Image1 = nullptr;
        widgets::ImageList* ImageList1 = nullptr;
        QLabel* pnlBottom = nullptr;
        QAction* N2 = nullptr;
        std::unique_ptr<formstorage::FormStorage> JvFormStorage1;
        QMenu* Theme1 = nullptr;
        QAction* StartFrom1 = nullptr; // "Start From Scan or Transfer..." (dialogs/startfrom.h)
        // Options: count seasons by the northern hemisphere; off (southern) as designed.
        QAction* NorthernSeasons = nullptr;
        // Speaks each outcome to a screen reader (results, reset, the panel); draws nothing.
        widgets::Announcer* announcer = nullptr;
    };
    const Components& components() const { return m_components; }

    std::int32_t cycleDays() const { return CycleDays; }
    std::int32_t lutealDays() const { return LutealDays; }
    const QString& themeName() const { return ThemeName; }
    // True exactly while PnlInfo is open.
    bool InfoShown() const;

    // Fills the Theme submenu from the registered styles and checks the current one; FormShow
    // runs it, and a second run adds only styles registered since.
    void LoadRegisteredStyles();

    // What the results on show were worked out from; empty while they are cleared or when the
    // last calculation stopped at an error.
    const std::optional<calculator::AgeInputs>& lastCalculation() const
    {
        return m_lastCalculation;
    }

    // The pregnancy the calendar files saved belong to; empty before the first save and after
    // Reset.
    const std::optional<report::CalendarSeries>& calendarSeries() const { return m_calendarSeries; }

    // The width of the client area, the part of the window below the menu bar.
    static constexpr int kClientWidth = 283;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handlers. They throw on failure; wireEvents runs them through handle().
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormClose(QObject* sender);
    void Timer1Timer(QObject* sender);
    void From(QObject* sender);
    void Backward(QObject* sender);
    void ClearEd(QObject* sender);
    void Image1Click(QObject* sender);
    void Reset1Click(QObject* sender);
    void BtnExitClick(QObject* sender);
    void AlwaysOnTopClick(QObject* sender);
    void AlwaysOnTopCheck();
    void ViewZodiacClick(QObject* sender);
    void NorthernSeasonsClick(QObject* sender);
    void ThemeChange(QObject* sender);
    void StartFrom1Click(QObject* sender);
    void DetailsClick(QObject* sender);
    void CopyResultsClick(QObject* sender);
    void SaveToCalendarClick(QObject* sender);
    void PrintClick(QObject* sender);

    // Results back to their bare labels, and the calculation.
    void Clear(QObject* sender = nullptr);
    void CalcAge();

    // State the handlers share.
    std::int32_t CycleDays = calculator::kDefaultCycleDays;
    std::int32_t LutealDays = calculator::kDefaultLutealDays;
    QString ThemeName;

    void createComponents();
    void createMenus();
    void setLastCalculation(std::optional<calculator::AgeInputs> inputs);
    void saveCalendar(QWidget* parent, const calculator::AgeInputs& calculation);
    void printDetails(QWidget* parent, const report::Details& details);
    void describeControls();
    void wireEvents();
    void wireThemeItem(QAction* item);
    void layoutStrips();
    void handle(const std::function<void()>& handler);
    void announceResults();
    // What the first-day field and the two lengths hold now.
    calculator::FieldValues currentFields() const;
    // Tells a screen reader once when the fields stop matching the results on show.
    void checkFieldsMatch();
    // Throws the sentence for the error box when the calculation's dates are past the calendar.
    void refusePastTheCalendar(const calculator::AgeInputs& calculation) const;
    void showError(const QString& message);
    void setImage(int index);
    QAction* findThemeItem(const QString& name) const;
    calculator::Hemisphere hemisphere() const;
    void describeSeason();

    FormOptions m_options;
    Components m_components;
    QWidget* m_client = nullptr;
    QActionGroup* m_themeGroup = nullptr;
    bool m_shown = false;
    std::optional<calculator::AgeInputs> m_lastCalculation;
    bool m_fieldsChangedSaid = false; // since the fields last matched the results on show
    // The pregnancy the saved calendar events belong to (report::seriesFor), kept in the
    // settings file; Reset forgets it.
    std::optional<report::CalendarSeries> m_calendarSeries;
    void keepCalendarSeries(const std::optional<report::CalendarSeries>& series);
};
