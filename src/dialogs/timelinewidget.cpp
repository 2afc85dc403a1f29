// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "dialogs/timelinewidget.h"

#include "calculator/announcement.h"
#include "styles/stylemanager.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace dialogs {
namespace {

// Paints a timeline band with one routine, paintTimeline, both for a widget on screen and for an
// object embedded in a QTextDocument. Each side measures text through timelineMetrics, has
// report::layoutTimeline place everything for a given width, and passes the result on with a set
// of colours. No layout is cached, so size hints, painting, hit tests and accessible rectangles
// each lay out afresh from the same timeline and font. The widget's main state is the index of the
// focused mark: keyboard, mouse and focus handlers move it through focusMark, and the painting and
// the accessible objects read it.
constexpr double kInset = 3;         // room for the focus frame at the edges
constexpr double kMinContrast = 4.6; // a little over 4.5:1, for rounding in the renderer
constexpr int kPreferredChars = 64;  // the band's preferred width, in average characters
constexpr int kNarrowestWidth = 160;

// The length is passed along, so the view need not end in a null byte; the bytes are read as
// UTF-8.
QString fromCore(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Blends each channel in a straight line: 0 gives a, 1 gives b, and white to black at 0.6 gives
// 0.4 in each channel. Alpha is dropped, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double amountOfB)
{
    const auto blend = [amountOfB](double x, double y) { return x + (y - x) * amountOfB; };
    return QColor::fromRgbF(static_cast<float>(blend(a.redF(), b.redF())),
                            static_cast<float>(blend(a.greenF(), b.greenF())),
                            static_cast<float>(blend(a.blueF(), b.blueF())));
}

// The WCAG relative luminance, from 0 for black to 1 for white: each channel is made linear before
// the weights apply.
double relativeLuminance(const QColor& colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

QRectF toQt(const report::Rect& r)
{
    return {r.x, r.y, r.width, r.height};
}

// Uses the painter's current pen and font, so the caller sets both first.
void drawLabel(QPainter& painter, const report::PlacedLabel& label)
{
    if (!label.text.empty())
        painter.drawText(toQt(label.box), Qt::AlignCenter | Qt::TextSingleLine,
                         QString::fromStdString(label.text));
}

// The timeline as one character of a document, laid out anew at the document's text width.
class PrintedTimeline : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Keeps its own timeline, because the document asks for sizes and drawing long after the
    // insertion has returned.
    PrintedTimeline(report::Timeline timeline, QObject* parent)
        : QObject(parent), m_timeline(std::move(timeline))
    {}

    // The same number goes into registerHandler and into the placeholder's format; that match is
    // how the document finds this handler.
    static constexpr int kObjectType = QTextFormat::UserObject + 22;

    // Reserves the room in the text. When the document gets another text width, as printSummary
    // sets to shrink a tall page, the picture is laid out again to suit it.
    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat&) override
    {
        const report::TimelineLayout layout = layoutFor(document);
        return {layout.width, layout.height};
    }

    // Takes only the corner from rect; the size agrees with intrinsicSize because both go through
    // layoutFor. The save and restore keep the font and the shift from reaching the text drawn
    // next.
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat&) override
    {
        painter->save();
        painter->setFont(labelFont(document));
        painter->translate(rect.topLeft());
        paintTimeline(*painter, layoutFor(document), printTimelineColours());
        painter->restore();
    }

private:
    // A font sized in pixels reports a point size of -1 and is left as it is; 11 points become
    // 9.35.
    static QFont labelFont(const QTextDocument* document)
    {
        QFont font = document->defaultFont();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85); // smaller than the text, as a caption
        return font;
    }

    // A text width of 500 with a margin of 4 gives 500 - 8 - 2 = 490. The floor of 100 also covers
    // a document whose width is not set yet, which reports -1.
    report::TimelineLayout layoutFor(QTextDocument* document) const
    {
        // A hair narrower than the text, so that the line never wraps for rounding.
        const double width =
            std::max(document->textWidth() - 2 * document->documentMargin() - 2, 100.0);
        // Text is measured for the document's own paint device, so the label boxes fit at a
        // printer's resolution rather than the screen's.
        return report::layoutTimeline(
            m_timeline, width,
            timelineMetrics(labelFont(document), document->documentLayout()->paintDevice()));
    }

    report::Timeline m_timeline;
};

} // namespace

