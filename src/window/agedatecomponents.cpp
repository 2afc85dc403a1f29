// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/agedate.h"

#include "formstorage/formstorage.h"
#include "styles/stylemanager.h"
#include "widgets/accesskeys.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "window/conversions.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"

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

QByteArray spinDescription(std::int32_t usual, SpinRange spin)
{
    return QStringLiteral("Optional, usually %1. The Up and Down arrow keys step it from %2 to %3.")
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

    styles::StyleManager::PrepareApplicationStyle();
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

    // The storage needs every component, and FormCreate needs the storage.
    JvFormStorage1 = std::make_unique<formstorage::FormStorage>(this, m_options.settingsFile);
    JvFormStorage1->addStoredProp(QStringLiteral("ViewZodiac.Checked"), ViewZodiac);
    JvFormStorage1->addStoredProp(QStringLiteral("AlwaysOnTop.Checked"), AlwaysOnTop);

    handle([this] { FormCreate(this); });
}

// The storage goes first, while the window and its menu items still exist: it saves if no
// close came, then writes the file.
TForm1::~TForm1() = default;

void TForm1::createComponents()
{
    m_client = newControl<QWidget>(this, "clientArea");
    setCentralWidget(m_client);
    // The window is exactly the menu bar above the client area and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Created in the design's order, which is also the stacking order: later ones lie above.
    Bevel2 = newBevel(m_client, "Bevel2", QRect(0, 17, kClientWidth, 120));
    Bevel1 = newBevel(m_client, "Bevel1", QRect(0, 137, kClientWidth, 56));

    Label3 = newLabel(m_client, "Label3", QStringLiteral("First Day of Last Menstrual Period:"),
                      QPoint(8, 24));
    Label3->setToolTip(QStringLiteral("First day of bleeding"));

    LblDueDate = newLabel<widgets::ResultLabel>(m_client, "LblDueDate", QStringLiteral("Due Date:"),
                                               QPoint(11, 144), QStringLiteral("Due date"));
    QFont dueDateFont = font();
    dueDateFont.setPixelSize(13);
    dueDateFont.setBold(true);
    LblDueDate->setFont(dueDateFont);
    LblDueDate->adjustSize();

    ImageList1 = new widgets::ImageList({widgets::svgIcon(QStringLiteral(":/images/arrow-down.svg")),
                                        widgets::svgIcon(QStringLiteral(":/images/arrow-up.svg"))},
                                       QSize(16, 16), this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));

    Image1 = newControl<widgets::ImageBox>(m_client, "Image1", ImageList1->imageSize());
    Image1->setGeometry(8, 168, 25, 25);
    Image1->setToolTip(QStringLiteral("View Additional Information"));

    GroupBox1 =
        newControl<QGroupBox>(m_client, "GroupBox1", QStringLiteral("Optional Parameters (Days)"));
    GroupBox1->setGeometry(8, 64, 201, 65);
    GroupBox1->setFocusPolicy(Qt::NoFocus);
    setTextColor(GroupBox1, Qt::black);
    Label5 =
        newLabel(GroupBox1, "Label5", QStringLiteral("Average Length Of Cycles:"), QPoint(6, 19));
    setTextColor(Label5, kGray);
    Label4 = newLabel(GroupBox1, "Label4", QStringLiteral("Average Luteal Phase Length:"),
                      QPoint(6, 42));
    setTextColor(Label4, kGray);

    DateTime = newStrip(m_client, "DateTime", QStringLiteral("Date / Time"), 0, 17, QFrame::Sunken);
    setTextColor(DateTime, kGray);
    DateTime->setToolTip(QStringLiteral("Current Date and Time"));

    const QDate today = m_options.today();
    DateTimePickerBD = newPicker(m_client, "DateTimePickerBD", QRect(8, 40, 201, 21), today,
                                 QStringLiteral("Enter the Start Date"));

    const QIcon goGlyph = widgets::svgIcon(QStringLiteral(":/images/ignore.svg"),
                                          QStringLiteral(":/images/ignore-disabled.svg"));
    Calculate = newControl<widgets::BitBtn>(m_client, "Calculate", goGlyph, QStringLiteral("&Go"));
    Calculate->setGeometry(216, 80, 57, 49);
    Calculate->setDefault(true);
    Calculate->setToolTip(QStringLiteral("Calculate the Due Date"));

    PnlZodiac = newStrip<widgets::ResultLabel>(m_client, "PnlZodiac", QStringLiteral("StarSign:"),
                                              291, 16, QFrame::Sunken, QStringLiteral("Signs"));
    setTextColor(PnlZodiac, kOlive);

    CycleLength = newControl<QLineEdit>(m_client, "CycleLength",
                                        QString::number(calculator::kDefaultCycleDays));
    CycleLength->setGeometry(162, 80, 25, 21);
    LutealPhase = newControl<QLineEdit>(m_client, "LutealPhase",
                                        QString::number(calculator::kDefaultLutealDays));
    LutealPhase->setGeometry(162, 104, 25, 21);

    UpDown1 = newControl<widgets::UpDown>(m_client, "UpDown1", CycleLength, kCycleSpin.minimum,
                                         kCycleSpin.maximum, calculator::kDefaultCycleDays);
    UpDown1->setGeometry(187, 80, 16, 21);
    UpDown2 = newControl<widgets::UpDown>(m_client, "UpDown2", LutealPhase, kLutealSpin.minimum,
                                         kLutealSpin.maximum, calculator::kDefaultLutealDays);
    UpDown2->setGeometry(187, 104, 16, 21);

    DateTimePickerRD = newPicker(m_client, "DateTimePickerRD", QRect(32, 165, 185, 21), today,
                                 QStringLiteral("Enter the Due Date"));

    BtnBack = newControl<widgets::BitBtn>(m_client, "BtnBack", goGlyph, QStringLiteral("&Go"));
    BtnBack->setGeometry(224, 162, 49, 25);
    // Both Go buttons show the access letter G, but Alt+G belongs to Calculate: with two
    // holders Qt would only move the focus between them.
    BtnBack->setShortcut(QKeySequence());
    BtnBack->setEnabled(false);
    BtnBack->setToolTip(QStringLiteral("Calculate From Due Date"));

    PnlInfo = newControl<QFrame>(m_client, "PnlInfo");
    PnlInfo->setGeometry(0, 193, kClientWidth, 98);
    PnlInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlInfo->setLineWidth(1);
    PnlInfo->hide();
    LblFoetal = newLabel<widgets::ResultLabel>(PnlInfo, "LblFoetal", QStringLiteral("Foetal Age:"),
                                              QPoint(16, 72), QStringLiteral("Foetal age"));
    LblConceptionDate = newLabel<widgets::ResultLabel>(
        PnlInfo, "LblConceptionDate", QStringLiteral("Conception Date:"), QPoint(16, 48),
        QStringLiteral("Conception date"));
    auto* due1 = newLabel<widgets::ResultLabel>(PnlInfo, "LblDue1", QStringLiteral("LblDue1"),
                                               QPoint(16, 8), QStringLiteral("Due window"));
    LblDue1 = due1;
    setTextColor(LblDue1, kGray);
    auto* due2 = newLabel<widgets::ResultLabel>(PnlInfo, "LblDue2", QStringLiteral("LblDue2"),
                                               QPoint(112, 24), QStringLiteral("Due window"));
    LblDue2 = due2;
    setTextColor(LblDue2, kGray);
    due1->setContinuation(due2); // one sentence over two lines
    LblSeason = newLabel<widgets::ResultLabel>(PnlInfo, "LblSeason", QStringLiteral("LblSeason"),
                                              QPoint(224, 80), QStringLiteral("Season"));
    // Screen readers walk the panel top to bottom; the labels do not overlap, so their
    // stacking does not show.
    for (QLabel* label : {LblDue1, LblDue2, LblConceptionDate, LblFoetal, LblSeason})
        label->raise();

    pnlBottom = newStrip(m_client, "pnlBottom", QStringLiteral("Tamsel Software  -  Ovalith 1.0"),
                         307, 20, QFrame::Raised);
    QFont bottomFont = font();
    bottomFont.setBold(true);
    bottomFont.setItalic(true);
    pnlBottom->setFont(bottomFont);
    QPalette bottomPalette = pnlBottom->palette();
    bottomPalette.setColor(QPalette::Window, kGray);
    bottomPalette.setColor(QPalette::WindowText, Qt::white);
    pnlBottom->setPalette(bottomPalette);
    pnlBottom->setAutoFillBackground(true);

    // The clock starts with the window; its first tick comes a second later.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->start();

    setTabOrder(Calculate, DateTimePickerBD);
    setTabOrder(DateTimePickerBD, CycleLength);
    setTabOrder(CycleLength, LutealPhase);
    setTabOrder(LutealPhase, DateTimePickerRD);
    setTabOrder(DateTimePickerRD, BtnBack);

    // Shown and hidden strips re-stack at once.
    PnlInfo->installEventFilter(this);
    PnlZodiac->installEventFilter(this);
}

