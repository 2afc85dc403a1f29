// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/agedate.h"

#include "formstorage/formstorage.h"
#include "styles/messagebox.h"
#include "styles/stylemanager.h"
#include "window/accesskeys.h"
#include "window/controls.h"
#include "window/conversions.h"
#include "window/platform.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <string_view>

// The window's handlers and the events that run them; the window is built in
// agedatecomponents.cpp.

namespace {

constexpr auto kFailedToSetDate = "Failed to set calendar date or time";

QString fromCore(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's own setting of a picker's date, which the picker refuses outside its range.
void setPickerDate(window::DatePicker* picker, calendar::Date date)
{
    if (!calculator::inPickerRange(date))
        throw window::Error(QString::fromLatin1(kFailedToSetDate));
    picker->setDateQuietly(window::toQDate(date));
}

} // namespace

void TForm1::setVisible(bool visible)
{
    if (visible && !m_shown) {
        // The first show: the storage restores, then FormShow, then the window appears.
        m_shown = true;
        handle([this] { JvFormStorage1->restore(); });
        handle([this] { FormShow(this); });
        if (!focusWidget())
            Calculate->setFocus();
    }
    QMainWindow::setVisible(visible);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    handle([this] { JvFormStorage1->save(); });
    handle([this] { FormClose(this); });
    QMainWindow::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == PnlInfo || watched == PnlZodiac) &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layoutStrips();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::layoutStrips()
{
    // Top to bottom in this order, each below the last visible one; a hidden strip takes no room.
    int top = 0;
    for (QWidget* strip : {static_cast<QWidget*>(DateTime), static_cast<QWidget*>(Bevel2),
                           static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(PnlInfo),
                           static_cast<QWidget*>(PnlZodiac), static_cast<QWidget*>(pnlBottom)}) {
        if (strip->isHidden())
            continue;
        strip->move(0, top);
        top += strip->height();
    }
    m_client->setFixedSize(kClientWidth, top);
    // The window takes its new height now; resizing keeps its top edge where it is.
    layout()->activate();
}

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

void TForm1::setImage(int index)
{
    Image1->setIcon(ImageList1->GetIcon(index));
    Image1->setExpanded(index == 1);
}

QAction* TForm1::findThemeItem(const QString& name) const
{
    const QString wanted = window::StripHotkey(name);
    const QList<QAction*> items = Theme1->actions();
    for (QAction* item : items) {
        if (window::StripHotkey(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void TForm1::FormCreate(QObject*)
{
    setWindowTitle(QStringLiteral("Ovalith - Tamsel Software"));
    ThemeName = JvFormStorage1->ReadString(QStringLiteral("Theme"), QStringLiteral("Light Green"));

    const auto active = styles::StyleManager::ActiveStyle();
    if (!active.Enabled)
        return;
    if (active.Name.compare(ThemeName, Qt::CaseInsensitive) == 0)
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), true);
    else
        styles::StyleManager::TrySetStyle(ThemeName, true);
}

void TForm1::FormShow(QObject*)
{
    LoadRegisteredStyles();
    setPickerDate(DateTimePickerBD, window::toDate(m_options.today()));
    setImage(0);
    PnlZodiac->setVisible(ViewZodiac->isChecked());
    AlwaysOnTopCheck();
    Clear();
    CalcAge();
}

void TForm1::FormClose(QObject*)
{
    const QString file = JvFormStorage1->FFullFileName();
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
    DateTime->setText(QStringLiteral("Date: ") + dateText + QStringLiteral("          Time: ") +
                      timeText);
}

void TForm1::From(QObject*)
{
    CycleDays = window::StrToInt(CycleLength->text());
    LutealDays = window::StrToInt(LutealPhase->text());
    Clear();
    CalcAge();
    Image1Click(Calculate);
}

void TForm1::Backward(QObject*)
{
    CycleDays = window::StrToInt(CycleLength->text());
    LutealDays = window::StrToInt(LutealPhase->text());
    setPickerDate(
        DateTimePickerBD,
        calculator::firstDayFor(window::toDate(DateTimePickerRD->date()), CycleDays, LutealDays));
    Clear();
    CalcAge();
    // The forward button here too: a Go always leaves the panel open.
    Image1Click(Calculate);
}

void TForm1::ClearEd(QObject*)
{
    BtnBack->setEnabled(true);
    Clear();
}

void TForm1::Image1Click(QObject* sender)
{
    // Any Go button closes the panel first, so that the toggle below always opens it.
    if (qobject_cast<window::BitBtn*>(sender))
        InfoShown = false;
    if (InfoShown) {
        PnlInfo->hide();
        setImage(0);
        InfoShown = false;
    } else {
        PnlInfo->show();
        setImage(1);
        InfoShown = true;
    }
}

void TForm1::Reset1Click(QObject*)
{
    setPickerDate(DateTimePickerBD, window::toDate(m_options.today()));
    CycleLength->setText(QString::number(calculator::kDefaultCycleDays));
    LutealPhase->setText(QString::number(calculator::kDefaultLutealDays));
    BtnBack->setEnabled(false);
    PnlInfo->hide();
    setImage(0);
    InfoShown = false;
    Clear();
}

void TForm1::BtnExitClick(QObject*)
{
    close();
}

void TForm1::AlwaysOnTopClick(QObject*)
{
    AlwaysOnTop->setChecked(!AlwaysOnTop->isChecked());
    AlwaysOnTopCheck();
}

void TForm1::AlwaysOnTopCheck()
{
    window::platform::setKeepAbove(this, AlwaysOnTop->isChecked());
}

void TForm1::ViewZodiacClick(QObject*)
{
    // The item has flipped its own mark already. Nothing is recalculated.
    PnlZodiac->setVisible(ViewZodiac->isChecked());
}

void TForm1::LoadRegisteredStyles()
{
    const QStringList names = styles::StyleManager::StyleNames();
    for (const QString& name : names) {
        if (findThemeItem(name))
            continue;
        auto* item = new QAction(name, Theme1);
        item->setCheckable(true);
        m_themeGroup->addAction(item);
        Theme1->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, item] { handle([&] { ThemeChange(item); }); });
    }
    const QList<QAction*> items = Theme1->actions();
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
    styles::StyleManager::SetStyle(name);
    ThemeName = name;
    JvFormStorage1->WriteString(QStringLiteral("Theme"), ThemeName);
    const QList<QAction*> items = Theme1->actions();
    for (QAction* other : items)
        other->setChecked(other == item);
}

void TForm1::Clear(QObject*)
{
    setLastCalculation(std::nullopt);
    window::setCaption(LblDueDate, fromCore(calculator::kClearDueDate));
    window::setCaption(LblConceptionDate, fromCore(calculator::kClearConception));
    PnlZodiac->setText(fromCore(calculator::kClearSign));
    window::setCaption(LblFoetal, fromCore(calculator::kClearFoetal));
    window::setCaption(LblDue1, QString());
    window::setCaption(LblDue2, QString());
    window::setCaption(LblSeason, QString());
}

void TForm1::CalcAge()
{
    calculator::AgeInputs inputs;
    inputs.firstDay = window::toDate(DateTimePickerBD->date());
    inputs.cycleDays = CycleDays;
    inputs.lutealDays = LutealDays;
    inputs.today = window::toDate(m_options.today());
    inputs.signsWanted = !PnlZodiac->isHidden(); // the strip's own setting
    const calculator::AgeResult result = calculator::CalcAge(inputs);

    window::setCaption(LblDueDate, QString::fromStdString(result.dueDateText));
    if (!result.dueDateInPickerRange())
        throw window::Error(QString::fromLatin1(kFailedToSetDate));
    setPickerDate(DateTimePickerRD, result.dueDate);
    window::setCaption(LblSeason, QString::fromStdString(result.seasonText));
    window::setCaption(LblDue1, QString::fromStdString(result.due1Text));
    window::setCaption(LblDue2, QString::fromStdString(result.due2Text));
    window::setCaption(LblConceptionDate, QString::fromStdString(result.conceptionText));
    window::setCaption(LblFoetal, QString::fromStdString(result.foetalText));
    if (result.signLine)
        PnlZodiac->setText(QString::fromStdString(*result.signLine));
    setLastCalculation(inputs);
}
