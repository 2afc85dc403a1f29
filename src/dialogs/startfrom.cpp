// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "dialogs/startfrom.h"

#include "calculator/calcage.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace dialogs {

namespace {

QString fromCore(const std::string& text)
{
    return QString::fromStdString(text);
}

// Wide enough for the longest date the pickers can show, as in the window.
constexpr int kPickerWidth = 201;

QLabel* newLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StartFromDialog::StartFromDialog(calendar::Date today, std::optional<calendar::Date> currentDueDate,
                                 QWidget* parent)
    : QDialog(parent), m_today(today), m_currentDueDate(currentDueDate)
{
    setObjectName(QStringLiteral("StartFromDialog"));
    setWindowTitle(QStringLiteral("Start From Scan or Transfer"));
    // A fixed size: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(widgets::windowFont());
    setLayoutDirection(Qt::LeftToRight);

    auto* ways = new QGroupBox(QStringLiteral("Start from"), this);
    ScanWay = new QRadioButton(QStringLiteral("A dating &scan"), ways);
    TransferWay = new QRadioButton(QStringLiteral("An &IVF transfer"), ways);
    ConceptionWay = new QRadioButton(QStringLiteral("A known &conception (ovulation) date"), ways);
    m_ways = new QButtonGroup(this);
    m_ways->addButton(ScanWay, static_cast<int>(calculator::DatingWay::Scan));
    m_ways->addButton(TransferWay, static_cast<int>(calculator::DatingWay::Transfer));
    m_ways->addButton(ConceptionWay, static_cast<int>(calculator::DatingWay::Conception));
    ScanWay->setChecked(true);
    auto* waysLayout = new QVBoxLayout(ways);
    waysLayout->setSpacing(4);
    for (QRadioButton* way : {ScanWay, TransferWay, ConceptionWay})
        waysLayout->addWidget(way);

    Pages = new QStackedWidget(this);
    Pages->addWidget(createScanPage());
    Pages->addWidget(createTransferPage());
    Pages->addWidget(createConceptionPage());

    QWidget* results = createResults();

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton()->setDefault(true);
    okButton()->setAccessibleDescription(
        QStringLiteral("Puts the first day into the window and calculates."));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ways);
    layout->addWidget(Pages);
    layout->addWidget(results);
    layout->addWidget(Buttons);
    // As large as its contents at every font and scale, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A style sheet keeps fonts from passing to children: each takes the window's own.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->setFont(widgets::windowFont());

    // Room for the longest message beside every field, so that the dialog never changes size;
    // an empty label keeps its line.
    const QFontMetrics metrics(widgets::windowFont());
    int messageWidth =
        metrics.horizontalAdvance(QStringLiteral("84.0 mm gives a scan age of 14+0"));
    for (std::string_view message : calculator::datingFieldMessages())
        messageWidth =
            std::max(messageWidth, metrics.horizontalAdvance(QString::fromUtf8(
                                       message.data(), static_cast<qsizetype>(message.size()))));
    for (QLabel* message : {ScanDateMessage, ScanAgeMessage, CrlMessage, TransferDateMessage,
                            ConceptionDateMessage}) {
        message->setMinimumWidth(messageWidth + 2);
    }
    DifferenceValue->setMinimumWidth(
        metrics.horizontalAdvance(QStringLiteral("99999 days earlier than the date from "
                                                 "the last period")) +
        2);

    connect(m_ways, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            refresh();
    });
    for (QButtonGroup* group : {m_measures, m_embryoDays}) {
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            if (checked)
                refresh();
        });
    }
    // Typing in a measure's field picks that measure.
    connect(ScanAge, &QLineEdit::textEdited, this, [this] { ScanAgeChoice->setChecked(true); });
    connect(Crl, &QLineEdit::textEdited, this, [this] { CrlChoice->setChecked(true); });
    for (QLineEdit* edit : {ScanAge, Crl})
        connect(edit, &QLineEdit::textChanged, this, &StartFromDialog::refresh);
    refresh();
    ScanWay->setFocus();
}