void TForm1::createMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    StopWatch1 = MainMenu1->addMenu(QStringLiteral("&Menu"));
    StopWatch1->setObjectName(QStringLiteral("StopWatch1"));
    Reset1 = StopWatch1->addAction(QStringLiteral("&Reset"));
    Reset1->setObjectName(QStringLiteral("Reset1"));
    Reset1->setShortcut(QKeySequence(Qt::Key_F1));
    const auto item = [this](const char* name, const char* caption, QKeySequence key) {
        auto* action = StopWatch1->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    Details1 = item("Details1", "Details...", QKeySequence(Qt::CTRL | Qt::Key_D));
    StartFrom1 = item("StartFrom1", "Start From Scan or Transfer...",
                      QKeySequence(Qt::CTRL | Qt::Key_T));
    CopyResults1 =
        item("CopyResults1", "Copy Results", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    SaveToCalendar1 = item("SaveToCalendar1", "Save to Calendar...", QKeySequence());
    Print1 = item("Print1", "Print...", QKeySequence());
    // Nothing to show or take along until there are results.
    setLastCalculation(std::nullopt);
    N1 = StopWatch1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = StopWatch1->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::Key_F4));

    Options1 = MainMenu1->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    AlwaysOnTop = Options1->addAction(QStringLiteral("&Always On Top"));
    AlwaysOnTop->setObjectName(QStringLiteral("AlwaysOnTop"));
    AlwaysOnTop->setCheckable(true);
    AlwaysOnTop->setChecked(true);
    ViewZodiac = Options1->addAction(QStringLiteral("View &Zodiac Information"));
    ViewZodiac->setObjectName(QStringLiteral("ViewZodiac"));
    ViewZodiac->setCheckable(true);
    ViewZodiac->setChecked(true);
    N2 = Options1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Theme1 = Options1->addMenu(QStringLiteral("Theme"));
    Theme1->setObjectName(QStringLiteral("Theme1"));
    Theme1->menuAction()->setObjectName(QStringLiteral("Theme1Item"));
    m_themeGroup = new QActionGroup(Theme1);
    m_themeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    // Captions without "&" ("Theme", the style items) get their access letters from the bar.
    widgets::AccessKeys::install(MainMenu1);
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
    describe(DateTimePickerBD, "First day of last menstrual period",
             "Enter the start date, the first day of bleeding. Alt+Down opens a calendar.");
    describe(CycleLength, "Average length of cycles, days",
             spinDescription(calculator::kDefaultCycleDays, kCycleSpin).constData());
    describe(LutealPhase, "Average luteal phase length, days",
             spinDescription(calculator::kDefaultLutealDays, kLutealSpin).constData());
    describe(Calculate, "Calculate the due date",
             "Shows the due date from the first day, and the due window, conception date, "
             "foetal age and season in the information panel. Shortcut: Alt+G.");
    describe(DateTimePickerRD, "Due date",
             "Pick a due date to calculate backwards from it. Alt+Down opens a calendar.");
    describe(BtnBack, "Calculate from the due date",
             "Finds the first day of the last period from the picked due date, then "
             "calculates as the other Go button does.");
    describe(Image1, "View additional information",
             "Opens or closes the information panel with the due window, conception date, "
             "foetal age and season. Shortcut: Ctrl+I.");
    describe(PnlInfo, "Additional information", nullptr);
    describe(LblDueDate, nullptr, "The estimated due date.");
    describe(LblDue1, nullptr, "Two weeks either side of the due date.");
    describe(LblDue2, nullptr, "Two weeks either side of the due date.");
    describe(LblConceptionDate, nullptr, "The estimated date of conception.");
    describe(LblFoetal, nullptr, "The foetal age today, in weeks and days.");
    describe(LblSeason, nullptr, "The season of the due date, in the southern hemisphere.");
    describe(PnlZodiac, nullptr,
             "The Western zodiac sign and the Chinese year sign of the first day.");
    describe(pnlBottom, nullptr, "The program and its maker.");
    describe(UpDown1, "Average length of cycles, spin buttons", nullptr);
    describe(UpDown1->upButton(), "One day longer", nullptr);
    describe(UpDown1->downButton(), "One day shorter", nullptr);
    describe(UpDown2, "Average luteal phase length, spin buttons", nullptr);
    describe(UpDown2->upButton(), "One day longer", nullptr);
    describe(UpDown2->downButton(), "One day shorter", nullptr);
    describe(MainMenu1, "Menu bar", nullptr);
    for (QMenu* menu : {StopWatch1, Options1, Theme1})
        menu->setAccessibleName(window::StripHotkey(menu->title()));

    // The labels beside the inputs name them to assistive tools too.
    Label3->setBuddy(DateTimePickerBD);
    Label5->setBuddy(CycleLength);
    Label4->setBuddy(LutealPhase);
}

