// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// A length limit for a line edit that refuses an edit whole. QLineEdit's own maxLength cuts a
// paste, a drop or typed text at the limit and keeps the start, which can leave a different but
// valid value ("45.2   mm? no: 9.9" becomes 45.2). Here the edit's own limit is lifted and this
// validator sees the whole text an edit would make: anything longer than the limit is refused,
// the field keeps what it had, and refused() follows once the edit is over, so that a message
// box opened from it never runs inside the line edit's own handling. Only the user's edits
// (typing, paste, drop, a screen reader's text) are refused; setText() sets what it is given.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace widgets {

class LengthLimit : public QValidator
{
    Q_OBJECT
public:
    // Installs itself as the edit's validator (the edit must have none) and owns nothing else.
    LengthLimit(QLineEdit* edit, int maximum);

    int maximum() const { return m_maximum; }
    // "Too long: at most 20 characters fit; not entered."
    QString message() const;

    State validate(QString& text, int& position) const override;

signals:
    // An edit was refused; once per refused edit, after the edit has returned.
    void refused(const QString& message);

private:
    int m_maximum;
    mutable bool m_refusalPending = false;
};

// The message of a limit of `maximum` characters, for sizing a message line ahead.
QString tooLongMessage(int maximum);

} // namespace widgets
