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
class DatePicker;
}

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

    // The ways in.
    QRadioButton* ScanWay = nullptr;
    QRadioButton* TransferWay = nullptr;
    QRadioButton* ConceptionWay = nullptr;
    QStackedWidget* Pages = nullptr;

    // A scan: its date, and its age in weeks and days or the crown-rump length.
    DatePicker* ScanDate = nullptr;
    QLabel* ScanDateMessage = nullptr;
    QRadioButton* ScanAgeChoice = nullptr;
    QLineEdit* ScanAge = nullptr;
    QLabel* ScanAgeMessage = nullptr;
    QRadioButton* CrlChoice = nullptr;
    QLineEdit* Crl = nullptr;
    QLabel* CrlMessage = nullptr;

    // An IVF transfer: its date and the embryo's age.
    DatePicker* TransferDate = nullptr;
    QLabel* TransferDateMessage = nullptr;
    QRadioButton* Day0 = nullptr;
    QRadioButton* Day3 = nullptr;
    QRadioButton* Day5 = nullptr;

    // A known conception date.
    DatePicker* ConceptionDate = nullptr;
    QLabel* ConceptionDateMessage = nullptr;

    // What OK will give.
    QLabel* FirstDayValue = nullptr;
    QLabel* DueDateValue = nullptr;
    QLabel* DifferenceLabel = nullptr;
    QLabel* DifferenceValue = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    QWidget* createScanPage();
    QWidget* createTransferPage();
    QWidget* createConceptionPage();
    QWidget* createResults();
    QLabel* newMessage(QWidget* parent);
    DatePicker* newDatePicker(QWidget* parent, const QString& name);
    void refresh();
    calculator::DatingInputs inputs() const;

    calendar::Date m_today;
    std::optional<calendar::Date> m_currentDueDate;
    QButtonGroup* m_ways = nullptr;
    QButtonGroup* m_measures = nullptr;
    QButtonGroup* m_embryoDays = nullptr;
    calculator::DatingResult m_result;
};

} // namespace dialogs