void TForm1::wireEvents()
{
    const auto on = [this](auto handler) { return [this, handler] { handle(handler); }; };

    connect(Timer1, &QTimer::timeout, this, on([this] { Timer1Timer(Timer1); }));
    connect(Calculate, &QPushButton::clicked, this, on([this] { From(Calculate); }));
    connect(BtnBack, &QPushButton::clicked, this, on([this] { Backward(BtnBack); }));
    // Only the user's changes arrive: the program sets the date quietly, and an Enter on an
    // unchanged date is no change.
    connect(DateTimePickerRD, &widgets::DatePicker::changed, this,
            on([this] { ClearEd(DateTimePickerRD); }));
    connect(DateTimePickerBD, &widgets::DatePicker::closeUp, this,
            on([this] { Clear(DateTimePickerBD); }));
    connect(Image1, &widgets::ImageBox::clicked, this, on([this] { Image1Click(Image1); }));
    // The image takes no focus; this key reaches it from every control.
    Image1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(Reset1, &QAction::triggered, this, on([this] { Reset1Click(Reset1); }));
    connect(Details1, &QAction::triggered, this, on([this] { DetailsClick(Details1); }));
    connect(StartFrom1, &QAction::triggered, this, on([this] { StartFrom1Click(StartFrom1); }));
    connect(CopyResults1, &QAction::triggered, this,
            on([this] { CopyResultsClick(CopyResults1); }));
    connect(SaveToCalendar1, &QAction::triggered, this,
            on([this] { SaveToCalendarClick(SaveToCalendar1); }));
    connect(Print1, &QAction::triggered, this, on([this] { PrintClick(Print1); }));
    connect(Exit1, &QAction::triggered, this, on([this] { BtnExitClick(Exit1); }));
    connect(ViewZodiac, &QAction::triggered, this, on([this] { ViewZodiacClick(ViewZodiac); }));
    connect(AlwaysOnTop, &QAction::triggered, this, [this](bool checked) {
        // Qt flips a checkable item before it reports the click; undo that, as
        // AlwaysOnTopClick is the one place that flips this mark.
        {
            const QSignalBlocker blocker(AlwaysOnTop);
            AlwaysOnTop->setChecked(!checked);
        }
        handle([this] { AlwaysOnTopClick(AlwaysOnTop); });
    });
}

// The Theme items come with the registered styles at the first show (LoadRegisteredStyles);
// they are wired here, as the others are in wireEvents.
void TForm1::wireThemeItem(QAction* item)
{
    connect(item, &QAction::triggered, this, [this, item] { handle([&] { ThemeChange(item); }); });
}
