// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/stylemanager.h"

#include "styles/contrast.h"
#include "styles/messagebox.h"
#include "styles/stylefile.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCommonStyle>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QIconEngine>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCharFormat>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>

#include <uxtheme.h> // after windows.h, whose types it uses
#endif

namespace styles {

namespace {

const QString kSystemStyle = QStringLiteral("Windows");
// The embedded styles draw on this base so that their palette reaches every control.
const QString kThemeBase = QStringLiteral("fusion");
// The least contrast of the colours the calendars are given under the system look: a little
// above 4.5:1, as the smoothed edges of a thin stroke draw a shade lighter than its colour.
constexpr double kCalendarContrast = 4.8;
// Weekend days of the drop-down calendars take the colour of this name in a style's table.
const QString kWeekendColour = QStringLiteral("CalendarWeekend");

struct Registered
{
    QString name;
    int order = 0;
    QString resource;
};

// What a sheet cannot reach in the calendars, drop-down ones above all: weekend days are painted
// in a fixed red that no palette or sheet changes, and the drop-down's window draws no frame.
// An embedded style gives weekends its colour and the drop-down a one-pixel frame that its sheet
// paints (QCalendarPopup's background); the system look gets each calendar's own colours back
// and no frame. Every calendar is seen when first polished, so drop-downs made after the style
// was applied follow too.
// Under the system look the desktop's palette meets the calendar's own colours, which need not
// read on it (red weekends, days of the months beside in the disabled grey, the picked day in
// the highlight's text): each is moved towards the text colour, or to black or white, as far as
// 4.5:1 needs, and again whenever the desktop's palette changes.
class CalendarLook : public QObject
{
public:
    void set(bool styled, const QColor& weekend)
    {
        m_styled = styled;
        m_weekend = weekend;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* calendar = qobject_cast<QCalendarWidget*>(widget))
                apply(calendar);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new desktop palette reaches a calendar as a palette change from its window; one
        // that comes while the calendar is still being built waits for its polish.
        const QEvent::Type type = event->type();
        const bool paletteChange =
            type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange;
        if (!m_applying && (type == QEvent::Polish || paletteChange)) {
            auto* calendar = qobject_cast<QCalendarWidget*>(watched);
            if (calendar && (!paletteChange || calendar->testAttribute(Qt::WA_WState_Polished))) {
                m_applying = true;
                apply(calendar);
                m_applying = false;
            }
        }
        return false;
    }

private:
    static constexpr const char* kOwnColours = "ovalithWeekdayColours";

    void apply(QCalendarWidget* calendar) const
    {
        applyReadable(calendar);
        applyWeekend(calendar);
        QWidget* dropDown = calendar->parentWidget();
        if (dropDown && dropDown->windowType() == Qt::Popup && dropDown->layout()) {
            dropDown->setAttribute(Qt::WA_StyledBackground, m_styled);
            const int frame = m_styled ? 1 : 0;
            dropDown->layout()->setContentsMargins(frame, frame, frame, frame);
        }
    }

    void applyWeekend(QCalendarWidget* calendar) const
    {
        // The calendar's own colour per day of the week, kept on first touch.
        QVariantList own = calendar->property(kOwnColours).toList();
        if (own.isEmpty()) {
            for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
                own.append(
                    calendar->weekdayTextFormat(static_cast<Qt::DayOfWeek>(day)).foreground());
            calendar->setProperty(kOwnColours, own);
        }
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            const auto dayOfWeek = static_cast<Qt::DayOfWeek>(day);
            const QBrush ownBrush = own.value(day - Qt::Monday).value<QBrush>();
            if (ownBrush.style() == Qt::NoBrush)
                continue; // a plain day keeps the palette's text colour
            QTextCharFormat format = calendar->weekdayTextFormat(dayOfWeek);
            format.setForeground(m_weekend.isValid() ? QBrush(m_weekend)
                                                     : QBrush(readableOnDays(calendar, ownBrush)));
            calendar->setWeekdayTextFormat(dayOfWeek, format);
        }
    }

    // The desktop's palette, before the calendar's own roles. Taken from the application: a
    // parent may not have heard of a new one yet when the calendar does.
    static QPalette desktopPalette(const QCalendarWidget* calendar)
    {
        return QApplication::palette(calendar);
    }

    // A colour of the calendar's own as it reads on the days and on their names.
    static QColor readableOnDays(const QCalendarWidget* calendar, const QBrush& own)
    {
        const QPalette desktop = desktopPalette(calendar);
        return readableOn(own.color(),
                          {desktop.color(QPalette::Base), desktop.color(QPalette::AlternateBase)},
                          desktop.color(QPalette::Text), kCalendarContrast);
    }

