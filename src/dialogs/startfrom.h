// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// "Start From Scan or Transfer...": a dialog that finds the first day of the last period that a
// dating scan, an IVF transfer or a known conception date stands for. The arithmetic and every
// message come from calculator::workOutDating (calculator/dating.h); the dialog only gathers
// the fields, shows what comes back and enables OK when it gives a first day. It changes
// nothing in the window: TForm1::StartFrom1Click takes the first day on OK.

#include "calculator/dating.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace widgets {
class Announcer;
class DatePicker;
} // namespace widgets

namespace dialogs {

using widgets::DatePicker;

class StartFromDialog : public QDialog
{
    Q_OBJECT
public:
    // currentDueDate: the due date of the results on show, if any, to compare with.
    StartFromDialog(calendar::Date today, std::optional<calendar::Date> currentDueDate,
                    QWidget* parent);

    // What the fields give now; acceptable() exactly while OK is enabled.
    const calculator::DatingResult& result() const { return m_result; }

    QPushButton* okButton() const;
    // The last text spoken to a screen reader: the due date the fields give, or a new message.
    QString lastAnnouncement() const;

    // The fields, for tests and renderers to read and to drive as a user would.
    struct Fields
    {
        // The ways in.
        QRadioButton* scanWay = nullptr;
        QRadioButton* transferWay = nullptr;
        QRadioButton* conceptionWay = nullptr;
        QStackedWidget* pages = nullptr;

        // A scan: its date, and its age in weeks and days or the crown-rump length.
        DatePicker* scanDate = nullptr;
        QLabel* scanDateMessage = nullptr;
        QRadioButton* scanAgeChoice = nullptr;
        QLineEdit* scanAge = nullptr;
        QLabel* scanAgeMessage = nullptr;
        QRadioButton* crlChoice = nullptr;
        QLineEdit* crl = nullptr;
        QLabel* crlMessage = nullptr;

        // An IVF transfer: its date and the embryo's age.
        DatePicker* transferDate = nullptr;
        QLabel* transferDateMessage = nullptr;
        QLabel* embryoAgeLabel = nullptr;
        QRadioButton* day0 = nullptr;
        QRadioButton* day3 = nullptr;
        QRadioButton* day5 = nullptr;
        QRadioButton* day6 = nullptr;

        // A known conception date.
        DatePicker* conceptionDate = nullptr;
        QLabel* conceptionDateMessage = nullptr;

        // What OK will give.
        QLabel* firstDayValue = nullptr;
        QLabel* dueDateValue = nullptr;
        QLabel* differenceLabel = nullptr;
        QLabel* differenceValue = nullptr;
        // What else OK changes.
        QLabel* okNote = nullptr;
        QDialogButtonBox* buttons = nullptr;
    };
    const Fields& fields() const { return m_fields; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createScanPage();
    QWidget* createTransferPage();
    QWidget* createConceptionPage();
    QWidget* createResults();
    QLabel* newMessage(QWidget* parent);
    DatePicker* newDatePicker(QWidget* parent, const QString& name);
    // Says on a field's message line, to a screen reader too, why an edit was refused.
    void sayRefusal(QWidget* field, QLabel* message, const QString& text);
    void refresh();
    void announceChanges(const calculator::DatingResult& before);
    calculator::DatingInputs inputs() const;

    calendar::Date m_today;
    std::optional<calendar::Date> m_currentDueDate;
    QButtonGroup* m_ways = nullptr;
    QButtonGroup* m_measures = nullptr;
    QButtonGroup* m_embryoDays = nullptr;
    calculator::DatingResult m_result;
    Fields m_fields;
    widgets::Announcer* m_announcer = nullptr;
    bool m_activated = false;
};

} // namespace dialogs