// Puts the picture above the first block that reads exactly "Milestones", the heading summaryHtml
// writes. Without such a block, as when that function stops early for dates past the calendar, it
// goes at the end of the last paragraph. The heading's wording and this search must change
// together.
void insertPrintedTimeline(QTextDocument& document, const report::Timeline& timeline)
{
    // Registered before the placeholder goes in, so that the layout can already size it. The
    // document is the handler's parent and deletes it.
    document.documentLayout()->registerHandler(PrintedTimeline::kObjectType,
                                               new PrintedTimeline(timeline, &document));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == QLatin1String("Milestones")) {
            cursor = QTextCursor(block);
            // The cursor stands at the heading's start, so the split leaves an empty block above
            // and the cursor in the heading; one step back reaches the empty block.
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::PreviousBlock);
            break;
        }
    }
    QTextBlockFormat plain;
    plain.setTopMargin(6);
    plain.setBottomMargin(6);
    // Replaces the whole block format instead of merging, so nothing taken over from the heading
    // stays on the picture's paragraph.
    cursor.setBlockFormat(plain);
    QTextCharFormat object;
    object.setObjectType(PrintedTimeline::kObjectType);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

// The order of the colours does not matter. The ratio runs from 1 for equal luminance to 21 for
// black on white: 1.05 / 0.05.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Background and text are settled first because the outline and the tints are mixed from them. The
// Active group is read throughout, so the picture keeps its colours when the window is not active.
TimelineColours screenTimelineColours(const QPalette& palette, const QColor& accent)
{
    TimelineColours colours;
    colours.background = palette.color(QPalette::Active, QPalette::Window);
    colours.text = palette.color(QPalette::Active, QPalette::WindowText);
    // Around a luminance of 0.18 black and white contrast about equally, 0.23 / 0.05 = 4.6 against
    // 1.05 / 0.23 = 4.57, so it marks where the better choice changes.
    if (contrastRatio(colours.text, colours.background) < kMinContrast)
        colours.text = relativeLuminance(colours.background) > 0.18 ? Qt::black : Qt::white;
    colours.accent =
        accent.isValid() ? accent : palette.color(QPalette::Active, QPalette::Highlight);
    colours.outline = mix(colours.background, colours.text, 0.6);
    // Three growing tints of the accent, each held back until the names on it stay readable.
    for (std::size_t i = 0; i < colours.parts.size(); ++i) {
        // The parts start at 0.14, 0.28 and 0.42 of the accent and step back by 0.02. At 0 the
        // tint is the background itself, which ends the loop. Two parts held back may end up
        // nearly alike; the dividing lines in paintTimeline still tell them apart.
        double amount = 0.14 * static_cast<double>(i + 1);
        QColor tint = mix(colours.background, colours.accent, amount);
        while (amount > 0 && contrastRatio(colours.text, tint) < kMinContrast) {
            amount -= 0.02;
            tint = mix(colours.background, colours.accent, std::max(amount, 0.0));
        }
        colours.parts[i] = tint;
    }
    return colours;
}

// Fixed greys, independent of palette and accent. Black text on the darkest part still has a
// contrast of about 13:1.
TimelineColours printTimelineColours()
{
    TimelineColours colours;
    colours.background = Qt::white;
    colours.text = Qt::black;
    colours.parts = {QColor(0xee, 0xee, 0xee), QColor(0xdd, 0xdd, 0xdd), QColor(0xcc, 0xcc, 0xcc)};
    colours.outline = QColor(0x55, 0x55, 0x55);
    colours.accent = QColor(0x33, 0x33, 0x33);
    return colours;
}