    void applyReadable(QCalendarWidget* calendar) const
    {
        if (m_styled) {
            // The look's table gives colours that read; the sheet draws with them.
            if (calendar->testAttribute(Qt::WA_SetPalette))
                calendar->setPalette(QPalette());
            return;
        }
        const QPalette desktop = desktopPalette(calendar);
        QPalette own;
        // Days of the months beside: the disabled text colour, which the grid draws on Base.
        own.setColor(QPalette::Disabled, QPalette::Text,
                     readableOn(desktop.color(QPalette::Disabled, QPalette::Text),
                                {desktop.color(QPalette::Active, QPalette::Base)},
                                desktop.color(QPalette::Active, QPalette::Text),
                                kCalendarContrast));
        // The picked day and the navigation bar: the highlight's text on the highlight.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = desktop.color(group, QPalette::Highlight);
            const QColor text = desktop.color(group, QPalette::HighlightedText);
            const QColor black(Qt::black);
            const QColor white(Qt::white);
            const QColor plain =
                contrastRatio(black, highlight) > contrastRatio(white, highlight) ? black : white;
            own.setColor(group, QPalette::HighlightedText,
                         contrastRatio(text, highlight) >= kCalendarContrast ? text : plain);
        }
        calendar->setPalette(own);
    }

    bool m_styled = false;
    bool m_applying = false; // the calendar's own palette changes as it is applied
    QColor m_weekend;        // invalid: each calendar's own colours
};

// A stock icon read only when first drawn. The stock icons are PNG files, and reading one by
// name has the image reader load every image-format plugin to ask it about the file.
class DeferredStockIcon : public QIconEngine
{
public:
    explicit DeferredStockIcon(QStyle::StandardPixmap which) : m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStockIcon(m_which); }
    QString key() const override { return QStringLiteral("ovalith-deferred-stock"); }
    bool isNull() override { return false; } // every stock icon exists

