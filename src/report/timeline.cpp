// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "report/timeline.h"

#include "calculator/datephrase.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>
#include <numeric>

namespace report {
namespace {

using calculator::GestationalAge;
using calculator::kDueWindowHalf;
using calculator::Trimester;

// Lays a pregnancy out along a band of counted days, in two stages. makeTimeline turns dates into
// day numbers from the first counted day and prepares the texts; layoutTimeline turns those into
// rectangles for a given width and font metrics, and draws nothing itself. describeTimeline puts
// the same Timeline into a sentence. The layout works from top to bottom, but places the mark
// labels first because their row count decides where the band starts. Trouble is reported through
// the layout's flags: fits for a box wider than the band, leadersClear for a leader that may cross
// a label.
constexpr std::int64_t kLastTickWeeks = 40; // 42 is the band's end, labelled by its mark

static_assert(kTimelineDays % 7 == 0, "the band ends on a whole week");
static_assert(kLastTickWeeks % kTickWeeks == 0, "the last tick is a labelled one");

// Pairs a milestone's id with the text for its mark; the match is on the id, so rewording a
// milestone's name does not break it.
struct ShortLabel
{
    std::string_view id;
    std::string_view label;
};

// Milestone names are long for a mark; those not listed keep their name.
constexpr std::array<ShortLabel, 4> kShortLabels{{
    {"early-scan", "Dating scan"},
    {"mid-scan", "Mid scan"},
    {"second-trimester", "2nd trimester"},
    {"third-trimester", "3rd trimester"},
}};

std::string_view shortLabelOf(const calculator::Milestone& milestone)
{
    for (const ShortLabel& s : kShortLabels)
        if (s.id == milestone.id)
            return s.label;
    return milestone.name;
}

std::string lowerFirst(std::string_view text)
{
    std::string lowered(text);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast. Only
    // the first byte changes.
    if (!lowered.empty())
        lowered.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
    return lowered;
}

// The first counted day of each trimester, as trimesterOf draws the edges.
std::array<std::int64_t, 3> trimesterStarts()
{
    std::array<std::int64_t, 3> starts{0, 0, 0};
    Trimester previous = Trimester::First;
    int index = 0;
    // Asks trimesterOf day by day, so the edges are not written down a second time here. Stopping
    // at index 2 keeps the write below inside the array.
    for (std::int64_t day = 0; day <= kTimelineDays && index < 2; ++day) {
        const Trimester now = calculator::trimesterOf(GestationalAge{day});
        if (now != previous) {
            starts[static_cast<std::size_t>(++index)] = day;
            previous = now;
        }
    }
    return starts;
}

} // namespace

Timeline makeTimeline(const calculator::AgeInputs& calculation, Date on)
{
    using namespace calculator;
    Timeline t;
    t.dueDate = dueDateFor(calculation.firstDay, calculation.cycleDays, calculation.lutealDays);
    t.countStart = countStartFor(t.dueDate);
    t.on = on;
    // Day 0 is the first counted day; a date before it gives a negative number.
    const auto dayOf = [&](Date date) { return (date - t.countStart).count(); };

    const std::array<std::int64_t, 3> starts = trimesterStarts();
    for (std::size_t i = 0; i < t.parts.size(); ++i) {
        TimelinePart& part = t.parts[i];
        part.firstDay = starts[i];
        // Parts are half-open: each ends on the day the next one starts, and the last ends with
        // the band, so no gap or overlap appears.
        part.endDay = i + 1 < starts.size() ? starts[i + 1] : kTimelineDays;
        part.trimester = trimesterOf(GestationalAge{part.firstDay});
        part.shortName = std::string(trimesterText(part.trimester));
        part.name = part.shortName + " trimester";
    }

    // The label is in weeks and the position in days: week 8 sits at day 56.
    for (std::int64_t weeks = 0; weeks <= kLastTickWeeks; weeks += kTickWeeks)
        t.ticks.push_back({weeks * 7, std::to_string(weeks)});

    t.dueWindow.first = t.dueDate - kDueWindowHalf;
    t.dueWindow.last = t.dueDate + kDueWindowHalf;
    t.dueWindow.firstDay = dayOf(t.dueWindow.first);
    t.dueWindow.lastDay = dayOf(t.dueWindow.last);
    t.dueWindow.dateText = plainDateRange(t.dueWindow.first, t.dueWindow.last);

    for (const Milestone& m : milestonesAndTrimesters(t.dueDate)) {
        // Filled by position, so the order must follow the fields of TimelineMark: id, short
        // label, full name, weeks, first and last day number, first and last date, date text.
        t.marks.push_back({m.id, shortLabelOf(m), m.name, std::string(m.weeks), dayOf(m.first),
                           dayOf(m.last), m.first, m.last, plainDateRange(m.first, m.last)});
    }
    // Marks that start on the same day keep the order milestonesAndTrimesters gave them.
    std::stable_sort(
        t.marks.begin(), t.marks.end(),
        [](const TimelineMark& a, const TimelineMark& b) { return a.firstDay < b.firstDay; });

    TimelineMarker& marker = t.marker;
    const GestationalAge age = gestationalAgeOn(t.dueDate, on);
    marker.countDay = age.days;
    // countDay keeps the true day while this one is held on the band: at 300 days the marker
    // stands at day 294, the right end, and edge tells that the date lies beyond it.
    marker.day = std::clamp<std::int64_t>(age.days, 0, kTimelineDays);
    marker.edge = age.beforeCount()   ? TimelineEdge::Before
                  : age.beyondCount() ? TimelineEdge::Past
                                      : TimelineEdge::None;
    marker.today = on == calculation.today;
    marker.trimester = trimesterOf(age);
    marker.weeks = shortWeeksText(age);
    // Outside the count a fixed phrase replaces the weeks.
    std::string where = marker.edge == TimelineEdge::Before ? std::string(kBeforeCountWord)
                        : marker.edge == TimelineEdge::Past ? std::string(kPastCountWord)
                                                            : marker.weeks;
    // The text is lowered only when it follows "Today, "; standing alone it keeps its capital.
    marker.label = marker.today ? "Today, " + lowerFirst(where) : std::move(where);
    return t;
}

std::string describeTimeline(const Timeline& t)
{
    using calculator::datePhrase;
    using calculator::DateSpacing;
    const TimelineMarker& m = t.marker;
    // The date is spelled out only when it is not today.
    std::string text =
        m.today ? std::string("Today") : "On " + datePhrase(t.on, DateSpacing::Plain);
    switch (m.edge) {
    case TimelineEdge::Before:
        text += ", before the count's first day, " + datePhrase(t.countStart, DateSpacing::Plain);
        break;
    case TimelineEdge::Past:
        text += ", past 42 weeks";
        break;
    case TimelineEdge::None:
        text += ", " + m.weeks + ", " + lowerFirst(calculator::trimesterText(m.trimester)) +
                " trimester";
        break;
    }
    // Positive before the due date and negative after it; the branches below turn the sign so that
    // the sentence never shows a minus.
    const std::int64_t toGo = (t.dueDate - t.on).count();
    const std::string due = datePhrase(t.dueDate, DateSpacing::Plain);
    const auto days = [](std::int64_t n) {
        return std::to_string(n) + (n == 1 ? " day" : " days");
    };
    if (toGo > 0)
        text += "; " + days(toGo) + " to the due date on " + due + '.';
    else if (toGo < 0)
        text += "; " + days(-toGo) + " past the due date on " + due + '.';
    else
        text += "; this is the due date, " + due + '.';
    return text;
}

double labelSpacing(const LabelMetrics& metrics) noexcept
{
    return metrics.lineHeight / 2;
}

double timelineX(std::int64_t day, double width) noexcept
{
    // Linear, from 0 at day 0 to the full width at day 294. On a band 588 wide a day takes 2, so
    // day 280 lies at 560.
    return static_cast<double>(day) * width / static_cast<double>(kTimelineDays);
}

// The pointers lead into this layout, so they hold only while it exists and its lists are
// unchanged. Labels without text are skipped: thinned-out ticks and trimester names that did not
// fit.
std::vector<const PlacedLabel*> TimelineLayout::labels() const
{
    std::vector<const PlacedLabel*> all;
    const auto add = [&](const PlacedLabel& label) {
        if (!label.text.empty())
            all.push_back(&label);
    };
    for (const MarkPlace& m : marks)
        add(m.label);
    for (const PartPlace& p : parts)
        add(p.name);
    for (const TickPlace& tick : ticks)
        add(tick.label);
    add(dueLabel);
    add(markerLabel);
    return all;
}

namespace {

// Sizes and positions single-line label boxes. It keeps references to the metrics and to the
// caller's fits flag, so both must outlive it; through that reference even its const methods can
// report a box that is too wide.
class Placer
{
public:
    Placer(double width, const LabelMetrics& metrics, bool& fits)
        : m_width(width), m_metrics(metrics), m_fits(fits)
    {}

