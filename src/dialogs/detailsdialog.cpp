// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "dialogs/detailsdialog.h"

#include "calculator/announcement.h"
#include "dialogs/timelinewidget.h"
#include "widgets/announcer.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"
#include "widgets/screenfit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {
namespace {

QString fromCore(const std::string& text)
{
    return QString::fromStdString(text);
}

QLabel* newText(QWidget* parent, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* newNote(QWidget* parent)
{
    QLabel* note = newText(parent);
    note->setWordWrap(true);
    return note;
}

// Caption and value side by side, one row each, from the grid's next free row on.
template <class Rows>
void addRows(QGroupBox* box, QGridLayout* grid, const Rows& rows, std::vector<QLabel*>& values,
             std::vector<QLabel*>& captions)
{
    for (const report::Row& row : rows) {
        const int at = grid->rowCount();
        // The value says its caption to a screen reader, and Tab reaches it.
        QLabel* caption = new widgets::CaptionLabel(fromCore(row.label) + QLatin1Char(':'), box);
        QLabel* value = newText(box);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        value->setFocusPolicy(Qt::StrongFocus);
        grid->addWidget(caption, at, 0);
        grid->addWidget(value, at, 1);
        captions.push_back(caption);
        values.push_back(value);
    }
}

QGridLayout* newGrid(QGroupBox* box)
{
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

DetailsDialog::DetailsDialog(const calculator::AgeInputs& calculation, QDate today, Actions actions,
                             QWidget* parent, const std::optional<calculator::FieldValues>& fields)
    : QDialog(parent), m_calculation(calculation), m_fields(fields), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("DetailsDialog"));
    setWindowTitle(QStringLiteral("Details"));
    // A fixed-size dialog: a title and a close box, nothing to maximise or minimise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The first layout gives the rows; refresh() fills them.
    m_details = report::makeDetails(m_calculation, widgets::toDate(today), m_fields);
    // Heard as the dialog opens, before the field that has the focus.
    QStringList description{QStringLiteral(
        "Weeks pregnant, trimester and the usual milestones of the last calculation.")};
    for (const std::string& warning : m_details.warnings)
        description << fromCore(warning);
    setAccessibleDescription(description.join(QLatin1Char(' ')));

    // Installed below the content, within the screen, with the buttons.
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);

    std::vector<QLabel*> captions;
    std::vector<QLabel*> values;
    const auto take = [&values, &captions](std::vector<Value>& into) {
        for (std::size_t i = 0; i < values.size(); ++i)
            into.push_back({captions[i], values[i]});
        values.clear();
        captions.clear();
    };

    // What the dates come from and what to know before trusting them, above every date. Tab
    // reaches each sentence, as it does the values.
    const auto addSentence = [this, layout](const std::string& text) {
        QLabel* sentence = newNote(this);
        sentence->setText(fromCore(text));
        sentence->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        sentence->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(sentence);
        return sentence;
    };
    m_inputsNote = addSentence(m_details.inputsNote);
    m_inputsNote->setObjectName(QStringLiteral("DetailsInputs"));
    for (const std::string& warning : m_details.warnings) {
        QLabel* sentence = addSentence(warning);
        sentence->setObjectName(QStringLiteral("DetailsWarning"));
        m_warnings.push_back(sentence);
    }

    auto* calculationBox = new QGroupBox(QStringLiteral("Calculation"), this);
    calculationBox->setObjectName(QStringLiteral("DetailsCalculation"));
    QGridLayout* calculationGrid = newGrid(calculationBox);
    addRows(calculationBox, calculationGrid, m_details.calculation, values, captions);
    take(m_calculationValues);
    layout->addWidget(calculationBox);