// Measures in the device's units, or the screen's when device is null. The device must match the
// one painted on, or texts will not fit their boxes.
report::LabelMetrics timelineMetrics(const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    report::LabelMetrics result;
    // The metrics are captured by copy, so the function stays usable after this call has returned.
    result.textWidth = [metrics](std::string_view text) {
        // Rounded up: a text drawn at a fractional position must not lose a pixel to the box.
        return std::ceil(metrics.horizontalAdvance(fromCore(text))) + 1;
    };
    result.lineHeight = std::ceil(metrics.height());
    // A fifth of the text height, but at least 3: a height of 20 gives 4, while 12 gives 2 and is
    // raised to 3.
    result.padding = std::max(3.0, std::round(metrics.height() / 5));
    return result;
}

// Serves tooltips and accessible names alike. The one call to arg fills all places in a single
// pass, so a percent sign in a name is not taken for a place marker.
QString timelineMarkText(const report::TimelineMark& mark)
{
    return QStringLiteral("%1, %2: %3")
        .arg(fromCore(mark.name), QString::fromStdString(mark.weeks),
             QString::fromStdString(mark.dateText));
}

// Works in the layout's own coordinates, so callers move the painter first. The painting order
// matters: fills, then lines, then the marker, then texts, so that the names stay on top. A
// focusedMark outside the list, such as -1, draws no frame.
void paintTimeline(QPainter& painter, const report::TimelineLayout& layout,
                   const TimelineColours& colours, int focusedMark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const report::Rect& band = layout.band;
    const double unit = std::max(1.0, band.height / 12); // line widths grow with the font

    // Parts and colours are paired by index, so a layout must not have more parts than there are
    // tints.
    for (std::size_t i = 0; i < layout.parts.size(); ++i)
        painter.fillRect(toQt(layout.parts[i].area), colours.parts[i]);

    // Scan ranges as a strip along the band's top edge.
    for (std::size_t i = 0; i < layout.marks.size(); ++i) {
        const report::MarkPlace& mark = layout.marks[i];
        // A mark whose first and last places coincide has no range and gets no strip.
        if (mark.lastX > mark.firstX)
            painter.fillRect(QRectF(mark.firstX, band.y, mark.lastX - mark.firstX, band.height / 4),
                             colours.accent);
    }

    QPen outline(colours.outline, unit);
    outline.setCapStyle(Qt::FlatCap);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width is taken off each side to keep the stroke
    // inside the band.
    painter.drawRect(toQt(band).adjusted(unit / 2, unit / 2, -unit / 2, -unit / 2));
    for (const report::PartPlace& part : layout.parts) {
        // A part that starts at the band's left edge needs no divider, as the outline already runs
        // there.
        if (part.area.x > band.x)
            painter.drawLine(QPointF(part.area.x, band.y), QPointF(part.area.x, band.bottom()));
    }
    for (const report::TickPlace& tick : layout.ticks)
        painter.drawLine(QPointF(tick.x, band.bottom() - band.height / 4),
                         QPointF(tick.x, band.bottom()));
    for (const report::MarkPlace& mark : layout.marks)
        painter.drawLine(QPointF(mark.anchorX, mark.label.box.bottom()),
                         QPointF(mark.anchorX, band.y));
    // The due window: a bracket whose hooks point up to the band.
    const report::Rect& bracket = layout.dueBracket;
    const double inner = unit / 2;
    painter.drawPolyline(QPolygonF{{bracket.x + inner, bracket.y},
                                   {bracket.x + inner, bracket.bottom() - inner},
                                   {bracket.right() - inner, bracket.bottom() - inner},
                                   {bracket.right() - inner, bracket.y}});

    // The marker: a line across the band, and a pointer above its label.
    const double markerX = std::clamp(layout.markerX, unit, layout.width - unit);
    // The line is two units wide and its centre is clamped one unit from the edges, so it is not
    // cut off: with a unit of 2, a marker at 0 moves to 2 and covers 0 to 4.
    painter.setPen(QPen(colours.accent, 2 * unit, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(markerX, band.y), QPointF(markerX, band.bottom()));
    const report::Rect& markerBox = layout.markerLabel.box;
    // The arrow fills the gap between the due label and the marker's label, up to half the band's
    // height. Without a gap there is no arrow.
    const double pointer = std::min(markerBox.y - layout.dueLabel.box.bottom(), band.height / 2);
    if (pointer > 0) {
        QPainterPath arrow;
        arrow.moveTo(layout.markerX, markerBox.y - pointer);
        arrow.lineTo(layout.markerX + pointer * 0.7, markerBox.y);
        arrow.lineTo(layout.markerX - pointer * 0.7, markerBox.y);
        arrow.closeSubpath();
        painter.fillPath(arrow, colours.accent);
    }

    painter.setPen(colours.text);
    for (const report::PlacedLabel* label : layout.labels())
        drawLabel(painter, *label);

    if (focusedMark >= 0 && static_cast<std::size_t>(focusedMark) < layout.marks.size()) {
        QPen frame(colours.accent, unit, Qt::DotLine);
        painter.setPen(frame);
        painter.drawRect(toQt(layout.marks[static_cast<std::size_t>(focusedMark)].label.box)
                             .adjusted(-unit, -unit / 2, unit, unit / 2));
    }
    painter.restore();
}

namespace {

// Read aloud, "10+0" is "10 weeks 0 days"; the tooltips keep the short form.
QString spoken(const QString& text)
{
    return QString::fromStdString(calculator::spokenGestation(text.toStdString()));
}

// One mark of the timeline as a screen reader meets it: an item of the picture's list, named
// by what it is and its dates, focused while the keyboard is on it.
class MarkAccessible : public QAccessibleInterface
{
public:
    // Holds a guarded pointer, which turns null when the widget goes, and a place in the list
    // rather than a mark.
    MarkAccessible(TimelineWidget* timeline, int index) : m_timeline(timeline), m_index(index) {}

    // The answer may change over time: a shorter timeline makes the later places invalid, and a
    // longer one makes them valid again.
    bool isValid() const override
    {
        return m_timeline && m_index < static_cast<int>(m_timeline->timeline().marks.size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_timeline ? m_timeline->window()->windowHandle() : nullptr;
    }
    // Returns the interface Qt keeps for the widget; TimelineAccessible::indexOfChild compares
    // against it to know its own marks.
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_timeline);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return spoken(timelineMarkText(mark()));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !m_timeline->isVisible();
        state.focusable = true;
        state.selectable = true;
        // Selection follows the remembered mark even while the keyboard is elsewhere; focus also
        // needs the widget to have it.
        state.selected = m_timeline->focusedMark() == m_index;
        state.focused = state.selected && m_timeline->hasFocus();
        return state;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const report::Rect box =
            m_timeline->currentLayout().marks[static_cast<std::size_t>(m_index)].label.box;
        // The layout starts inside the inset, so the inset is added back, as paintEvent does,
        // before mapping to the screen.
        const QRect local =
            QRectF(box.x + kInset, box.y + kInset, box.width, box.height).toAlignedRect();
        return {m_timeline->mapToGlobal(local.topLeft()), local.size()};
    }

    int index() const { return m_index; }

private:
    // Does not check the index; callers must have checked isValid first.
    const report::TimelineMark& mark() const
    {
        return m_timeline->timeline().marks[static_cast<std::size_t>(m_index)];
    }

    QPointer<TimelineWidget> m_timeline;
    int m_index;
};

// The picture as a list of its marks, named as a whole and described in one sentence.
class TimelineAccessible : public QAccessibleWidget
{
public:
    explicit TimelineAccessible(TimelineWidget* timeline)
        : QAccessibleWidget(timeline, QAccessible::List)
    {}
    // The marks were registered by hand in child, so they stay in Qt's accessibility cache until
    // they are removed here.
    ~TimelineAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_marks))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        return static_cast<int>(timeline()->timeline().marks.size());
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Kept by place: a new On date renames the marks rather than making new ones.
        while (m_marks.size() <= index) {
            auto* mark = new MarkAccessible(timeline(), static_cast<int>(m_marks.size()));
            m_marks.append(QAccessible::registerAccessibleInterface(mark));
        }
        return QAccessible::accessibleInterface(m_marks.at(index));
    }
    // Turns away other kinds of interface, marks of another timeline, and places beyond the
    // present list.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* mark = dynamic_cast<const MarkAccessible*>(child);
        return mark && mark->parent() == this && mark->index() < childCount() ? mark->index() : -1;
    }
    // Takes screen coordinates and looks at the label boxes only, while the mouse's markAt also
    // answers on leaders and ranges.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessibleInterface* mark = child(i); mark->rect().contains(x, y))
                return mark;
        }
        return nullptr;
    }

