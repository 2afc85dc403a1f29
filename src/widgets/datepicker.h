// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QPointer>
#include <QString>

class QCalendarWidget;

namespace widgets {

// A date-only picker in the user's long date format with a drop-down month calendar.
// Tab and Shift+Tab leave it (as in the design); the separators a date is typed with (space,
// comma, full stop, slash, dash) and Ctrl+Left / Ctrl+Right move between its own fields and
// stop at the first and last. Alt+Down drops the calendar down (F4, the other usual key, is the
// window's Exit), and so does a click anywhere on the drop-down button. The weekday name always
// follows the day, month and year, typed or pasted.
//
// Typing is the picker's own, field by field: a day or a month as its number, a month also by
// the first letters of its name, a year in full or as two digits (the nearest year with those
// last digits to the one shown). A field moves on once nothing more can be typed into it. A
// key that would make no date (31 in a 30-day month, a 13th month, a year out of range) is
// refused with a beep, and the weekday field takes no typing.
class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent);

    // The program's own setting of the date: no dateChanged, so no change handler runs.
    void setDateQuietly(QDate date);

    // Opens the drop-down calendar, as a click on the arrow does.
    void dropDown();

    // The strip of the control that drops the calendar down: the button, out to the control's
    // edges.
    QRect dropDownArea() const;

    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // The user changed the date. Neither the program's own setting counts nor an Enter or a
    // focus change that leaves the date as it was, which QDateEdit reports as a change too.
    void changed();
    // The drop-down calendar closed.
    void closeUp();

protected:
    bool focusNextPrevChild(bool next) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect arrowButton() const;
    // The next or previous field; none past the first or last.
    void stepField(bool next);
    // Types one character into the current field; false when the key is refused.
    bool typeIntoField(QChar typed);
    // Ends a year still being typed: two digits are read, other partial years refused.
    void finishYear();
    void showPartialYear();
    // Quiets the calendar's grid while its popup is closed; announces a new month while open.
    void watchCalendar(QWidget* popup, bool open);

    QDate m_reported;              // the date as last reported or set quietly
    bool m_inKeyPress = false;     // QDateTimeEdit asks for another field from its key handling
    int m_typedSection = -1;       // the field typed into last, while it is still the current one
    QString m_typed;               // what has been typed into m_typedSection so far
    bool m_showingPartial = false; // the edit shows a year still being typed
    QPointer<QCalendarWidget> m_watchedCalendar;
};

// A date text in the given format with its weekday name (long or short, in any letter case)
// replaced by the one that fits the day, month and year it names, so that a stale or mistyped
// weekday never moves the date. The text comes back unchanged when it names no weekday or no
// date. A cursor position after the name moves with the text.
// The year ending in the given two digits that lies nearest the one shown; the later of two
// equally near.
int nearestYear(int lastTwoDigits, int shownYear);

QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor = nullptr);

} // namespace widgets
