// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace widgets {
namespace {

class NotificationAccessible : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {}
    QString text(QAccessible::Text t) const override
    {
        // The name alone: a description would be spoken after it.
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
};

QAccessibleInterface* notificationFactory(const QString&, QObject* object)
{
    if (auto* announcer = dynamic_cast<Announcer*>(object))
        return new NotificationAccessible(announcer);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(notificationFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::announce(const QString& text)
{
    if (text.isEmpty())
        return;
    // Hidden and shown again so that a repeated text is spoken again.
    hide();
    setAccessibleName(text);
    setGeometry(0, 0, 1, 1);
    show();
    ++m_count;
}

} // namespace widgets
