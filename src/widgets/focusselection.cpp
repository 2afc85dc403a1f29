// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/focusselection.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace widgets {
namespace {

bool g_moving = false; // between the first event of a focus move and the event loop's next turn

void passOn(QAccessibleEvent* event)
{
    // The bridge to the screen reader is reached through Qt's own dispatch alone.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
}

void duringFocusMove(QAccessibleEvent* event)
{
    // The caret too: Orca takes a caret move ahead of the focus event for the move itself, and
    // then reads only the selection.
    if (event->type() == QAccessible::TextSelectionChanged ||
        event->type() == QAccessible::TextCaretMoved)
        return;
    passOn(event);
    QAccessible::installUpdateHandler(duringFocusMove);
}

class FocusMoveWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!g_moving && (type == QEvent::FocusAboutToChange || type == QEvent::FocusOut ||
                          type == QEvent::FocusIn)) {
            // A move of focus runs through without the event loop: the next turn ends it.
            g_moving = true;
            QAccessible::installUpdateHandler(duringFocusMove);
            QMetaObject::invokeMethod(
                this,
                [] {
                    g_moving = false;
                    QAccessible::installUpdateHandler(nullptr);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void quietSelectionOnFocus()
{
    static FocusMoveWatch* watch = [] {
        auto* created = new FocusMoveWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    Q_UNUSED(watch);
}

} // namespace widgets