private:
    TimelineWidget* timeline() const { return static_cast<TimelineWidget*>(widget()); }

    mutable QList<QAccessible::Id> m_marks;
};

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* timelineFactory(const QString&, QObject* object)
{
    if (auto* timeline = qobject_cast<TimelineWidget*>(object))
        return new TimelineAccessible(timeline);
    return nullptr;
}

} // namespace

TimelineWidget::TimelineWidget(QWidget* parent) : QWidget(parent)
{
    // A static local is initialised once, so further timelines do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(timelineFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Timeline"));
    // Clicking alone gives no focus under this policy; mousePressEvent takes it when a mark is
    // hit.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(fromCore(report::kTimelineName));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The focused place is kept if the new list still reaches it and otherwise becomes -1. New texts
// may need other room, hence updateGeometry as well as a repaint.
void TimelineWidget::setTimeline(report::Timeline timeline)
{
    m_timeline = std::move(timeline);
    if (m_focusedMark >= static_cast<int>(m_timeline.marks.size()))
        m_focusedMark = -1;
    updateAccessibility();
    updateGeometry();
    update();
}

// Takes the widget's full width and removes the inset on both sides. Places in the result need
// kInset added to become widget coordinates.
report::TimelineLayout TimelineWidget::layoutAt(double width) const
{
    return report::layoutTimeline(m_timeline, std::max(width - 2 * kInset, 1.0),
                                  timelineMetrics(font()));
}

report::TimelineLayout TimelineWidget::currentLayout() const
{
    return layoutAt(width());
}

TimelineColours TimelineWidget::colours() const
{
    return screenTimelineColours(palette(), styles::StyleManager::tableColour(u"Accent"));
}

QSize TimelineWidget::sizeHint() const
{
    const int preferred =
        std::max(minimumSizeHint().width(),
                 static_cast<int>(QFontMetricsF(font()).averageCharWidth() * kPreferredChars));
    return {preferred, heightForWidth(preferred)};
}

QSize TimelineWidget::minimumSizeHint() const
{
    // The narrowest width at which every label keeps inside the picture.
    int width = kNarrowestWidth;
    // Tries 160, 180, 200 and so on with a full layout each time; the limit of 2000 ends the
    // search when no width fits.
    while (width < 2000 && !layoutAt(width).fits)
        width += 20;
    return {width, heightForWidth(width)};
}

int TimelineWidget::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(layoutAt(width).height + 2 * kInset));
}

void TimelineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(kInset, kInset);
    // The focused mark is remembered without focus, but its frame is drawn only with it.
    paintTimeline(painter, currentLayout(), colours(), hasFocus() ? m_focusedMark : -1);
}

int TimelineWidget::markAt(QPointF position) const
{
    const report::TimelineLayout layout = currentLayout();
    const QPointF at = position - QPointF(kInset, kInset);
    for (std::size_t i = 0; i < layout.marks.size(); ++i) {
        const report::MarkPlace& mark = layout.marks[i];
        const QRectF label = toQt(mark.label.box);
        // The label, its leader and its range on the band all answer.
        const QRectF leader(std::min(mark.firstX, mark.anchorX) - 3, label.bottom(),
                            std::abs(mark.lastX - mark.firstX) + 6,
                            layout.band.bottom() - label.bottom());
        // With equal first and last places the leader's area is still 6 wide, enough to point at.
        // Where areas overlap, the earlier mark wins.
        if (label.contains(at) || leader.contains(at))
            return static_cast<int>(i);
    }
    return -1;
}

bool TimelineWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = markAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(),
                               timelineMarkText(m_timeline.marks[static_cast<std::size_t>(index)]),
                               this);
        } else {
            QToolTip::hideText();
            // Ignored although handled, so that Qt can offer the tooltip request to the parent
            // widget.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// The one way to move to a mark: an index past either end is clamped, so -1 becomes 0. Without
// keyboard focus it only records the place and repaints; the tooltip and the screen reader's
// notice need focus.
void TimelineWidget::focusMark(int index)
{
    if (m_timeline.marks.empty())
        return;
    m_focusedMark = std::clamp(index, 0, static_cast<int>(m_timeline.marks.size()) - 1);
    updateAccessibility();
    update();
    if (hasFocus()) {
        const report::Rect box =
            currentLayout().marks[static_cast<std::size_t>(m_focusedMark)].label.box;
        const QPoint below(static_cast<int>(box.x + kInset),
                           static_cast<int>(box.bottom() + kInset));
        QToolTip::showText(
            mapToGlobal(below),
            timelineMarkText(m_timeline.marks[static_cast<std::size_t>(m_focusedMark)]), this);
        // While focusInEvent runs, the notice is queued until Qt has sent its own. The queued call
        // reads the mark and checks the focus again when it runs, as either may have changed.
        if (m_entering)
            QMetaObject::invokeMethod(this, &TimelineWidget::tellMarkFocused, Qt::QueuedConnection);
        else
            tellMarkFocused();
    }
}

void TimelineWidget::tellMarkFocused()
{
    // Focus moves to the mark's own object: a new name on the same one is not read out.
    if (!hasFocus() || m_focusedMark < 0)
        return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    // The child number counts from 0 and is the index TimelineAccessible::child takes.
    focused.setChild(m_focusedMark);
    QAccessible::updateAccessibility(&focused);
}

void TimelineWidget::updateAccessibility()
{
    const QString description =
        spoken(QString::fromStdString(report::describeTimeline(m_timeline)));
    // The description covers the whole timeline, so merely moving between marks leaves it the same
    // and sends nothing.
    if (description != accessibleDescription())
        setAccessibleDescription(description); // sends DescriptionChanged
}

void TimelineWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Qt says the picture took focus after this handler: the mark follows it.
    const QScopedValueRollback entering(m_entering, true);
    // Shift+Tab enters at the last mark and Tab at the first. Other ways in, such as the window
    // becoming active again, return to the remembered mark.
    if (event->reason() == Qt::BacktabFocusReason)
        focusMark(static_cast<int>(m_timeline.marks.size()) - 1);
    else if (event->reason() == Qt::TabFocusReason || m_focusedMark < 0)
        focusMark(0);
    else
        focusMark(m_focusedMark);
}

