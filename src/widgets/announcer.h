// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Speaks a short text to a screen reader without moving focus. Qt 6.4 has no announcement
// call, so this is an empty one-pixel notification that is shown anew, named by the text, for
// each announcement: Orca speaks a notification as it appears (an alert it only speaks when
// the alert takes the focus). It paints nothing, lets the mouse through and takes no focus, so
// the window looks and behaves the same with it.

#include <QString>
#include <QWidget>

namespace widgets {

class Announcer : public QWidget
{
public:
    explicit Announcer(QWidget* parent);

    // Each call is spoken once, a repeat of the same text included.
    void announce(const QString& text);

    // The last text announced; empty before the first.
    QString lastAnnouncement() const { return accessibleName(); }
    // How many announcements were made.
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace widgets
