// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/agedate.h"

#include "formstorage/formstorage.h"
#include "styles/stylemanager.h"
#include "widgets/accesskeys.h"
#include "widgets/announcer.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"
#include "widgets/lengthlimit.h"
#include "widgets/readablecolours.h"
#include "widgets/screenfit.h"
#include "window/conversions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <cstdint>

// The window's construction: its components under their design names, the menus, what screen
// readers say, and the wiring of every event to its handler (agedate.cpp).

namespace {

const QColor kGray(128, 128, 128);
const QColor kOlive(128, 128, 0);

// The spin buttons' ranges; the edits themselves take any integer.
struct SpinRange
{
    int minimum;
    int maximum;
};
constexpr SpinRange kCycleSpin{22, 45};
constexpr SpinRange kLutealSpin{9, 16};
// QLineEdit's own default limit, kept for the lengths, which have none of their own.
constexpr int kLengthsMaxLength = 32767;

QByteArray spinDescription(std::int32_t usual, SpinRange spin)
{
    return QStringLiteral(
               "Optional, in days, usually %1. The Up and Down arrow keys step it from %2 to %3.")
        .arg(usual)
        .arg(spin.minimum)
        .arg(spin.maximum)
        .toUtf8();
}

// Lends the application a font while the window builds its controls. QGuiApplication's setter,
// not QApplication's: that one also drops the fonts a desktop theme gives menus, tips and boxes.
class ApplicationFontOverride
{
public:
    explicit ApplicationFontOverride(const QFont& font) : m_saved(QGuiApplication::font())
    {
        QGuiApplication::setFont(font);
    }
    // Widgets hear of the change from here: Qt tells them only once its event loop runs, and
    // the window's is yet to start.
    ~ApplicationFontOverride()
    {
        QGuiApplication::setFont(m_saved);
        QEvent change(QEvent::ApplicationFontChange);
        for (QWidget* widget : QApplication::allWidgets())
            QCoreApplication::sendEvent(widget, &change);
    }
    ApplicationFontOverride(const ApplicationFontOverride&) = delete;
    ApplicationFontOverride& operator=(const ApplicationFontOverride&) = delete;

private:
    QFont m_saved;
};

// A control under its design name, with the window font as its own from the start: a style
// sheet stops fonts from passing to children, and remembers the font a control had when the
// sheet first polished it.
template <class Control, class... Args>
Control* newControl(QWidget* parent, const char* name, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(widgets::windowFont());
    return control;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

template <class Label = QLabel, class... Args>
Label* newLabel(QWidget* parent, const char* name, const QString& text, QPoint topLeft,
                Args&&... args)
{
    auto* label = newControl<Label>(parent, name, std::forward<Args>(args)...);
    label->setTextFormat(Qt::PlainText);
    label->move(topLeft);
    widgets::setCaption(label, text);
    return label;
}

// A full-width strip with a one-pixel bevel and its caption centred both ways.
template <class Label = QLabel, class... Args>
Label* newStrip(QWidget* parent, const char* name, const QString& text, int top, int height,
                QFrame::Shadow bevel, Args&&... args)
{
    auto* strip = newControl<Label>(parent, name, std::forward<Args>(args)...);
    strip->setText(text);
    strip->setTextFormat(Qt::PlainText);
    strip->setGeometry(0, top, TForm1::kClientWidth, height);
    strip->setFrameStyle(QFrame::Panel | bevel);
    strip->setLineWidth(1);
    strip->setAlignment(Qt::AlignCenter);
    return strip;
}

QFrame* newBevel(QWidget* parent, const char* name, QRect geometry)
{
    auto* bevel = newControl<QFrame>(parent, name);
    bevel->setGeometry(geometry);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setLineWidth(1);
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return bevel;
}

// A date picker limited to the pickers' range, holding today's date as it starts.
widgets::DatePicker* newPicker(QWidget* parent, const char* name, QRect geometry, QDate today,
                               const QString& tip)
{
    auto* picker = newControl<widgets::DatePicker>(parent, name);
    picker->setGeometry(geometry);
    picker->setDateRange(widgets::toQDate(calculator::kPickerMin),
                         widgets::toQDate(calculator::kPickerMax));
    picker->setDateQuietly(today);
    picker->setToolTip(tip);
    return picker;
}

} // namespace

TForm1::TForm1(FormOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    const FormOptions defaults;
    if (!m_options.today)
        m_options.today = defaults.today;
    if (!m_options.now)
        m_options.now = defaults.now;
    if (m_options.settingsFile.isEmpty())
        m_options.settingsFile = formstorage::FormStorage::defaultSettingsFile();
    if (m_options.programFolder.isEmpty())
        m_options.programFolder = QCoreApplication::applicationDirPath();
    // A portable copy leaves the user's folders as it found them.
    if (formstorage::keepsSettingsBesideProgram(m_options.settingsFile, m_options.programFolder))
        formstorage::keepQtDialogStateInMemory();

    styles::StyleManager::prepareApplicationStyle();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ovalith"));
    // A fixed frame with a system menu and a minimise button; the maximise hint is cleared
    // too, as a fixed size alone still lets some window managers offer it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(widgets::windowFont());
    // Left to right whatever the application's language: the layout is fixed.
    setLayoutDirection(Qt::LeftToRight);
    setContextMenuPolicy(Qt::PreventContextMenu);

    {
        // A line edit lays out its empty text in the application's font before it takes the
        // one it is given. With the window's font standing in meanwhile, no face that nothing
        // shows is loaded before the first frame; menus, tips and boxes keep the system's.
        const ApplicationFontOverride windowFontWhileBuilding(widgets::windowFont());
        createComponents();
        createMenus();
    }
    describeControls();
    // The same for the menu bar and the parts inside the controls.
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!control->isWindow() && !control->testAttribute(Qt::WA_SetFont))
            control->setFont(widgets::windowFont());
    }
    wireEvents();
    layoutStrips();
    m_components.announcer = new widgets::Announcer(this);

    // The storage needs every component, and FormCreate needs the storage.
    m_components.JvFormStorage1 =
        std::make_unique<formstorage::FormStorage>(this, m_options.settingsFile);
    m_components.JvFormStorage1->addStoredProp(QStringLiteral("ViewZodiac.Checked"),
                                               m_components.ViewZodiac);
    m_components.JvFormStorage1->addStoredProp(QStringLiteral("AlwaysOnTop.Checked"),
                                               m_components.AlwaysOnTop);

    handle([this] { FormCreate(this); });
}