// Leaves the focused mark in place, so that focusInEvent can come back to it.
void TimelineWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QToolTip::hideText();
    updateAccessibility();
    update();
}

bool TimelineWidget::focusNextPrevChild(bool next)
{
    // Tab walks the marks before it leaves the picture.
    const int count = static_cast<int>(m_timeline.marks.size());
    if (hasFocus() && m_focusedMark >= 0) {
        // Returning true keeps the focus here. With three marks, Tab on index 2 gives 3, which is
        // out of range, so Qt moves on to the next widget.
        const int to = m_focusedMark + (next ? 1 : -1);
        if (to >= 0 && to < count) {
            focusMark(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// The arrows stop at the ends instead of wrapping, because focusMark clamps. Other keys go to the
// base class, so a dialog still gets its own.
void TimelineWidget::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(m_timeline.marks.size());
    switch (event->key()) {
    case Qt::Key_Left:
        focusMark(m_focusedMark - 1);
        break;
    case Qt::Key_Right:
        focusMark(m_focusedMark + 1);
        break;
    case Qt::Key_Home:
        focusMark(0);
        break;
    case Qt::Key_End:
        focusMark(count - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TimelineWidget::mousePressEvent(QMouseEvent* event)
{
    const int index = markAt(event->position());
    if (index >= 0) {
        // Focus comes first: focusInEvent picks the remembered mark, and the call below then
        // replaces it with the one clicked. The other way round, the tooltip and the notice would
        // be skipped for lack of focus.
        setFocus(Qt::MouseFocusReason);
        focusMark(index);
    }
    QWidget::mousePressEvent(event);
}

void TimelineWidget::changeEvent(QEvent* event)
{
    // The size hints are measured with the font, so the surrounding layout has to ask for them
    // again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace dialogs

#include "timelinewidget.moc"
