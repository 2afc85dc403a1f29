// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The pregnancy as a picture: one band from 0+0 to 42+0 with its trimesters, week ticks, the
// due window, the milestones and a marker for the On date. makeTimeline gives the values and
// texts, layoutTimeline the geometry in the widget's own units; the widget only draws them.
// Days are counted from the count's first day, 280 days before the due date.

#include "calculator/calcage.h"
#include "calculator/gestation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

using calendar::Date;

inline constexpr std::int64_t kTimelineDays = calculator::kLastCountedDay; // 42+0, the band's end
inline constexpr std::int64_t kTickWeeks = 4;
inline constexpr std::string_view kTimelineName = "Pregnancy timeline"; // the accessible name
inline constexpr std::string_view kBeforeCountWord = "Before 0+0";
inline constexpr std::string_view kPastCountWord = "Past 42 weeks";
inline constexpr std::string_view kDueWindowLabel = "Due window";

struct TimelinePart
{
    calculator::Trimester trimester = calculator::Trimester::First;
    std::string name;      // "First trimester"
    std::string shortName; // "First", when the name does not fit
    std::int64_t firstDay = 0;
    std::int64_t endDay = 0; // the next part's first day; kTimelineDays for the last
};

struct TimelineTick
{
    std::int64_t day = 0; // weeks * 7
    std::string label;    // "0", "4", ... "40"
};

// A milestone or a trimester's first day.
struct TimelineMark
{
    std::string_view id;       // "early-scan", "second-trimester"
    std::string_view label;    // short, drawn above the band: "Dating scan"
    std::string_view name;     // in full, for a tooltip: "Early dating scan"
    std::string weeks;         // "10+0 to 14+1", "14+0"
    std::int64_t firstDay = 0; // [0, kTimelineDays]
    std::int64_t lastDay = 0;  // == firstDay for one day
    Date first;
    Date last;
    std::string dateText; // "10th May 2013 to 8th June 2013"
};

struct TimelineDueWindow
{
    std::int64_t firstDay = 0; // 38+0; the window never leaves the band
    std::int64_t lastDay = 0;  // 42+0
    Date first;
    Date last;
    std::string dateText;
};

enum class TimelineEdge
{
    None,   // drawn at its own day
    Before, // before 0+0, drawn at the band's left end
    Past,   // past 42+0, drawn at the band's right end
};

// Where the On date falls.
struct TimelineMarker
{
    std::int64_t countDay = 0; // days since the count's first day, negative before it
    std::int64_t day = 0;      // countDay clamped to [0, kTimelineDays]
    TimelineEdge edge = TimelineEdge::None;
    bool today = false;
    calculator::Trimester trimester = calculator::Trimester::Before;
    std::string weeks; // "24+3"; empty at an edge
    std::string label; // "Today, 24+3", "24+3", "Today, before 0+0", "Past 42 weeks"
};

struct Timeline
{
    Date countStart;
    Date dueDate;
    Date on;
    std::array<TimelinePart, 3> parts;
    std::vector<TimelineTick> ticks; // every kTickWeeks weeks from 0 to 40
    TimelineDueWindow dueWindow;
    std::vector<TimelineMark> marks; // by first day
    TimelineMarker marker;
};

// The timeline of a calculation with its marker on `on`; "Today" when `on` is
// calculation.today. Never fails.
Timeline makeTimeline(const calculator::AgeInputs& calculation, Date on);

// One sentence for a screen reader: "Today, 24+3, second trimester; 109 days to the due date on
// 23rd September 2027."
std::string describeTimeline(const Timeline& timeline);

// x of a day on a band `width` units wide: 0+0 at 0, 42+0 at width; days off the band too.
double timelineX(std::int64_t day, double width) noexcept;

struct Rect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const noexcept { return x + width; }
    double bottom() const noexcept { return y + height; }
    // A shared edge is no overlap.
    bool intersects(const Rect& other) const noexcept
    {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
};

// What the widget's font measures. Every label box is the text's width plus `padding` on each
// side and `lineHeight` tall; rows are `padding` apart.
struct LabelMetrics
{
    std::function<double(std::string_view)> textWidth;
    double lineHeight = 14;
    double padding = 3;
};

// The least room between two labels side by side, beyond their padding: wide enough that
// two labels never read as one ("Dating scan 2nd trimester"), about a letter's height.
double labelSpacing(const LabelMetrics& metrics) noexcept;

struct PlacedLabel
{
    std::string text; // empty: not drawn
    Rect box;
};

struct MarkPlace
{
    double firstX = 0;
    double lastX = 0;   // == firstX for one day
    double anchorX = 0; // the leader's x, within the label box: the middle of a range
    int row = 0;        // 0 next to the band
    PlacedLabel label;  // the leader runs from label.box.bottom() down to the band's top
};

struct PartPlace
{
    Rect area;        // the tinted part of the band
    PlacedLabel name; // the name if it fits, else the short name, else nothing
};

struct TickPlace
{
    double x = 0;
    PlacedLabel label; // empty text where labels are thinned out to keep them apart
};

struct TimelineLayout
{
    double width = 0;
    double height = 0; // everything lies within [0, width] x [0, height]
    int markRows = 0;
    Rect band;
    std::array<PartPlace, 3> parts;
    std::vector<TickPlace> ticks; // parallel to Timeline::ticks; notches at the band's bottom
    std::vector<MarkPlace> marks; // parallel to Timeline::marks
    Rect dueBracket;              // hooks at its two ends point up to the band
    PlacedLabel dueLabel;         // under the bracket
    double markerX = 0;           // a line across the band
    PlacedLabel markerLabel;      // the bottom row, under the marker's x
    // False when the width is too narrow for some label: it then starts at 0 and sticks out.
    bool fits = true;
    // False when some leader has to cross another mark's label (only on very narrow widths).
    bool leadersClear = true;

    // Every drawn label, for hit tests and checks.
    std::vector<const PlacedLabel*> labels() const;
};

// The geometry of `timeline` for a band `width` units wide. Labels never overlap one another,
// and labels side by side keep labelSpacing apart: one that has no room moves to another row
// (marks), is left out (every other tick) or gives way to a shorter one (trimester names).
// They stay within [0, width] whenever `fits`. Deterministic; metrics.textWidth must be set.
TimelineLayout layoutTimeline(const Timeline& timeline, double width, const LabelMetrics& metrics);

} // namespace report
