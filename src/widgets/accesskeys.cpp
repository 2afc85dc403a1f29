// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/accesskeys.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>

namespace widgets {

namespace {

// The caption an item had before a letter was marked in it here, and the caption that made.
constexpr char kPlainCaption[] = "ovalithPlainCaption";
constexpr char kMarkedCaption[] = "ovalithMarkedCaption";

// Case is ignored because a menu treats "s" and "S" as the same key.
bool takes(const QString& taken, QChar c)
{
    return taken.contains(c, Qt::CaseInsensitive);
}

// The caption as its owner set it: a letter marked here earlier does not count as theirs.
QString ownCaption(const QAction* action)
{
    const QString text = action->text();
    if (text == action->property(kMarkedCaption).toString())
        return action->property(kPlainCaption).toString();
    return text;
}

} // namespace

// Returns a null QChar when no letter is marked. "A && &B" gives B, and a lone "&" at the very end
// marks nothing.
QChar accessKeyOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1];
        ++i; // "&&" is an ampersand
    }
    return {};
}

// The first pass tries only letters that start a word, the second any letter. With "s" taken,
// "Save as" becomes "Save &as"; with "sa" taken, "Sa&ve as". If every letter is taken the caption
// comes back unchanged.
QString withAccessKey(const QString& caption, const QString& taken)
{
    if (!accessKeyOf(caption).isNull())
        return caption;
    for (const bool wordStartsOnly : {true, false}) {
        bool wordStart = true;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            // The pair is stepped over whole, since a marker put between its two characters would
            // change its meaning.
            if (c == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') {
                ++i;
                wordStart = false;
                continue;
            }
            if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !takes(taken, c))
                return caption.left(i) + u'&' + caption.mid(i);
            wordStart = !c.isLetterOrNumber();
        }
    }
    return caption;
}

// The bar is the parent and deletes the object with itself.
AccessKeys* AccessKeys::install(QMenuBar* bar)
{
    return new AccessKeys(bar);
}

AccessKeys::AccessKeys(QMenuBar* bar) : QObject(bar)
{
    watch(bar);
}

// Goes down through the submenus first, then marks this menu. Each menu is marked by itself, so
// the same letter may serve in two different ones.
void AccessKeys::watch(QWidget* menu)
{
    menu->installEventFilter(this);
    if (auto* popup = qobject_cast<QMenu*>(menu)) {
        // The last chance before the user reads the items and types a letter.
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { update(popup); });
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions)
        watchSubmenu(action);
    update(menu);
}

void AccessKeys::watchSubmenu(QAction* action)
{
    QMenu* submenu = action->menu();
    // The property keeps a submenu from being watched twice, for instance when its action is added
    // again, which would connect aboutToShow a second time.
    if (submenu && !submenu->property("ovalithAccessKeys").toBool()) {
        submenu->setProperty("ovalithAccessKeys", true);
        watch(submenu);
    }
}

void AccessKeys::update(QWidget* menu)
{
    m_pending.remove(menu);
    // Setting a caption below sends ActionChanged back to eventFilter; this flag keeps that from
    // queuing yet another update.
    const QScopedValueRollback updating(m_updating, true);
    const QList<QAction*> actions = menu->actions();
    // Markers the captions' owners chose come first.
    QString taken;
    for (const QAction* action : actions) {
        const QChar key = accessKeyOf(ownCaption(action));
        if (!action->isSeparator() && !key.isNull())
            taken += key;
    }
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QString own = ownCaption(action);
        if (!accessKeyOf(own).isNull())
            continue;
        // Letters are chosen anew from the owners' captions: "Open" and "Options" get O and p, and
        // once "Open" is gone "Options" gets O.
        const QString marked = withAccessKey(own, taken);
        if (marked != own)
            taken += accessKeyOf(marked);
        action->setProperty(kPlainCaption, own);
        action->setProperty(kMarkedCaption, marked);
        if (action->text() != marked)
            action->setText(marked);
    }
}

// Changes that arrive together lead to one update: the first starts the timer, and the rest find
// the menu pending. The menu may be deleted before the timer fires, hence the QPointer.
void AccessKeys::updateLater(QWidget* menu)
{
    if (m_pending.contains(menu))
        return;
    m_pending.insert(menu);
    const QPointer<QWidget> guarded(menu);
    QTimer::singleShot(0, this, [this, guarded] {
        if (guarded)
            update(guarded);
    });
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
        // A submenu that comes with a new action is watched at once; the menu receiving the action
        // is then refreshed like after any other change.
        watchSubmenu(static_cast<QActionEvent*>(event)->action());
        Q_FALLTHROUGH();
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        // After the menu has taken the change in, not in the middle of it.
        if (!m_updating)
            updateLater(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    // The event is passed on, so the menu still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace widgets