    auto* onDateBox = new QGroupBox(QStringLiteral("Weeks pregnant"), this);
    onDateBox->setObjectName(QStringLiteral("DetailsOnDate"));
    QGridLayout* onDateGrid = newGrid(onDateBox);
    QLabel* onCaption = newText(onDateBox, QStringLiteral("&On:"));
    onCaption->setTextFormat(Qt::AutoText); // shows the access letter
    m_onDate = new DatePicker(onDateBox);
    m_onDate->setObjectName(QStringLiteral("DetailsOnDatePicker"));
    m_onDate->setDateRange(widgets::toQDate(calculator::kPickerMin),
                           widgets::toQDate(calculator::kPickerMax));
    m_onDate->setDateQuietly(today);
    m_onDate->setMinimumWidth(201); // the main window's first-day picker: the longest date fits
    m_onDate->setToolTip(QStringLiteral("The date to count the weeks on"));
    m_onDate->setAccessibleName(QStringLiteral("Weeks pregnant on"));
    m_onDate->setAccessibleDescription(
        QStringLiteral("Today at first. Alt+Down opens a calendar."));
    onCaption->setBuddy(m_onDate);
    onDateGrid->addWidget(onCaption, 0, 0);
    onDateGrid->addWidget(m_onDate, 0, 1, Qt::AlignLeft);
    // Why a typed date was refused, beside the field until the date next changes.
    m_onDateMessage = newNote(onDateBox);
    m_onDateMessage->setObjectName(QStringLiteral("DetailsOnDateMessage"));
    m_onDateMessage->hide();
    onDateGrid->addWidget(m_onDateMessage, 1, 1);
    addRows(onDateBox, onDateGrid, m_details.onDate, values, captions);
    take(m_onDateValues);
    m_countNote = newNote(onDateBox);
    onDateGrid->addWidget(m_countNote, onDateGrid->rowCount(), 0, 1, 2);
    layout->addWidget(onDateBox);

    m_timeline = new TimelineWidget(this);
    layout->addWidget(m_timeline);

    auto* milestoneBox = new QGroupBox(QStringLiteral("Milestones"), this);
    milestoneBox->setObjectName(QStringLiteral("DetailsMilestones"));
    QGridLayout* milestoneGrid = newGrid(milestoneBox);
    addRows(milestoneBox, milestoneGrid, m_details.milestones, values, captions);
    take(m_milestoneValues);
    m_practiceNote = newNote(milestoneBox);
    milestoneGrid->addWidget(m_practiceNote, milestoneGrid->rowCount(), 0, 1, 2);
    layout->addWidget(milestoneBox);

    m_uncertaintyNote = newNote(this);
    layout->addWidget(m_uncertaintyNote);
    m_adviceNote = newNote(this);
    layout->addWidget(m_adviceNote);
    if (m_details.pastTheCalendar) {
        // No date to count on: the inputs, why there are no dates, and the advice, as wide as
        // the details usually are, so that the sentences wrap as their room was reckoned.
        calculationBox->setMinimumWidth(m_timeline->sizeHint().width());
        for (QWidget* dated :
             {static_cast<QWidget*>(onDateBox), static_cast<QWidget*>(m_timeline),
              static_cast<QWidget*>(milestoneBox), static_cast<QWidget*>(m_uncertaintyNote)})
            dated->hide();
    }

