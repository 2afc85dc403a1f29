// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCalendarWidget;

namespace widgets {

// A date-only picker in the user's long date format with a drop-down month calendar.
// Tab and Shift+Tab leave it (as in the design); the separators a date is typed with (space,
// comma, full stop, slash, dash) and Ctrl+Left / Ctrl+Right move between its own fields and
// stop at the first and last. Alt+Down drops the calendar down (F4, the other usual key, is the
// window's Exit), and so does a click anywhere on the drop-down button. The weekday name always
// follows the day, month and year, typed or pasted, and is never a place to type: focus
// arriving from the keyboard starts at the day.
//
// Typing is the picker's own: a day or a month as its number, a month also by its name or the
// first letters of it, a year in full or as two digits (the nearest year with those last digits
// to the one shown). A field moves on once nothing more can be typed into it. What is typed is
// held as a draft and judged whole, once the last field is full or on any other key, a click
// or focus leaving: never a field at a time against the month shown before. A draft that makes
// no date the picker takes (29 February 2027, a 13th month, a year out of range) is refused:
// the date stays as it was and refused() says why. Escape drops a draft.
class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent);

    // The program's own setting of the date: no dateChanged, so no change handler runs. A draft
    // being typed is dropped.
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
    // A typed date was refused; the sentence says why. Sent once the key or focus change that
    // ended the typing is over, so that a message box opened from it runs outside the picker.
    void refused(const QString& message);

protected:
    bool focusNextPrevChild(bool next) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect arrowButton() const;
    // On to the next or previous field, passing over the weekday; none past the first or last.
    void stepField(bool next);
    // Makes the field at `index` the current one, as the keyboard would.
    void selectField(int index);
    // The field typing starts at: the day.
    int dayField() const;
    // The field after or before `from` that takes typing; -1 for none.
    int typingField(int from, bool next) const;
    // Types one character into the draft; false when the key is refused.
    bool typeKey(QChar typed);
    // The current field is full: on to the next, or the draft is complete.
    void moveOn();
    void showDraft();
    void showDate();
    // Sets the edit's text as it is, unread by QDateTimeEdit.
    void setEditText(const QString& text);
    // Takes the draft as a date, or refuses it and says why; then selects the given field, by
    // default the one typed into last.
    void judgeDraft(int fieldAfter = -1);
    // Takes the draft back: the date as it was, from the field the typing began in.
    void dropDraft();
    // Quiets the calendar's grid while its popup is closed; announces a new month while open.
    void watchCalendar(QWidget* popup, bool open);

    QDate m_reported;          // the date as last reported or set quietly
    bool m_inKeyPress = false; // QDateTimeEdit asks for another field from its key handling
    bool m_drafting = false;   // something has been typed and not yet judged
    QStringList m_draft;       // what has been typed into each field, by section index
    int m_draftField = -1;     // the field typing goes into
    int m_draftStart = -1;     // the field the draft began in
    bool m_movedOn = false;    // the field filled and moved on; a separator now is the user's own
    QString m_draftText;       // the text the draft was last shown as
    bool m_refusedJustNow = false; // the last key or focus change ended in a refusal
    QPointer<QCalendarWidget> m_watchedCalendar;
};

// The year ending in the given two digits that lies nearest the one shown; the later of two
// equally near.
int nearestYear(int lastTwoDigits, int shownYear);

// A date text in the given format with its weekday name (long or short, in any letter case)
// replaced by the one that fits the day, month and year it names, so that a stale or mistyped
// weekday never moves the date. The text comes back unchanged when it names no weekday or no
// date. A cursor position after the name moves with the text.
QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor = nullptr);

} // namespace widgets