// The storage goes first, while the window and its menu items still exist: it saves if no
// close came, then writes the file.
TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    m_client = newControl<QWidget>(this, "clientArea");
    widgets::setCentralWithinScreen(this, m_client);
    // The window is exactly the menu bar above the client area and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Created in the design's order, which is also the stacking order: later ones lie above.
    m_components.Bevel2 = newBevel(m_client, "Bevel2", QRect(0, 17, kClientWidth, 120));
    m_components.Bevel1 = newBevel(m_client, "Bevel1", QRect(0, 137, kClientWidth, 56));

    m_components.Label3 = newLabel(
        m_client, "Label3", QStringLiteral("First Day of Last Menstrual Period:"), QPoint(8, 24));
    m_components.Label3->setToolTip(QStringLiteral("First day of bleeding"));

    m_components.LblDueDate =
        newLabel<widgets::ResultLabel>(m_client, "LblDueDate", QStringLiteral("Due Date:"),
                                       QPoint(11, 144), QStringLiteral("Due date"));
    QFont dueDateFont = font();
    dueDateFont.setPixelSize(13);
    dueDateFont.setBold(true);
    m_components.LblDueDate->setFont(dueDateFont);
    m_components.LblDueDate->adjustSize();

    m_components.ImageList1 =
        new widgets::ImageList({widgets::svgIcon(QStringLiteral(":/images/arrow-down.svg")),
                                widgets::svgIcon(QStringLiteral(":/images/arrow-up.svg"))},
                               QSize(16, 16), this);
    m_components.ImageList1->setObjectName(QStringLiteral("ImageList1"));

    m_components.Image1 =
        newControl<widgets::ImageBox>(m_client, "Image1", m_components.ImageList1->imageSize());
    m_components.Image1->setGeometry(8, 168, 25, 25);
    m_components.Image1->setToolTip(QStringLiteral("View Additional Information"));

    m_components.GroupBox1 =
        newControl<QGroupBox>(m_client, "GroupBox1", QStringLiteral("Optional Parameters (Days)"));
    m_components.GroupBox1->setGeometry(8, 64, 201, 65);
    m_components.GroupBox1->setFocusPolicy(Qt::NoFocus);
    // Black as designed, unless a dark or high-contrast palette would hide it.
    widgets::setReadableTextColour(m_components.GroupBox1, Qt::black);
    m_components.Label5 = newLabel(m_components.GroupBox1, "Label5",
                                   QStringLiteral("Average Length Of Cycles:"), QPoint(6, 19));
    setTextColor(m_components.Label5, kGray);
    m_components.Label4 = newLabel(m_components.GroupBox1, "Label4",
                                   QStringLiteral("Average Luteal Phase Length:"), QPoint(6, 42));
    setTextColor(m_components.Label4, kGray);

    m_components.DateTime =
        newStrip(m_client, "DateTime", QStringLiteral("Date / Time"), 0, 17, QFrame::Sunken);
    setTextColor(m_components.DateTime, kGray);
    m_components.DateTime->setToolTip(QStringLiteral("Current Date and Time"));

    const QDate today = m_options.today();
    m_components.DateTimePickerBD = newPicker(m_client, "DateTimePickerBD", QRect(8, 40, 201, 21),
                                              today, QStringLiteral("Enter the Start Date"));

    const QIcon goGlyph = widgets::svgIcon(QStringLiteral(":/images/ignore.svg"),
                                           QStringLiteral(":/images/ignore-disabled.svg"));
    m_components.Calculate =
        newControl<widgets::BitBtn>(m_client, "Calculate", goGlyph, QStringLiteral("&Go"));
    m_components.Calculate->setGeometry(216, 80, 57, 49);
    m_components.Calculate->setDefault(true);
    m_components.Calculate->setToolTip(QStringLiteral("Calculate the Due Date"));

    m_components.PnlZodiac =
        newStrip<widgets::ResultLabel>(m_client, "PnlZodiac", QStringLiteral("StarSign:"), 291, 16,
                                       QFrame::Sunken, QStringLiteral("Signs"));
    setTextColor(m_components.PnlZodiac, kOlive);

    m_components.CycleLength = newControl<QLineEdit>(
        m_client, "CycleLength", QString::number(calculator::kDefaultCycleDays));
    m_components.CycleLength->setGeometry(162, 80, 25, 21);
    m_components.LutealPhase = newControl<QLineEdit>(
        m_client, "LutealPhase", QString::number(calculator::kDefaultLutealDays));
    m_components.LutealPhase->setGeometry(162, 104, 25, 21);
    // The lengths keep the limit every line edit has; what would pass it is refused whole
    // instead of being cut.
    for (QLineEdit* edit : {m_components.CycleLength, m_components.LutealPhase})
        new widgets::LengthLimit(edit, kLengthsMaxLength);

    m_components.UpDown1 = newControl<widgets::UpDown>(
        m_client, "UpDown1", m_components.CycleLength, kCycleSpin.minimum, kCycleSpin.maximum,
        calculator::kDefaultCycleDays);
    m_components.UpDown1->setGeometry(187, 80, 16, 21);
    m_components.UpDown2 = newControl<widgets::UpDown>(
        m_client, "UpDown2", m_components.LutealPhase, kLutealSpin.minimum, kLutealSpin.maximum,
        calculator::kDefaultLutealDays);
    m_components.UpDown2->setGeometry(187, 104, 16, 21);

    m_components.DateTimePickerRD = newPicker(m_client, "DateTimePickerRD", QRect(32, 165, 185, 21),
                                              today, QStringLiteral("Enter the Due Date"));

    m_components.BtnBack =
        newControl<widgets::BitBtn>(m_client, "BtnBack", goGlyph, QStringLiteral("&Go"));
    m_components.BtnBack->setGeometry(224, 162, 49, 25);
    // Both Go buttons show the access letter G, but Alt+G belongs to Calculate: with two
    // holders Qt would only move the focus between them.
    m_components.BtnBack->setShortcut(QKeySequence());
    m_components.BtnBack->setEnabled(false);
    m_components.BtnBack->setToolTip(QStringLiteral("Calculate From Due Date"));

    m_components.PnlInfo = newControl<QFrame>(m_client, "PnlInfo");
    m_components.PnlInfo->setGeometry(0, 193, kClientWidth, 98);
    m_components.PnlInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_components.PnlInfo->setLineWidth(1);
    m_components.PnlInfo->hide();
    m_components.LblFoetal = newLabel<widgets::ResultLabel>(
        m_components.PnlInfo, "LblFoetal", QStringLiteral("Foetal Age:"), QPoint(16, 72),
        QStringLiteral("Foetal age"));
    m_components.LblConceptionDate = newLabel<widgets::ResultLabel>(
        m_components.PnlInfo, "LblConceptionDate", QStringLiteral("Conception Date:"),
        QPoint(16, 48), QStringLiteral("Conception date"));
    auto* due1 =
        newLabel<widgets::ResultLabel>(m_components.PnlInfo, "LblDue1", QStringLiteral("LblDue1"),
                                       QPoint(16, 8), QStringLiteral("Due window"));
    m_components.LblDue1 = due1;
    setTextColor(m_components.LblDue1, kGray);
    auto* due2 =
        newLabel<widgets::ResultLabel>(m_components.PnlInfo, "LblDue2", QStringLiteral("LblDue2"),
                                       QPoint(112, 24), QStringLiteral("Due window"));
    m_components.LblDue2 = due2;
    setTextColor(m_components.LblDue2, kGray);
    due1->setContinuation(due2); // one sentence over two lines
    m_components.LblSeason = newLabel<widgets::ResultLabel>(
        m_components.PnlInfo, "LblSeason", QStringLiteral("LblSeason"), QPoint(224, 80),
        QStringLiteral("Season"));
    // Screen readers walk the panel top to bottom; the labels do not overlap, so their
    // stacking does not show.
    for (QLabel* label :
         {m_components.LblDue1, m_components.LblDue2, m_components.LblConceptionDate,
          m_components.LblFoetal, m_components.LblSeason})
        label->raise();

    m_components.pnlBottom =
        newStrip(m_client, "pnlBottom", QStringLiteral("Tamsel Software  -  Ovalith 1.0"), 307, 20,
                 QFrame::Raised);
    QFont bottomFont = font();
    bottomFont.setBold(true);
    bottomFont.setItalic(true);
    m_components.pnlBottom->setFont(bottomFont);
    QPalette bottomPalette = m_components.pnlBottom->palette();
    bottomPalette.setColor(QPalette::Window, kGray);
    bottomPalette.setColor(QPalette::WindowText, Qt::white);
    m_components.pnlBottom->setPalette(bottomPalette);
    m_components.pnlBottom->setAutoFillBackground(true);

    // The clock starts with the window; its first tick comes a second later.
    m_components.Timer1 = new QTimer(this);
    m_components.Timer1->setObjectName(QStringLiteral("Timer1"));
    m_components.Timer1->setInterval(1000);
    m_components.Timer1->start();

    setTabOrder(m_components.Calculate, m_components.DateTimePickerBD);
    setTabOrder(m_components.DateTimePickerBD, m_components.CycleLength);
    setTabOrder(m_components.CycleLength, m_components.LutealPhase);
    setTabOrder(m_components.LutealPhase, m_components.DateTimePickerRD);
    setTabOrder(m_components.DateTimePickerRD, m_components.BtnBack);

    // Shown and hidden strips re-stack at once.
    m_components.PnlInfo->installEventFilter(this);
    m_components.PnlZodiac->installEventFilter(this);
}

