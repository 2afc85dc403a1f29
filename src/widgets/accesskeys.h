// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Access letters for a menu bar and every menu under it, as the menu bar of the design gives
// them: each caption without a marker gets one of its own letters (or digits) marked with "&",
// unique within its menu, a word's first letter preferred. A caption that has a marker keeps
// it, and claims its letter first. Captions are looked at again whenever a menu's items
// change and just before a menu opens; window::StripHotkey reads a marked caption back unchanged.

#include <QObject>
#include <QPointer>
#include <QSet>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace widgets {

class AccessKeys : public QObject
{
    Q_OBJECT
public:
    // Watches the bar and its menus, present and future, for as long as the bar lives.
    static AccessKeys* install(QMenuBar* bar);

    // Marks the captions of one menu or of the bar now.
    void update(QWidget* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AccessKeys(QMenuBar* bar);
    void watch(QWidget* menu);
    void watchSubmenu(QAction* action);
    void updateLater(QWidget* menu);

    QSet<QWidget*> m_pending;
    bool m_updating = false;
};

// The caption with an access letter marked, when it has none: the first letter or digit that
// starts a word and is not in `taken` (compared ignoring case), else the first such letter
// anywhere, else the caption unchanged. A caption with a marker comes back unchanged.
QString withAccessKey(const QString& caption, const QString& taken);

// The marked letter of a caption, or a null QChar.
QChar accessKeyOf(const QString& caption);

} // namespace widgets