    double boxWidth(std::string_view text) const
    {
        return m_metrics.textWidth(text) + 2 * m_metrics.padding;
    }

    // A box centred on `centre`, moved inside [lo, hi]; at 0 when it is wider than the band.
    PlacedLabel centred(std::string_view text, double centre, double y, double lo = 0,
                        double hi = std::numeric_limits<double>::infinity()) const
    {
        const double w = boxWidth(text);
        // The default upper limit is infinite, so without an explicit one the band's right end
        // applies.
        hi = std::min(hi, m_width);
        if (w > m_width)
            m_fits = false;
        // The right limit is applied before the left, so the left wins if both cannot hold. On a
        // band 300 wide, a box of 80 centred at 280 would start at 240 and is moved to 220.
        const double x = std::max(lo, std::min(centre - w / 2, hi - w));
        return {std::string(text), Rect{std::max(0.0, x), y, w, m_metrics.lineHeight}};
    }

private:
    double m_width;
    const LabelMetrics& m_metrics;
    bool& m_fits;
};

// Rows of mark labels, from the band upwards. Each row takes, left to right, every label that
// fits between the leaders still waiting for a higher row, so that no leader crosses a label
// below it. When nothing fits, one label takes the row alone and a leader will cross it.
void placeMarkRows(std::vector<MarkPlace>& marks, const std::vector<std::string>& texts,
                   const Placer& placer, double width, double gap, double spacing,
                   TimelineLayout& layout)
{
    // Indexes are sorted, not the marks, so marks and texts keep matching by position.
    std::vector<std::size_t> waiting(marks.size());
    std::iota(waiting.begin(), waiting.end(), std::size_t{0});
    std::stable_sort(waiting.begin(), waiting.end(), [&](std::size_t a, std::size_t b) {
        return marks[a].anchorX < marks[b].anchorX;
    });

    int row = 0;
    // Each pass places at least one label, by fit or by the fallback, so the loop ends.
    while (!waiting.empty()) {
        std::vector<std::size_t> later;
        double rowRight = 0; // the right end of the last box in this row
        bool placedAny = false;
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            const std::size_t i = waiting[k];
            const double anchor = marks[i].anchorX;
            // The first label of a row may start at the band's left end; later ones keep their
            // distance from the box before.
            double lo = placedAny ? rowRight + spacing : 0.0;
            double hi = width;
            // waiting does not change during a pass, so the leaders of labels already placed in
            // this row also count as limits.
            for (const std::size_t j : waiting) {
                if (j == i)
                    continue;
                const double pole = marks[j].anchorX;
                // A leader at the same x as this one moves the lower limit past the anchor when
                // gap is above zero. Two such marks block each other until the fallback takes one
                // of them.
                if (pole <= anchor)
                    lo = std::max(lo, pole + gap);
                else
                    hi = std::min(hi, pole - gap);
            }
            const double w = placer.boxWidth(texts[i]);
            // Room alone is not enough: the anchor must lie within the free stretch too, or the
            // label could end up beside its own leader.
            if (lo <= anchor && anchor <= hi && hi - lo >= w) {
                // The y of 0 is provisional; layoutTimeline sets it once the number of rows is
                // known.
                marks[i].label = placer.centred(texts[i], anchor, 0, lo, hi);
                marks[i].row = row;
                rowRight = marks[i].label.box.right();
                placedAny = true;
            } else {
                later.push_back(i);
            }
        }
        // Nothing was placed, so later holds everything that was waiting and has a front: the
        // leftmost label.
        if (!placedAny) {
            const std::size_t i = later.front();
            marks[i].label = placer.centred(texts[i], marks[i].anchorX, 0);
            marks[i].row = row;
            later.erase(later.begin());
            layout.leadersClear = false;
        }
        waiting = std::move(later);
        ++row;
    }
    layout.markRows = row;
}

} // namespace