    auto* buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("DetailsCopy"));
    m_copy->setAccessibleDescription(
        QStringLiteral("Copies the results and these details as plain text."));
    m_save =
        buttons->addButton(QStringLiteral("Save to C&alendar..."), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("DetailsSave"));
    m_save->setAccessibleDescription(
        QStringLiteral("Saves the due date, due window and milestones as an iCalendar file."));
    m_print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    m_print->setObjectName(QStringLiteral("DetailsPrint"));
    m_print->setAccessibleDescription(QStringLiteral("Prints these details on one page."));
    m_close = buttons->addButton(QDialogButtonBox::Close);
    m_close->setObjectName(QStringLiteral("DetailsClose"));
    m_close->setIcon(QIcon()); // as plain as its neighbours in every look
    // Enter closes, as in any message; the other buttons take Space or their letter.
    m_close->setDefault(true);
    // Nothing to take away past the calendar.
    for (QPushButton* takeAway : {m_copy, m_save, m_print})
        takeAway->setEnabled(!m_details.pastTheCalendar);
    widgets::layOutWithinScreen(this, layout, buttons, layout->spacing());

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (m_actions.copy) {
            m_actions.copy(m_details);
            announce(QStringLiteral("Copied"));
        }
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_actions.save)
            m_actions.save(this);
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_actions.print)
            m_actions.print(this, m_details);
    });
    // Every edit of the date, typed or picked, counts again at once.
    connect(m_onDate, &DatePicker::refused, this, [this](const QString& text) {
        m_onDateMessage->setText(text);
        m_onDateMessage->show();
        announce(text);
    });
    connect(m_onDate, &QDateEdit::dateChanged, this, [this] {
        m_onDateMessage->clear();
        m_onDateMessage->hide();
        refresh();
        announceOnDate();
    });

    // Tab order is creation order, top to bottom: the values, the picker among them, the
    // timeline, then the buttons as the box lays them out. The picker has the focus first.

    // The window's font throughout: under a style sheet children no longer inherit it. The
    // weight is set, not left to inherit, or the boxes' bold titles would pass it on.
    QFont font = widgets::windowFont();
    font.setBold(false);
    setFont(font);
    QFont title = font;
    title.setBold(true);
    for (QWidget* child : findChildren<QWidget*>())
        child->setFont(qobject_cast<QGroupBox*>(child) ? title : font);
    for (QLabel* warning : m_warnings)
        warning->setFont(title);

    // The values of all three boxes start at one line.
    int captionWidth = onCaption->sizeHint().width();
    for (const auto* rows : {&m_calculationValues, &m_onDateValues, &m_milestoneValues}) {
        for (const Value& row : *rows)
            captionWidth = std::max(captionWidth, row.label->sizeHint().width());
    }
    for (QGridLayout* grid : {calculationGrid, onDateGrid, milestoneGrid})
        grid->setColumnMinimumWidth(0, captionWidth);
    refresh();
    // Past the calendar the first warning says why there are no dates.
    if (m_details.pastTheCalendar)
        m_warnings.front()->setFocus(Qt::OtherFocusReason);
    else
        m_onDate->setFocus(Qt::OtherFocusReason);
}

QString DetailsDialog::onDateMessage() const
{
    return m_onDateMessage->text();
}

QString DetailsDialog::lastAnnouncement() const
{
    return m_announcer ? m_announcer->lastAnnouncement() : QString();
}

void DetailsDialog::announce(const QString& text)
{
    if (!m_announcer)
        m_announcer = new widgets::Announcer(this);
    m_announcer->announce(text);
}

// A new date in On speaks the counts it changes; focus stays in the field.
void DetailsDialog::announceOnDate()
{
    QStringList parts;
    for (const report::Row& row : m_details.onDate)
        parts << fromCore(calculator::spokenGestation(row.label + ": " + row.value));
    announce(parts.join(QStringLiteral("; ")));
}

void DetailsDialog::refresh()
{
    m_details = report::makeDetails(m_calculation, widgets::toDate(m_onDate->date()), m_fields);
    const auto show = [](const std::vector<Value>& shown, const std::vector<report::Row>& rows) {
        for (std::size_t i = 0; i < shown.size() && i < rows.size(); ++i) {
            const QString value = fromCore(rows[i].value);
            shown[i].value->setText(value);
            // Read as one, ages spelled out: "Weeks pregnant: 10 weeks 0 days".
            shown[i].value->setAccessibleName(
                fromCore(calculator::spokenGestation(rows[i].label + ": " + rows[i].value)));
        }
    };
    show(m_calculationValues, m_details.calculation);
    show(m_onDateValues, m_details.onDate);
    show(m_milestoneValues, m_details.milestones);
    m_timeline->setTimeline(report::makeTimeline(m_calculation, m_details.on));
    m_countNote->setText(fromCore(m_details.countNote));
    m_practiceNote->setText(fromCore(m_details.practiceNote));
    m_uncertaintyNote->setText(fromCore(m_details.uncertaintyNote));
    m_adviceNote->setText(fromCore(m_details.adviceNote));
}

} // namespace dialogs