QPushButton* StartFromDialog::okButton() const
{
    return Buttons->button(QDialogButtonBox::Ok);
}

QLabel* StartFromDialog::newMessage(QWidget* parent)
{
    QLabel* message = newLabel(QString(), parent);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return message;
}

DatePicker* StartFromDialog::newDatePicker(QWidget* parent, const QString& name)
{
    auto* picker = new DatePicker(parent);
    picker->setDateRange(widgets::toQDate(calculator::kPickerMin),
                         widgets::toQDate(calculator::kPickerMax));
    picker->setDateQuietly(widgets::toQDate(m_today));
    picker->setMinimumWidth(kPickerWidth);
    picker->setAccessibleName(name);
    connect(picker, &QDateEdit::dateChanged, this, &StartFromDialog::refresh);
    // Typing that leaves no whole date changes no date; the text shows it.
    if (auto* edit = picker->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &StartFromDialog::refresh);
    return picker;
}

QWidget* StartFromDialog::createScanPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);

    QLabel* dateLabel = newLabel(QStringLiteral("Scan da&te:"), page);
    ScanDate = newDatePicker(page, QStringLiteral("Scan date"));
    dateLabel->setBuddy(ScanDate);
    ScanDateMessage = newMessage(page);

    ScanAgeChoice = new QRadioButton(QStringLiteral("Scan &age, weeks+days:"), page);
    ScanAge = new QLineEdit(page);
    ScanAge->setAccessibleName(QStringLiteral("Scan age in weeks and days"));
    ScanAge->setPlaceholderText(QStringLiteral("12+3"));
    ScanAgeMessage = newMessage(page);

    CrlChoice = new QRadioButton(QStringLiteral("C&rown-rump length, mm:"), page);
    Crl = new QLineEdit(page);
    Crl->setAccessibleName(QStringLiteral("Crown-rump length in millimetres"));
    Crl->setPlaceholderText(QStringLiteral("45.2"));
    CrlMessage = newMessage(page);

    m_measures = new QButtonGroup(this);
    m_measures->addButton(ScanAgeChoice, static_cast<int>(calculator::ScanMeasure::WeeksAndDays));
    m_measures->addButton(CrlChoice, static_cast<int>(calculator::ScanMeasure::CrownRumpLength));
    ScanAgeChoice->setChecked(true);

    const int editWidth =
        QFontMetrics(widgets::windowFont()).horizontalAdvance(QStringLiteral("00000.00")) + 8;
    for (QLineEdit* edit : {ScanAge, Crl}) {
        edit->setMaxLength(20);
        edit->setMinimumWidth(editWidth);
    }

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(ScanDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(ScanDateMessage, 1, 1);
    grid->addWidget(ScanAgeChoice, 2, 0);
    grid->addWidget(ScanAge, 2, 1, Qt::AlignLeft);
    grid->addWidget(ScanAgeMessage, 3, 1);
    grid->addWidget(CrlChoice, 4, 0);
    grid->addWidget(Crl, 4, 1, Qt::AlignLeft);
    grid->addWidget(CrlMessage, 5, 1);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* StartFromDialog::createTransferPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);

    QLabel* dateLabel = newLabel(QStringLiteral("Transfer da&te:"), page);
    TransferDate = newDatePicker(page, QStringLiteral("Transfer date"));
    dateLabel->setBuddy(TransferDate);
    TransferDateMessage = newMessage(page);

    QLabel* ageLabel = newLabel(QStringLiteral("Embryo's age:"), page);
    Day0 = new QRadioButton(QStringLiteral("Day &0: egg collection or insemination"), page);
    Day3 = new QRadioButton(QStringLiteral("Day &3"), page);
    Day5 = new QRadioButton(QStringLiteral("Day &5"), page);
    m_embryoDays = new QButtonGroup(this);
    m_embryoDays->addButton(Day0, 0);
    m_embryoDays->addButton(Day3, 3);
    m_embryoDays->addButton(Day5, 5);
    Day5->setChecked(true);
    for (QRadioButton* day : {Day0, Day3, Day5})
        day->setAccessibleDescription(QStringLiteral("The embryo's age at transfer"));

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(TransferDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(TransferDateMessage, 1, 1);
    grid->addWidget(ageLabel, 2, 0);
    grid->addWidget(Day0, 2, 1);
    grid->addWidget(Day3, 3, 1);
    grid->addWidget(Day5, 4, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* StartFromDialog::createConceptionPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);

    QLabel* dateLabel = newLabel(QStringLiteral("Conception da&te:"), page);
    ConceptionDate = newDatePicker(page, QStringLiteral("Conception date"));
    dateLabel->setBuddy(ConceptionDate);
    ConceptionDateMessage = newMessage(page);

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(ConceptionDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(ConceptionDateMessage, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* StartFromDialog::createResults()
{
    auto* box = new QGroupBox(QStringLiteral("This gives"), this);
    auto* grid = new QGridLayout(box);
    FirstDayValue = newLabel(QString(), box);
    DueDateValue = newLabel(QString(), box);
    DifferenceLabel = newLabel(QStringLiteral("Difference:"), box);
    DifferenceValue = newLabel(QString(), box);
    grid->addWidget(newLabel(QStringLiteral("First day of the last period:"), box), 0, 0);
    grid->addWidget(FirstDayValue, 0, 1);
    grid->addWidget(newLabel(QStringLiteral("Due date:"), box), 1, 0);
    grid->addWidget(DueDateValue, 1, 1);
    grid->addWidget(DifferenceLabel, 2, 0);
    grid->addWidget(DifferenceValue, 2, 1);
    grid->setColumnStretch(1, 1);
    // Compared only with a due date on show.
    DifferenceLabel->setVisible(m_currentDueDate.has_value());
    DifferenceValue->setVisible(m_currentDueDate.has_value());
    for (QLabel* value : {FirstDayValue, DueDateValue, DifferenceValue})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return box;
}

calculator::DatingInputs StartFromDialog::inputs() const
{
    const auto dateOf = [](const DatePicker* picker) -> std::optional<calendar::Date> {
        if (!picker->hasAcceptableInput())
            return std::nullopt;
        return widgets::toDate(picker->date());
    };
    calculator::DatingInputs in;
    in.way = static_cast<calculator::DatingWay>(m_ways->checkedId());
    in.today = m_today;
    in.currentDueDate = m_currentDueDate;
    in.scanDate = dateOf(ScanDate);
    in.measure = static_cast<calculator::ScanMeasure>(m_measures->checkedId());
    in.scanAge = ScanAge->text().toStdString();
    in.crl = Crl->text().toStdString();
    in.transferDate = dateOf(TransferDate);
    in.embryoDays = m_embryoDays->checkedId();
    in.conceptionDate = dateOf(ConceptionDate);
    return in;
}

void StartFromDialog::refresh()
{
    // Called while the dialog is still being built.
    if (!Buttons)
        return;
    m_result = calculator::workOutDating(inputs());
    Pages->setCurrentIndex(m_ways->checkedId());

    const auto show = [](QLabel* message, QWidget* field, const std::string& text) {
        message->setText(fromCore(text));
        // Screen readers hear what is wrong with a field together with the field.
        field->setAccessibleDescription(fromCore(text));
    };
    show(ScanDateMessage, ScanDate, m_result.scanDateMessage);
    show(ScanAgeMessage, ScanAge, m_result.scanAgeMessage);
    show(CrlMessage, Crl, m_result.crlMessage.empty() ? m_result.crlNote : m_result.crlMessage);
    show(TransferDateMessage, TransferDate, m_result.transferDateMessage);
    show(ConceptionDateMessage, ConceptionDate, m_result.conceptionDateMessage);

    FirstDayValue->setText(fromCore(m_result.firstDayText));
    DueDateValue->setText(fromCore(m_result.dueDateText));
    DifferenceValue->setText(fromCore(m_result.differenceText));
    okButton()->setEnabled(m_result.acceptable());
}

} // namespace dialogs
