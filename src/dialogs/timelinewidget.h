// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The pregnancy timeline as a picture: draws what report::layoutTimeline returns, on screen in
// the look's colours and on the printed page in greys. The widget adds hover and keyboard
// access to the marks; every figure and text comes from report::makeTimeline.

#include "report/timeline.h"

#include <QColor>
#include <QWidget>

#include <array>

class QFont;
class QPainter;
class QPalette;
class QPaintDevice;
class QTextDocument;

namespace dialogs {

// The colours of one drawing. Every label is drawn in `text` on `background` or on a part's
// tint; both pairs keep at least 4.5:1.
struct TimelineColours
{
    QColor background;
    QColor text;
    std::array<QColor, 3> parts;
    QColor outline; // band, ticks, leaders, bracket
    QColor accent;  // scan ranges, the marker, the focus frame
};

// From a palette (the look's table sets it) and the look's accent, when it has one.
TimelineColours screenTimelineColours(const QPalette& palette, const QColor& accent = {});
// Black and greys on white.
TimelineColours printTimelineColours();
// WCAG contrast ratio, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// Label sizes in `font` as drawn on `device` (the screen when null).
report::LabelMetrics timelineMetrics(const QFont& font, QPaintDevice* device = nullptr);

// Draws `layout` with its origin at the painter's origin, in the painter's current font.
// focusedMark: index into timeline.marks to frame, or -1.
void paintTimeline(QPainter& painter, const report::TimelineLayout& layout,
                   const TimelineColours& colours, int focusedMark = -1);

// Puts the timeline, in greys, into a page of rich text before the block that reads
// "Milestones" (at the end when there is none), as wide as the text. It is drawn with the
// document's painter, so it stays vector shapes and text in a PDF.
void insertPrintedTimeline(QTextDocument& document, const report::Timeline& timeline);

// "Early dating scan, 10+0 to 14+1: 10th May 2013 to 8th June 2013"
QString timelineMarkText(const report::TimelineMark& mark);

class TimelineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineWidget(QWidget* parent = nullptr);

    void setTimeline(report::Timeline timeline);
    const report::Timeline& timeline() const { return m_timeline; }
    // The geometry as drawn at the widget's current size, in its own units.
    report::TimelineLayout currentLayout() const;
    int focusedMark() const { return m_focusedMark; } // -1: none
    TimelineColours colours() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    report::TimelineLayout layoutAt(double width) const;
    int markAt(QPointF position) const;
    void focusMark(int index);
    void updateAccessibility();
    // Tells a screen reader that the focused mark has the focus.
    void tellMarkFocused();

    report::Timeline m_timeline;
    int m_focusedMark = -1;
    bool m_entering = false; // in focusInEvent
};

} // namespace dialogs