TimelineLayout layoutTimeline(const Timeline& t, double width, const LabelMetrics& metrics)
{
    TimelineLayout layout;
    layout.width = width;
    const double pad = metrics.padding;
    const double line = metrics.lineHeight;
    // The distance from one row's top to the next: a line and one padding between them.
    const double pitch = line + pad;
    const double spacing = labelSpacing(metrics);
    const Placer placer(width, metrics, layout.fits);
    const auto x = [&](std::int64_t day) { return timelineX(day, width); };

    // Mark labels first: their row count sets where the band starts.
    std::vector<std::string> markTexts;
    for (const TimelineMark& mark : t.marks) {
        MarkPlace place;
        place.firstX = x(mark.firstDay);
        place.lastX = x(mark.lastDay);
        // A mark that spans several days is anchored at the middle of its span.
        place.anchorX = (place.firstX + place.lastX) / 2;
        layout.marks.push_back(place);
        markTexts.emplace_back(mark.label);
    }
    placeMarkRows(layout.marks, markTexts, placer, width, pad, spacing, layout);
    // Row 0 is nearest the band and so has the largest y: with three rows it sits at 2 * pitch and
    // row 2 at 0.
    for (MarkPlace& m : layout.marks)
        m.label.box.y = (layout.markRows - 1 - m.row) * pitch;

    // Leaders need some length even from the lowest row.
    double y = layout.markRows * pitch + 2 * pad;
    layout.band = Rect{0, y, width, line + 2 * pad};
    for (std::size_t i = 0; i < t.parts.size(); ++i) {
        const TimelinePart& part = t.parts[i];
        PartPlace& place = layout.parts[i];
        place.area =
            Rect{x(part.firstDay), y, x(part.endDay) - x(part.firstDay), layout.band.height};
        // Half the spacing inside each end, so that names either side of a border stay apart.
        const double lo = place.area.x + (part.firstDay > 0 ? spacing / 2 : 0.0);
        const double hi = place.area.right() - (part.endDay < kTimelineDays ? spacing / 2 : 0.0);
        // The full name is tried first, then the short one. If neither fits, the name stays empty
        // and labels() leaves it out.
        for (const std::string& name : {part.name, part.shortName}) {
            if (placer.boxWidth(name) <= hi - lo) {
                place.name =
                    placer.centred(name, place.area.x + place.area.width / 2, y + pad, lo, hi);
                break;
            }
        }
    }
    y = layout.band.bottom() + pad;

    // Tick labels thinned to every 8, 20 or 40 weeks when every 4 would crowd; at worst "0" alone.
    for (const std::int64_t step :
         {kTickWeeks, 2 * kTickWeeks, 5 * kTickWeeks, 10 * kTickWeeks, kTimelineDays}) {
        // Drops what a denser, crowded attempt left behind.
        layout.ticks.clear();
        // Minus infinity means that the first label can never count as crowded.
        double lastRight = -std::numeric_limits<double>::infinity();
        bool crowded = false;
        for (const TimelineTick& tick : t.ticks) {
            TickPlace place;
            place.x = x(tick.day);
            // step is in weeks. The last step, 294, divides none of the tick weeks but 0, so a
            // single label remains and that attempt cannot be crowded.
            if ((tick.day / 7) % step == 0) {
                place.label = placer.centred(tick.label, place.x, y);
                crowded = crowded || place.label.box.x < lastRight + spacing;
                lastRight = place.label.box.right();
            }
            // A tick without a label is kept, as its position is still needed.
            layout.ticks.push_back(std::move(place));
        }
        if (!crowded)
            break;
    }
    y += line + pad;

    // Drawn on the same day scale as the band, so it lines up with the days above it.
    layout.dueBracket =
        Rect{x(t.dueWindow.firstDay), y, x(t.dueWindow.lastDay) - x(t.dueWindow.firstDay), 2 * pad};
    y = layout.dueBracket.bottom();
    layout.dueLabel =
        placer.centred(kDueWindowLabel, layout.dueBracket.x + layout.dueBracket.width / 2, y);
    y += line + 2 * pad; // room for the marker's pointer

    // Uses the clamped day, so the marker stays on the band even for dates outside the count.
    layout.markerX = x(t.marker.day);
    layout.markerLabel = placer.centred(t.marker.label, layout.markerX, y);
    // The marker's label is the lowest item, so its bottom gives the total height; anything added
    // below it must move this line.
    layout.height = layout.markerLabel.box.bottom();
    return layout;
}

} // namespace report
