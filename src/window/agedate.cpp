#include "window/agedate.h"

#include "appearance/formstorage.h"
#include "appearance/messagebox.h"
#include "appearance/stylemanager.h"
#include "window/accesskeys.h"
#include "window/appresources.h"
#include "window/controls.h"
#include "window/conversions.h"
#include "window/platform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <string_view>

namespace {

const QColor kGray(128, 128, 128);
const QColor kOlive(128, 128, 0);

constexpr auto kFailedToSetDate = "Failed to set calendar date or time";

QString fromCore(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
    control->setFont(gui::windowFont());
    return control;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Labels keep their top-left corner and size themselves to their text.
void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

template <class Label = QLabel, class... Args>
Label* newLabel(QWidget* parent, const char* name, const QString& text, QPoint topLeft,
                Args&&... args)
{
    auto* label = newControl<Label>(parent, name, std::forward<Args>(args)...);
    label->setTextFormat(Qt::PlainText);
    label->move(topLeft);
    setCaption(label, text);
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
gui::DatePicker* newPicker(QWidget* parent, const char* name, QRect geometry, QDate today,
                           const QString& tip)
{
    auto* picker = newControl<gui::DatePicker>(parent, name);
    picker->setGeometry(geometry);
    picker->setDateRange(gui::toQDate(calculator::kPickerMin),
                         gui::toQDate(calculator::kPickerMax));
    picker->setDateQuietly(today);
    picker->setToolTip(tip);
    return picker;
}

// The program's own setting of a picker's date, which the picker refuses outside its range.
void setPickerDate(gui::DatePicker* picker, calendar::Date date)
{
    if (!calculator::InPickerRange(date))
        throw gui::Error(QString::fromLatin1(kFailedToSetDate));
    picker->setDateQuietly(gui::toQDate(date));
}

} // namespace

TForm1::TForm1(FormOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    if (!m_options.today)
        m_options.today = [] { return QDate::currentDate(); };
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };
    if (m_options.settingsFile.isEmpty())
        m_options.settingsFile = appearance::FormStorage::defaultSettingsFile();

    appearance::StyleManager::PrepareApplicationStyle();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ovalith"));
    // A fixed frame with a system menu and a minimise button; the maximise hint is cleared
    // too, as a fixed size alone still lets some window managers offer it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(gui::windowFont());
    // Left to right whatever the application's language: the layout is fixed.
    setLayoutDirection(Qt::LeftToRight);
    setContextMenuPolicy(Qt::PreventContextMenu);

    {
        // A line edit lays out its empty text in the application's font before it takes the
        // one it is given. With the window's font standing in meanwhile, no face that nothing
        // shows is loaded before the first frame; menus, tips and boxes keep the system's.
        const ApplicationFontOverride windowFontWhileBuilding(gui::windowFont());
        createComponents();
        createMenus();
    }
    describeControls();
    // The same for the menu bar and the parts inside the controls.
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!control->isWindow() && !control->testAttribute(Qt::WA_SetFont))
            control->setFont(gui::windowFont());
    }
    wireEvents();
    layoutStrips();

    // The storage needs every component, and FormCreate needs the storage.
    JvFormStorage1 = std::make_unique<appearance::FormStorage>(this, m_options.settingsFile);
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

    LblDueDate = newLabel<gui::ResultLabel>(m_client, "LblDueDate", QStringLiteral("Due Date:"),
                                            QPoint(11, 144), QStringLiteral("Due date"));
    QFont dueDateFont = font();
    dueDateFont.setPixelSize(13);
    dueDateFont.setBold(true);
    LblDueDate->setFont(dueDateFont);
    LblDueDate->adjustSize();

    ImageList1 = new gui::ImageList({gui::svgIcon(QStringLiteral(":/images/arrow-down.svg")),
                                     gui::svgIcon(QStringLiteral(":/images/arrow-up.svg"))},
                                    QSize(16, 16), this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));

    Image1 = newControl<gui::ImageBox>(m_client, "Image1", ImageList1->imageSize());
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

    const QIcon goGlyph = gui::svgIcon(QStringLiteral(":/images/ignore.svg"),
                                       QStringLiteral(":/images/ignore-disabled.svg"));
    Calculate = newControl<gui::BitBtn>(m_client, "Calculate", goGlyph, QStringLiteral("&Go"));
    Calculate->setGeometry(216, 80, 57, 49);
    Calculate->setDefault(true);
    Calculate->setToolTip(QStringLiteral("Calculate the Due Date"));

    PnlZodiac = newStrip<gui::ResultLabel>(m_client, "PnlZodiac", QStringLiteral("StarSign:"), 291,
                                           16, QFrame::Sunken, QStringLiteral("Signs"));
    setTextColor(PnlZodiac, kOlive);

    CycleLength = newControl<QLineEdit>(m_client, "CycleLength", QStringLiteral("28"));
    CycleLength->setGeometry(162, 80, 25, 21);
    LutealPhase = newControl<QLineEdit>(m_client, "LutealPhase", QStringLiteral("14"));
    LutealPhase->setGeometry(162, 104, 25, 21);

    UpDown1 = newControl<gui::UpDown>(m_client, "UpDown1", CycleLength, 22, 45,
                                      calculator::kDefaultCycleDays);
    UpDown1->setGeometry(187, 80, 16, 21);
    UpDown2 = newControl<gui::UpDown>(m_client, "UpDown2", LutealPhase, 9, 16,
                                      calculator::kDefaultLutealDays);
    UpDown2->setGeometry(187, 104, 16, 21);

    DateTimePickerRD = newPicker(m_client, "DateTimePickerRD", QRect(32, 165, 185, 21), today,
                                 QStringLiteral("Enter the Due Date"));

    BtnBack = newControl<gui::BitBtn>(m_client, "BtnBack", goGlyph, QStringLiteral("&Go"));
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
    LblFoetal = newLabel<gui::ResultLabel>(PnlInfo, "LblFoetal", QStringLiteral("Foetal Age:"),
                                           QPoint(16, 72), QStringLiteral("Foetal age"));
    LblConceptionDate =
        newLabel<gui::ResultLabel>(PnlInfo, "LblConceptionDate", QStringLiteral("Conception Date:"),
                                   QPoint(16, 48), QStringLiteral("Conception date"));
    auto* due1 = newLabel<gui::ResultLabel>(PnlInfo, "LblDue1", QStringLiteral("LblDue1"),
                                            QPoint(16, 8), QStringLiteral("Due window"));
    LblDue1 = due1;
    setTextColor(LblDue1, kGray);
    auto* due2 = newLabel<gui::ResultLabel>(PnlInfo, "LblDue2", QStringLiteral("LblDue2"),
                                            QPoint(112, 24), QStringLiteral("Due window"));
    LblDue2 = due2;
    setTextColor(LblDue2, kGray);
    due1->setContinuation(due2); // one sentence over two lines
    LblSeason = newLabel<gui::ResultLabel>(PnlInfo, "LblSeason", QStringLiteral("LblSeason"),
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
    gui::AccessKeys::install(MainMenu1);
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
             "Optional, usually 28. The Up and Down arrow keys step it from 22 to 45.");
    describe(LutealPhase, "Average luteal phase length, days",
             "Optional, usually 14. The Up and Down arrow keys step it from 9 to 16.");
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
        menu->setAccessibleName(gui::StripHotkey(menu->title()));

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
    connect(DateTimePickerRD, &gui::DatePicker::changed, this,
            on([this] { ClearEd(DateTimePickerRD); }));
    connect(DateTimePickerBD, &gui::DatePicker::closeUp, this,
            on([this] { Clear(DateTimePickerBD); }));
    connect(Image1, &gui::ImageBox::clicked, this, on([this] { Image1Click(Image1); }));
    // The image takes no focus; this key reaches it from every control.
    Image1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(Reset1, &QAction::triggered, this, on([this] { Reset1Click(Reset1); }));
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
    const QString text = gui::ErrorBoxText(message);
    if (m_options.errorBox) {
        m_options.errorBox(title, text);
        return;
    }
    appearance::ShowMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
}