private:
    const QIcon& icon()
    {
        // The common style's stock icons are the ones every built-in style hands out for these.
        if (!m_loaded) {
            m_icon = QCommonStyle().standardIcon(m_which);
            m_loaded = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

// The platform's style as it is, but for the menu bar's overflow button: every menu bar makes
// one, with its icon, as it is built, and in a window as wide as its menus it is never shown.
class StartupStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStockIcon(which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// The name QStyleFactory knows a style by, through the start-up wrapper.
QString styleName(const QStyle* style)
{
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        return proxy->baseStyle()->name();
    return style->name();
}

struct State
{
    bool discovered = false;
    QList<Registered> styles;
    QString active = kSystemStyle;
    StyleManager::MessageHook hook;

    // The look the application started with, taken before the first style is applied.
    bool systemCaptured = false;
    QString systemStyleName;
    QPalette systemPalette;
    QString baseStyleName; // of the QStyle currently installed
    bool startupStyleChecked = false;

    QPointer<CalendarLook> calendars;          // owned by the application object
    QList<std::pair<QString, QColor>> colours; // of the applied embedded style
};

State& state()
{
    static State s;
    return s;
}

void discover()
{
    State& s = state();
    if (s.discovered)
        return;
    s.discovered = true;
    const QString folder = kStyleFolder.toString();
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        const QString resource = folder + u'/' + fileName;
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto header = parseStyleHeader(QString::fromUtf8(file.readLine(512)));
        if (!header)
            continue; // not a style: an image or a note beside them
        s.styles.append({header->name, header->order, resource});
    }
    std::stable_sort(s.styles.begin(), s.styles.end(),
                     [](const Registered& a, const Registered& b) { return a.order < b.order; });
    // A name is known once: the system style's and the first of any repeated ones win.
    QStringList seen{kSystemStyle};
    s.styles.removeIf([&seen](const Registered& style) {
        if (seen.contains(style.name, Qt::CaseInsensitive))
            return true;
        seen.append(style.name);
        return false;
    });
}

// Calendars are watched from the first look applied on, the system look included.
void watchCalendars()
{
    State& s = state();
    if (s.calendars)
        return;
    s.calendars = new CalendarLook;
    s.calendars->setParent(qApp);
    qApp->installEventFilter(s.calendars);
}

void captureSystemLook()
{
    State& s = state();
    if (s.systemCaptured)
        return;
    s.systemCaptured = true;
    s.systemStyleName = styleName(QApplication::style());
    s.systemPalette = QApplication::palette();
    // Every role counts as given. A role left open would be filled, when the look comes back,
    // from the platform theme as it is then, and a theme such as qt6ct stops handing out the
    // desktop's palette once the application has set one of its own: Qt's light default
    // would take its place.
    s.systemPalette.setResolveMask(~QPalette::ResolveMask(0));
    s.baseStyleName = s.systemStyleName;
    watchCalendars();
}

void installBaseStyle(const QString& name)
{
    State& s = state();
    if (s.baseStyleName.compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (QStyle* style = QStyleFactory::create(name)) {
        QApplication::setStyle(style);
        s.baseStyleName = name;
    }
}

// Top-level widgets learn of a new application palette from posted events; delivering them now
// lets the whole application change at once, not at the next turn of the event loop.
void setApplicationPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

bool underStyleSheet(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (!widget->styleSheet().isEmpty())
            return true;
    return false;
}

// Removing the application's sheet can leave a widget marked as styled by it (the menu bar, say,
// depending on the order in which Qt unpolishes the widgets), and such a widget no longer takes
// its parent's palette: it would keep the colours of the style before. Unmark those and let
// every widget, parents first, take its palette anew.
void refreshPalettes()
{
    const bool sheetInUse = !qApp->styleSheet().isEmpty();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>(); // parents before children
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (!sheetInUse && widget->testAttribute(Qt::WA_StyleSheet) && !underStyleSheet(widget))
                widget->setAttribute(Qt::WA_StyleSheet, false);
            QEvent change(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(widget, &change);
        }
    }
}

bool applyEmbedded(const Registered& style)
{
    // The embedded files are checked by the tests; one that still fails here is treated as
    // missing (the program logs nothing).
    QFile file(style.resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto parsed = parseStyleFile(QString::fromUtf8(file.readAll()));
    if (!parsed)
        return false;
    captureSystemLook();
    installBaseStyle(kThemeBase);
    state().colours = parsed->colours;
    setApplicationPalette(parsed->palette);
    qApp->setStyleSheet(parsed->sheet);
    if (state().calendars)
        state().calendars->set(true, StyleManager::tableColour(kWeekendColour));
    return true;
}

void applySystem()
{
    State& s = state();
    if (!s.systemCaptured)
        return; // nothing was ever applied
    s.colours.clear();
    qApp->setStyleSheet(QString());
    installBaseStyle(s.systemStyleName);
    setApplicationPalette(s.systemPalette);
    refreshPalettes();
    if (s.calendars)
        s.calendars->set(false, QColor());
}

void showNotFound(const QString& text)
{
    if (const auto& hook = state().hook) {
        hook(text);
        return;
    }
    showMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                   QMessageBox::Close, QApplication::activeWindow());
}

QString notFoundText(const QString& name)
{
    return QStringLiteral("Style '%1' not found").arg(quoteInput(name));
}

} // namespace

StyleNotFound::StyleNotFound(const QString& name)
    : std::runtime_error(notFoundText(name).toStdString())
{}

QStringList StyleManager::StyleNames()
{
    discover();
    QStringList names{kSystemStyle};
    for (const Registered& style : state().styles)
        names.append(style.name);
    return names;
}

StyleManager::ActiveStyleInfo StyleManager::ActiveStyle()
{
    const QString& active = state().active;
    return {active, active == kSystemStyle ? systemThemesActive() : true};
}

bool StyleManager::TrySetStyle(const QString& name, bool ShowErrorDialog)
{
    discover();
    State& s = state();
    std::optional<Registered> found;
    if (name.compare(kSystemStyle, Qt::CaseInsensitive) == 0)
        found = Registered{kSystemStyle, 0, QString()};
    for (const Registered& style : s.styles)
        if (!found && style.name.compare(name, Qt::CaseInsensitive) == 0)
            found = style;

    bool applied = false;
    if (found && found->name == kSystemStyle)
        watchCalendars(); // also when the program starts in it
    if (found && found->name == s.active) {
        applied = true;
    } else if (found && found->name == kSystemStyle) {
        applySystem();
        applied = true;
    } else if (found) {
        applied = applyEmbedded(*found); // a file that cannot be read counts as missing
    }
    if (applied && found->name != s.active) {
        // The styles cache what they draw under keys that include the palette it was drawn
        // with. After a switch every palette is new, and under a sheet so is each new widget's,
        // so the keys never come up again. Qt (6.4) also keeps the key of every pixmap its
        // cache has emptied or evicted, for good: a cache in use would grow with each switch
        // and each dialog opened. Once the look has changed, these few controls are drawn
        // afresh each time instead.
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(0);
    }
    if (!applied) {
        if (ShowErrorDialog)
            showNotFound(notFoundText(name));
        return false;
    }
    s.active = found->name;
    return true;
}

QColor StyleManager::tableColour(QStringView name)
{
    for (const auto& [declared, colour] : state().colours)
        if (declared == name)
            return colour;
    return {};
}

void StyleManager::prepareApplicationStyle()
{
    State& s = state();
    if (s.startupStyleChecked || s.systemCaptured)
        return;
    s.startupStyleChecked = true;
    const QStyle* current = QApplication::style();
    if (qobject_cast<const QProxyStyle*>(current))
        return; // someone else's wrapper: left as it is
    if (QStyle* base = QStyleFactory::create(current->name()))
        QApplication::setStyle(new StartupStyle(base));
}

void StyleManager::SetStyle(const QString& name)
{
    if (!TrySetStyle(name, false))
        throw StyleNotFound(name);
}

void StyleManager::setMessageHook(MessageHook hook)
{
    state().hook = std::move(hook);
}

// "The system's visual themes are in use":
// - Windows: visual styles are switched on for the desktop and for this application (off with
//   the classic look or when the user has turned themes off for the program).
// - Everywhere else the platform's look is the one its QStyle draws, and there is no switch that
//   turns theming off, so it is always true; the offscreen and minimal platforms draw the same
//   QStyle and are no exception.
bool StyleManager::systemThemesActive()
{
#ifdef Q_OS_WIN
    return IsThemeActive() && IsAppThemed();
#else
    return true;
#endif
}

} // namespace styles
