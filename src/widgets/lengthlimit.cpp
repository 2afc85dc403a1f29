// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/lengthlimit.h"

#include <QLineEdit>
#include <QMetaObject>

#include <limits>

namespace widgets {

LengthLimit::LengthLimit(QLineEdit* edit, int maximum) : QValidator(edit), m_maximum(maximum)
{
    // The edit must not cut anything itself: the validator has to see the whole of it.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(this);
}

QString LengthLimit::message() const
{
    return tooLongMessage(m_maximum);
}

QValidator::State LengthLimit::validate(QString& text, int&) const
{
    if (text.size() <= m_maximum)
        return Acceptable;
    if (!m_refusalPending) {
        m_refusalPending = true;
        auto* self = const_cast<LengthLimit*>(this);
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->m_refusalPending = false;
                // A user's edit was undone and the text fits again; a text the program set
                // itself stays, and is the program's own business.
                const auto* edit = qobject_cast<const QLineEdit*>(self->parent());
                if (edit && edit->text().size() <= self->m_maximum)
                    emit self->refused(self->message());
            },
            Qt::QueuedConnection);
    }
    return Invalid;
}

QString tooLongMessage(int maximum)
{
    return QStringLiteral("Too long: at most %1 characters fit; not entered.").arg(maximum);
}

} // namespace widgets