void TForm1::createMenus()
{
    m_components.MainMenu1 = menuBar();
    m_components.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    m_components.StopWatch1 = m_components.MainMenu1->addMenu(QStringLiteral("&Menu"));
    m_components.StopWatch1->setObjectName(QStringLiteral("StopWatch1"));
    m_components.Reset1 = m_components.StopWatch1->addAction(QStringLiteral("&Reset"));
    m_components.Reset1->setObjectName(QStringLiteral("Reset1"));
    m_components.Reset1->setShortcut(QKeySequence(Qt::Key_F1));
    const auto item = [this](const char* name, const char* caption, QKeySequence key) {
        auto* action = m_components.StopWatch1->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    m_components.Details1 = item("Details1", "Details...", QKeySequence(Qt::CTRL | Qt::Key_D));
    m_components.StartFrom1 =
        item("StartFrom1", "Start From Scan or Transfer...", QKeySequence(Qt::CTRL | Qt::Key_T));
    m_components.CopyResults1 =
        item("CopyResults1", "Copy Results", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_components.SaveToCalendar1 = item("SaveToCalendar1", "Save to Calendar...", QKeySequence());
    m_components.Print1 = item("Print1", "Print...", QKeySequence());
    // Nothing to show or take along until there are results.
    setLastCalculation(std::nullopt);
    m_components.N1 = m_components.StopWatch1->addSeparator();
    m_components.N1->setObjectName(QStringLiteral("N1"));
    m_components.Exit1 = m_components.StopWatch1->addAction(QStringLiteral("E&xit"));
    m_components.Exit1->setObjectName(QStringLiteral("Exit1"));
    m_components.Exit1->setShortcut(QKeySequence(Qt::Key_F4));

    m_components.Options1 = m_components.MainMenu1->addMenu(QStringLiteral("&Options"));
    m_components.Options1->setObjectName(QStringLiteral("Options1"));
    m_components.AlwaysOnTop = m_components.Options1->addAction(QStringLiteral("&Always On Top"));
    m_components.AlwaysOnTop->setObjectName(QStringLiteral("AlwaysOnTop"));
    m_components.AlwaysOnTop->setCheckable(true);
    m_components.AlwaysOnTop->setChecked(true);
    m_components.ViewZodiac =
        m_components.Options1->addAction(QStringLiteral("View &Zodiac Information"));
    m_components.ViewZodiac->setObjectName(QStringLiteral("ViewZodiac"));
    m_components.ViewZodiac->setCheckable(true);
    m_components.ViewZodiac->setChecked(true);
    m_components.NorthernSeasons =
        m_components.Options1->addAction(QStringLiteral("&Northern Hemisphere Seasons"));
    m_components.NorthernSeasons->setObjectName(QStringLiteral("NorthernSeasons"));
    m_components.NorthernSeasons->setCheckable(true);
    m_components.N2 = m_components.Options1->addSeparator();
    m_components.N2->setObjectName(QStringLiteral("N2"));
    m_components.Theme1 = m_components.Options1->addMenu(QStringLiteral("Theme"));
    m_components.Theme1->setObjectName(QStringLiteral("Theme1"));
    m_components.Theme1->menuAction()->setObjectName(QStringLiteral("Theme1Item"));
    m_themeGroup = new QActionGroup(m_components.Theme1);
    m_themeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    // Captions without "&" ("Theme", the style items) get their access letters from the bar.
    widgets::AccessKeys::install(m_components.MainMenu1);

    // A disabled item's key would fall through to the focused field (Ctrl+D deletes part of a
    // date): while an item is off, a silent shortcut of the window takes its key instead.
    for (QMenu* menu : {m_components.StopWatch1, m_components.Options1}) {
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            if (action->shortcut().isEmpty())
                continue;
            auto* guard = new QShortcut(action->shortcut(), this);
            guard->setContext(Qt::WindowShortcut);
            guard->setEnabled(!action->isEnabled());
            connect(action, &QAction::enabledChanged, guard,
                    [guard](bool enabled) { guard->setEnabled(!enabled); });
        }
    }
}

void TForm1::describeControls()
{
    // What a screen reader says for each control: a name, and a description with the keys.
    // Labels and strips are read by their text, the menus by their items' captions.
    const auto describe = [](QWidget* control, const char* name, const char* description) {
        if (name)
            control->setAccessibleName(QString::fromUtf8(name));
        if (description)
            control->setAccessibleDescription(QString::fromUtf8(description));
    };
    describe(this, nullptr,
             "Estimates the due date from the first day of the last menstrual period.");
    // Named by Label3 alone, so that the caption is spoken once.
    describe(m_components.DateTimePickerBD, nullptr,
             "Enter the start date, the first day of bleeding. Alt+Down opens a calendar.");
    // Named as their captions, which Orca then speaks once; the unit goes with the hint.
    describe(m_components.CycleLength, "Average Length Of Cycles",
             spinDescription(calculator::kDefaultCycleDays, kCycleSpin).constData());
    describe(m_components.LutealPhase, "Average Luteal Phase Length",
             spinDescription(calculator::kDefaultLutealDays, kLutealSpin).constData());
    describe(m_components.Calculate, "Go: calculate the due date",
             "Shows the due date from the first day, and the due window, conception date, "
             "foetal age and season in the information panel. Shortcut: Alt+G.");
    describe(m_components.DateTimePickerRD, "Due date",
             "Pick a due date to calculate backwards from it. Alt+Down opens a calendar.");
    describe(m_components.BtnBack, "Go: calculate from the due date",
             "Finds the first day of the last period from the picked due date, then "
             "calculates as the other Go button does.");
    describe(m_components.Image1, "View additional information",
             "Opens or closes the information panel with the due window, conception date, "
             "foetal age and season. Shortcut: Ctrl+I.");
    describe(m_components.PnlInfo, "Additional information", nullptr);
    describe(m_components.LblDueDate, nullptr, "The estimated due date.");
    describe(m_components.LblDue1, nullptr, "Two weeks either side of the due date.");
    describe(m_components.LblDue2, nullptr, "Two weeks either side of the due date.");
    describe(m_components.LblConceptionDate, nullptr, "The estimated date of conception.");
    describe(m_components.LblFoetal, nullptr, "The foetal age today, in weeks and days.");
    describe(m_components.PnlZodiac, nullptr,
             "The Western zodiac sign and the Chinese year sign of the first day.");
    describe(m_components.pnlBottom, nullptr, "The program and its maker.");
    describe(m_components.UpDown1, "Average length of cycles, spin buttons", nullptr);
    describe(m_components.UpDown1->upButton(), "One day longer", nullptr);
    describe(m_components.UpDown1->downButton(), "One day shorter", nullptr);
    describe(m_components.UpDown2, "Average luteal phase length, spin buttons", nullptr);
    describe(m_components.UpDown2->upButton(), "One day longer", nullptr);
    describe(m_components.UpDown2->downButton(), "One day shorter", nullptr);
    describe(m_components.MainMenu1, "Menu bar", nullptr);
    for (QMenu* menu : {m_components.StopWatch1, m_components.Options1, m_components.Theme1})
        menu->setAccessibleName(window::StripHotkey(menu->title()));

    // The labels beside the inputs name them to assistive tools too.
    m_components.Label3->setBuddy(m_components.DateTimePickerBD);
    m_components.Label5->setBuddy(m_components.CycleLength);
    m_components.Label4->setBuddy(m_components.LutealPhase);
    // The lower field has no caption of its own and goes by its name: the due date above it
    // as its caption would have its date read before the field's own.
}

void TForm1::wireEvents()
{
    const auto on = [this](auto handler) { return [this, handler] { handle(handler); }; };

    connect(m_components.Timer1, &QTimer::timeout, this,
            on([this] { Timer1Timer(m_components.Timer1); }));
    connect(m_components.Calculate, &QPushButton::clicked, this,
            on([this] { From(m_components.Calculate); }));
    connect(m_components.BtnBack, &QPushButton::clicked, this,
            on([this] { Backward(m_components.BtnBack); }));
    // Only the user's changes arrive: the program sets the date quietly, and an Enter on an
    // unchanged date is no change.
    connect(m_components.DateTimePickerRD, &widgets::DatePicker::changed, this,
            on([this] { ClearEd(m_components.DateTimePickerRD); }));
    connect(m_components.DateTimePickerBD, &widgets::DatePicker::closeUp, this,
            on([this] { Clear(m_components.DateTimePickerBD); }));
    // A first day typed without the calendar and the lengths keep the results on show; a
    // screen reader hears once that they no longer match. Checked after the other handlers of
    // the same change: closing the calendar clears the results, and Reset and Start From set
    // the fields and then clear the results or run Go.
    const auto checkLater = [this] {
        QMetaObject::invokeMethod(
            this, [this] { checkFieldsMatch(); }, Qt::QueuedConnection);
    };
    connect(m_components.DateTimePickerBD, &widgets::DatePicker::changed, this, checkLater);
    for (QLineEdit* edit : {m_components.CycleLength, m_components.LutealPhase})
        connect(edit, &QLineEdit::textChanged, this, checkLater);
    connect(m_components.Image1, &widgets::ImageBox::clicked, this,
            on([this] { Image1Click(m_components.Image1); }));
    // A text too long for a length is bad input like any other: the error box says so.
    for (QLineEdit* edit : {m_components.CycleLength, m_components.LutealPhase}) {
        if (const auto* limit = qobject_cast<const widgets::LengthLimit*>(edit->validator()))
            connect(limit, &widgets::LengthLimit::refused, this, &TForm1::showError);
    }
    // So is a typed date that is none: the error box says why, and the picker keeps its date.
    for (widgets::DatePicker* picker :
         {m_components.DateTimePickerBD, m_components.DateTimePickerRD})
        connect(picker, &widgets::DatePicker::refused, this, &TForm1::showError);
    // The image takes no focus; this key reaches it from every control.
    m_components.Image1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_components.Reset1, &QAction::triggered, this,
            on([this] { Reset1Click(m_components.Reset1); }));
    connect(m_components.Details1, &QAction::triggered, this,
            on([this] { DetailsClick(m_components.Details1); }));
    connect(m_components.StartFrom1, &QAction::triggered, this,
            on([this] { StartFrom1Click(m_components.StartFrom1); }));
    connect(m_components.CopyResults1, &QAction::triggered, this,
            on([this] { CopyResultsClick(m_components.CopyResults1); }));
    connect(m_components.SaveToCalendar1, &QAction::triggered, this,
            on([this] { SaveToCalendarClick(m_components.SaveToCalendar1); }));
    connect(m_components.Print1, &QAction::triggered, this,
            on([this] { PrintClick(m_components.Print1); }));
    connect(m_components.Exit1, &QAction::triggered, this,
            on([this] { BtnExitClick(m_components.Exit1); }));
    connect(m_components.ViewZodiac, &QAction::triggered, this,
            on([this] { ViewZodiacClick(m_components.ViewZodiac); }));
    connect(m_components.NorthernSeasons, &QAction::triggered, this,
            on([this] { NorthernSeasonsClick(m_components.NorthernSeasons); }));
    connect(m_components.AlwaysOnTop, &QAction::triggered, this, [this](bool checked) {
        // Qt flips a checkable item before it reports the click; undo that, as
        // AlwaysOnTopClick is the one place that flips this mark.
        {
            const QSignalBlocker blocker(m_components.AlwaysOnTop);
            m_components.AlwaysOnTop->setChecked(!checked);
        }
        handle([this] { AlwaysOnTopClick(m_components.AlwaysOnTop); });
    });
}

// The Theme items come with the registered styles at the first show (LoadRegisteredStyles);
// they are wired here, as the others are in wireEvents.
void TForm1::wireThemeItem(QAction* item)
{
    connect(item, &QAction::triggered, this, [this, item] { handle([&] { ThemeChange(item); }); });
}
