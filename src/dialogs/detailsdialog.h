// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The Details dialog: the figures of the last calculation that a parent takes to the midwife,
// with the weeks pregnant on a date of the user's choosing (today at first). It shows what
// report::makeDetails returns and hands Copy, Save and Print to the window, which owns the
// file and print dialogs and the error box.

#include "report/details.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace widgets {
class Announcer;
class DatePicker;
} // namespace widgets

namespace dialogs {

class TimelineWidget;

using widgets::DatePicker;

class DetailsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const report::Details&)> copy;
        std::function<void(QWidget* parent)> save;
        std::function<void(QWidget* parent, const report::Details&)> print;
    };

    // `fields`: what the window's fields hold now, which the details compare with the inputs.
    DetailsDialog(const calculator::AgeInputs& calculation, QDate today, Actions actions,
                  QWidget* parent,
                  const std::optional<calculator::FieldValues>& fields = std::nullopt);

    DatePicker* onDatePicker() const { return m_onDate; }
    // Why the date last typed into On was refused; empty once the date changes.
    QString onDateMessage() const;
    const report::Details& details() const { return m_details; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }
    // Speaks a short outcome ("Copied") to a screen reader, focus staying put.
    void announce(const QString& text);
    // What a screen reader last heard from the dialog.
    QString lastAnnouncement() const;
    TimelineWidget* timeline() const { return m_timeline; }
    // The sentences above the dates: the inputs', then each warning.
    QLabel* inputsNote() const { return m_inputsNote; }
    const std::vector<QLabel*>& warnings() const { return m_warnings; }

private:
    struct Value
    {
        QLabel* label;
        QLabel* value;
    };

    void refresh();
    void announceOnDate();

    calculator::AgeInputs m_calculation;
    std::optional<calculator::FieldValues> m_fields;
    Actions m_actions;
    report::Details m_details;
    DatePicker* m_onDate = nullptr;
    QLabel* m_onDateMessage = nullptr;
    std::vector<Value> m_calculationValues;
    std::vector<Value> m_onDateValues;
    std::vector<Value> m_milestoneValues;
    TimelineWidget* m_timeline = nullptr;
    QLabel* m_inputsNote = nullptr;
    std::vector<QLabel*> m_warnings;
    QLabel* m_countNote = nullptr;
    QLabel* m_practiceNote = nullptr;
    QLabel* m_uncertaintyNote = nullptr;
    QLabel* m_adviceNote = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    widgets::Announcer* m_announcer = nullptr;
};

} // namespace dialogs