void TForm1::setImage(int index)
{
    Image1->setIcon(ImageList1->GetIcon(index));
    Image1->setExpanded(index == 1);
}

QAction* TForm1::findThemeItem(const QString& name) const
{
    const QString wanted = gui::StripHotkey(name);
    const QList<QAction*> items = Theme1->actions();
    for (QAction* item : items) {
        if (gui::StripHotkey(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void TForm1::FormCreate(QObject*)
{
    setWindowTitle(QStringLiteral("Ovalith - Tamsel Software"));
    ThemeName = JvFormStorage1->ReadString(QStringLiteral("Theme"), QStringLiteral("Light Green"));

    const auto active = appearance::StyleManager::ActiveStyle();
    if (!active.Enabled)
        return;
    if (active.Name.compare(ThemeName, Qt::CaseInsensitive) == 0)
        appearance::StyleManager::TrySetStyle(QStringLiteral("Windows"), true);
    else
        appearance::StyleManager::TrySetStyle(ThemeName, true);
}

void TForm1::FormShow(QObject*)
{
    LoadRegisteredStyles();
    setPickerDate(DateTimePickerBD, gui::toDate(m_options.today()));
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
        appearance::MarkSettingsFileHidden(file);
}

void TForm1::Timer1Timer(QObject*)
{
    const QLocale locale = QLocale::system();
    const QString dateText = locale.toString(m_options.today(), QLocale::ShortFormat);
    // The long format is the one with seconds; Qt's also names the time zone, which the line
    // leaves out.
    const QString timeText = locale.toString(m_options.now().time(), gui::ClockTimeFormat(locale));
    DateTime->setText(QStringLiteral("Date: ") + dateText + QStringLiteral("          Time: ") +
                      timeText);
}

void TForm1::From(QObject*)
{
    CycleDays = gui::StrToInt(CycleLength->text());
    LutealDays = gui::StrToInt(LutealPhase->text());
    Clear();
    CalcAge();
    Image1Click(Calculate);
}

void TForm1::Backward(QObject*)
{
    CycleDays = gui::StrToInt(CycleLength->text());
    LutealDays = gui::StrToInt(LutealPhase->text());
    setPickerDate(DateTimePickerBD, calculator::FirstDayFor(gui::toDate(DateTimePickerRD->date()),
                                                            CycleDays, LutealDays));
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
    if (qobject_cast<gui::BitBtn*>(sender))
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
    setPickerDate(DateTimePickerBD, gui::toDate(m_options.today()));
    CycleLength->setText(QStringLiteral("28"));
    LutealPhase->setText(QStringLiteral("14"));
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
    gui::platform::setKeepAbove(this, AlwaysOnTop->isChecked());
}

void TForm1::ViewZodiacClick(QObject*)
{
    // The item has flipped its own mark already. Nothing is recalculated.
    PnlZodiac->setVisible(ViewZodiac->isChecked());
}

void TForm1::LoadRegisteredStyles()
{
    const QStringList names = appearance::StyleManager::StyleNames();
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
    const QString name = gui::StripHotkey(item->text());
    appearance::StyleManager::SetStyle(name);
    ThemeName = name;
    JvFormStorage1->WriteString(QStringLiteral("Theme"), ThemeName);
    const QList<QAction*> items = Theme1->actions();
    for (QAction* other : items)
        other->setChecked(other == item);
}

void TForm1::Clear(QObject*)
{
    m_lastCalculation.reset();
    setCaption(LblDueDate, fromCore(calculator::kClearDueDate));
    setCaption(LblConceptionDate, fromCore(calculator::kClearConception));
    PnlZodiac->setText(fromCore(calculator::kClearSign));
    setCaption(LblFoetal, fromCore(calculator::kClearFoetal));
    setCaption(LblDue1, QString());
    setCaption(LblDue2, QString());
    setCaption(LblSeason, QString());
}

void TForm1::CalcAge()
{
    calculator::AgeInputs inputs;
    inputs.firstDay = gui::toDate(DateTimePickerBD->date());
    inputs.cycleDays = CycleDays;
    inputs.lutealDays = LutealDays;
    inputs.today = gui::toDate(m_options.today());
    inputs.signsWanted = !PnlZodiac->isHidden(); // the strip's own setting
    const calculator::AgeResult result = calculator::CalcAge(inputs);

    setCaption(LblDueDate, QString::fromStdString(result.dueDateText));
    if (!result.dueDateInPickerRange())
        throw gui::Error(QString::fromLatin1(kFailedToSetDate));
    setPickerDate(DateTimePickerRD, result.dueDate);
    setCaption(LblSeason, QString::fromStdString(result.seasonText));
    setCaption(LblDue1, QString::fromStdString(result.due1Text));
    setCaption(LblDue2, QString::fromStdString(result.due2Text));
    setCaption(LblConceptionDate, QString::fromStdString(result.conceptionText));
    setCaption(LblFoetal, QString::fromStdString(result.foetalText));
    if (result.signLine)
        PnlZodiac->setText(QString::fromStdString(*result.signLine));
    m_lastCalculation = inputs;
}
