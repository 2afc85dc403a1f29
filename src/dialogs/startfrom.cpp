// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "dialogs/startfrom.h"

#include "calculator/announcement.h"
#include "calculator/calcage.h"
#include "calculator/typeddate.h"
#include "widgets/accessibletext.h"
#include "widgets/announcer.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "widgets/dates.h"
#include "widgets/lengthlimit.h"
#include "widgets/readablecolours.h"
#include "widgets/screenfit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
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
#include <utility>

namespace dialogs {

namespace {

// Lets the user derive the first day of the last period and the due date from a scan, an embryo
// transfer or a conception date. The constructor builds the three pages, the result box and the
// buttons, then connects the controls. From then on each edit runs refresh(), which collects the
// widgets' state through inputs(), has calculator::workOutDating judge it and keeps the answer in
// m_result. The labels, accessible texts, enabled fields and OK button are then set from that
// answer and the chosen radios. Input refused by a picker or a length limit goes through
// sayRefusal() to the same message labels, where it stays until the next refresh.
QString fromCore(const std::string& text)
{
    return QString::fromStdString(text);
}

// Wide enough for the longest date the pickers can show, as in the window.
constexpr int kPickerWidth = 201;
// Far more than any age or length takes; a longer paste is refused whole.
constexpr int kMeasureLength = 20;

// Plain text keeps QLabel from guessing at markup, so a character such as < is shown as it stands.
// An ampersand in a label marks an access key only once the label has a buddy.
QLabel* newLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The stack of pages is layout alone: as Qt's "layered pane" Orca names it on the way into
// every field, so it goes as a plain pane, which Orca passes over.
QAccessibleInterface* pagesFactory(const QString&, QObject* object)
{
    // Qt asks the factory about all kinds of objects. The name picks out the one stack, and
    // isWidgetType() makes the cast valid; null leaves any other object to the remaining
    // factories.
    if (object->objectName() == QLatin1String("StartFromPages") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    return nullptr;
}

} // namespace

// The order of the steps counts. The page builders create m_measures and m_embryoDays, which are
// connected further down, and the starting radios are checked before those connections exist, so
// that choosing them starts no refresh. The final refresh() then fills everything in once.
StartFromDialog::StartFromDialog(calendar::Date today, std::optional<calendar::Date> currentDueDate,
                                 QWidget* parent)
    : QDialog(parent), m_today(today), m_currentDueDate(currentDueDate)
{
    setObjectName(QStringLiteral("StartFromDialog"));
    widgets::installLineEditAccessibility();
    // The initialiser of a static local runs once, so however many dialogs are opened the factory
    // is installed a single time, before the first stack of pages exists.
    static const bool installed = [] {
        QAccessible::installFactory(pagesFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setWindowTitle(QStringLiteral("Start From Scan or Transfer"));
    // A fixed size: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(widgets::windowFont());
    setLayoutDirection(Qt::LeftToRight);

    auto* ways = new QGroupBox(QStringLiteral("Start from"), this);
    m_fields.scanWay = new QRadioButton(QStringLiteral("A dating &scan"), ways);
    m_fields.transferWay = new QRadioButton(QStringLiteral("An &IVF transfer"), ways);
    m_fields.conceptionWay =
        new QRadioButton(QStringLiteral("A known &conception (ovulation) date"), ways);
    m_ways = new QButtonGroup(this);
    // These ids are used twice: inputs() casts the checked one back to a DatingWay, and refresh()
    // takes it as the index of the page to show. The values of the enum must therefore match the
    // order in which the pages are added below: scan 0, transfer 1, conception 2.
    m_ways->addButton(m_fields.scanWay, static_cast<int>(calculator::DatingWay::Scan));
    m_ways->addButton(m_fields.transferWay, static_cast<int>(calculator::DatingWay::Transfer));
    m_ways->addButton(m_fields.conceptionWay, static_cast<int>(calculator::DatingWay::Conception));
    // One way is checked from the start, as a group with none checked reports the id -1, which is
    // neither a way nor a page.
    m_fields.scanWay->setChecked(true);
    auto* waysLayout = new QVBoxLayout(ways);
    waysLayout->setSpacing(4);
    for (QRadioButton* way : {m_fields.scanWay, m_fields.transferWay, m_fields.conceptionWay})
        waysLayout->addWidget(way);

    m_fields.pages = new QStackedWidget(this);
    m_fields.pages->setObjectName(QStringLiteral("StartFromPages"));
    m_fields.pages->addWidget(createScanPage());
    m_fields.pages->addWidget(createTransferPage());
    m_fields.pages->addWidget(createConceptionPage());

    QWidget* results = createResults();

    // Created after the pages and the results, because refresh() takes a non-null m_fields.buttons
    // as the sign that every widget it touches exists. Moved further up, an early signal could
    // reach labels that are not there yet.
    m_fields.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton()->setDefault(true);
    okButton()->setAccessibleDescription(
        QStringLiteral("Puts the first day into the window and calculates."));
    connect(m_fields.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_fields.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout;
    layout->addWidget(ways);
    layout->addWidget(m_fields.pages);
    layout->addWidget(results);
    // As large as its contents at every font and scale, and no larger than the screen.
    widgets::layOutWithinScreen(this, layout, m_fields.buttons, -1);

    // A style sheet keeps fonts from passing to children: each takes the window's own.
    const QList<QWidget*> children = findChildren<QWidget*>();
    // The search is recursive and runs once the pages and the layout are in place, so it also
    // reaches the widgets inside the pages. A widget added after this loop would have to be given
    // its font by itself.
    for (QWidget* child : children)
        child->setFont(widgets::windowFont());

    // Room for the longest message beside every field, so that the dialog never changes size;
    // an empty label keeps its line.
    const QFontMetrics metrics(widgets::windowFont());
    // A running maximum over sample messages, measured in the window's font. 29 February 2027 and
    // 31 September 2027 below are dates that do not exist, so they yield real refusal sentences to
    // measure. A new kind of message has to be added here if it can be longer than these.
    int messageWidth =
        std::max(metrics.horizontalAdvance(QStringLiteral("84.0 mm gives a scan age of 14+0")),
                 metrics.horizontalAdvance(widgets::tooLongMessage(kMeasureLength)));
    // The longest sentences for a typed date that is none.
    for (const std::string& message :
         {calculator::typedDateProblem(2027, 2, 29, calculator::kPickerMin, calculator::kPickerMax),
          calculator::typedDateProblem(2027, 9, 31, calculator::kPickerMin, calculator::kPickerMax),
          std::string(calculator::unreadableYearProblem())})
        messageWidth = std::max(messageWidth, metrics.horizontalAdvance(fromCore(message)));
    // A string_view need not end in a null character, so its length is passed along with its data.
    for (std::string_view message : calculator::datingFieldMessages())
        messageWidth =
            std::max(messageWidth, metrics.horizontalAdvance(QString::fromUtf8(
                                       message.data(), static_cast<qsizetype>(message.size()))));
    for (QLabel* message : {m_fields.scanDateMessage, m_fields.scanAgeMessage, m_fields.crlMessage,
                            m_fields.transferDateMessage, m_fields.conceptionDateMessage}) {
        // These labels do not wrap, so the width reserved here is what keeps a long message from
        // widening the dialog when it appears. The 2 pixels are slack beyond the measured text.
        message->setMinimumWidth(messageWidth + 2);
    }
    // Measured with a five-digit count of days and a full date, as a stand-by for the widest
    // sentence this line is expected to hold.
    m_fields.differenceValue->setMinimumWidth(
        metrics.horizontalAdvance(QStringLiteral("99999 days earlier than the due date now in "
                                                 "the window, 28th September 2027")) +
        2);

    // Choosing a radio toggles two buttons, the old one off and the new one on. Acting on the
    // checked one alone gives one refresh for each choice.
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
    // refresh() writes to labels and never to the text of these fields, so this signal cannot loop
    // back into it.
    for (QLineEdit* edit : {m_fields.scanAge, m_fields.crl})
        connect(edit, &QLineEdit::textChanged, this, &StartFromDialog::refresh);
    // This first run compares with a default m_result, so a message or due date that the starting
    // inputs already give counts as new and is announced.
    refresh();
    m_fields.scanWay->setFocus(Qt::TabFocusReason);
}

bool StartFromDialog::event(QEvent* event)
{
    // The base class goes first because its handling of the activation is what clears the mark;
    // set before this call, the attribute would be lost again. m_activated limits the step to the
    // first activation, so later ones leave the mark as Qt has it.
    const bool handled = QDialog::event(event);
    // Activation clears the keyboard-focus mark; a keyboard user needs to see where they start.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focus = focusWidget())
            focus->update();
    }
    return handled;
}

bool StartFromDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut &&
        (watched == m_fields.scanAgeChoice || watched == m_fields.crlChoice)) {
        auto* choice = static_cast<QRadioButton*>(watched);
        // The radio must be checked before the focus moves. Checking it runs refresh() through
        // m_measures, which enables the field beside it, and a disabled field cannot take the
        // focus. With weeks and days chosen, for example, the access key of the length radio first
        // enables the length field and then enters it. If the radio is already checked, nothing is
        // toggled and the field is enabled already.
        choice->setChecked(true);
        QLineEdit* field = choice == m_fields.scanAgeChoice ? m_fields.scanAge : m_fields.crl;
        field->setFocus(Qt::ShortcutFocusReason);
        // Ends the handling here; otherwise the radio would act on its own access key and keep the
        // focus itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Needs m_fields.buttons, so it can be called only once the constructor has created the button
// box, which owns the button returned.
QPushButton* StartFromDialog::okButton() const
{
    return m_fields.buttons->button(QDialogButtonBox::Ok);
}

QLabel* StartFromDialog::newMessage(QWidget* parent)
{
    QLabel* message = newLabel(QString(), parent);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return message;
}

// Starts the picker on today's date, within the range set just before. The signals are connected
// last, so that setting up the picker does not count as a change by the user.
DatePicker* StartFromDialog::newDatePicker(QWidget* parent, const QString& name)
{
    auto* picker = new DatePicker(parent);
    picker->setDateRange(widgets::toQDate(calculator::kPickerMin),
                         widgets::toQDate(calculator::kPickerMax));
    picker->setDateQuietly(widgets::toQDate(m_today));
    picker->setMinimumWidth(kPickerWidth);
    picker->setAccessibleName(name);
    // A single change of date may run refresh() twice, once for the date and once for the text
    // connected below. The second run finds the same result as the first and so announces nothing.
    connect(picker, &QDateEdit::dateChanged, this, &StartFromDialog::refresh);
    // A typed date that is none is said on the field's message line, until the next change.
    connect(picker, &DatePicker::refused, this, [this, picker](const QString& text) {
        // The fields are compared when the signal arrives, not when it is connected: the caller
        // stores the new picker in m_fields only after this method returns. A picker that is
        // neither of the first two is the conception date's.
        QLabel* message = picker == m_fields.scanDate       ? m_fields.scanDateMessage
                          : picker == m_fields.transferDate ? m_fields.transferDateMessage
                                                            : m_fields.conceptionDateMessage;
        sayRefusal(picker, message, text);
    });
    // Typing that leaves no whole date changes no date; the text shows it.
    if (auto* edit = picker->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &StartFromDialog::refresh);
    return picker;
}

QWidget* StartFromDialog::createScanPage()
{
    // Has no parent yet; the stack takes ownership when the constructor adds the page to it.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);

    // All three pages use T as the access key of their date. They do not clash, because Qt ignores
    // the access keys of hidden widgets and the stack shows one page at a time.
    QLabel* dateLabel = newLabel(QStringLiteral("Scan da&te:"), page);
    m_fields.scanDate = newDatePicker(page, QStringLiteral("Scan date"));
    dateLabel->setBuddy(m_fields.scanDate);
    m_fields.scanDateMessage = newMessage(page);

    m_fields.scanAgeChoice = new QRadioButton(QStringLiteral("Scan &age, weeks+days:"), page);
    m_fields.scanAge = new QLineEdit(page);
    // Named as its radio, which Orca speaks as its caption: the caption is heard once.
    m_fields.scanAge->setAccessibleName(QStringLiteral("Scan age, weeks+days"));
    m_fields.scanAge->setPlaceholderText(QStringLiteral("12+3"));
    m_fields.scanAgeMessage = newMessage(page);

    m_fields.crlChoice = new QRadioButton(QStringLiteral("C&rown-rump length, mm:"), page);
    m_fields.crl = new QLineEdit(page);
    m_fields.crl->setAccessibleName(QStringLiteral("Crown-rump length, mm"));
    m_fields.crl->setPlaceholderText(QStringLiteral("45.2"));
    m_fields.crlMessage = newMessage(page);
    // Each measure's radio is its field's caption.
    m_fields.scanAge->setProperty(widgets::kLabelledByProperty,
                                  QVariant::fromValue<QObject*>(m_fields.scanAgeChoice));
    m_fields.crl->setProperty(widgets::kLabelledByProperty,
                              QVariant::fromValue<QObject*>(m_fields.crlChoice));

    // Belongs to the dialog, not the page, as refresh() and inputs() use it whichever page is on
    // show. The ids are ScanMeasure values, which inputs() casts back.
    m_measures = new QButtonGroup(this);
    m_measures->addButton(m_fields.scanAgeChoice,
                          static_cast<int>(calculator::ScanMeasure::WeeksAndDays));
    m_measures->addButton(m_fields.crlChoice,
                          static_cast<int>(calculator::ScanMeasure::CrownRumpLength));
    // Checked here so that the group has a choice before the first refresh(), which enables one of
    // the two fields by it.
    m_fields.scanAgeChoice->setChecked(true);
    // Their access keys name the fields beside them: choose the measure and land in its field.
    m_fields.scanAgeChoice->installEventFilter(this);
    m_fields.crlChoice->installEventFilter(this);

    // Room for eight characters, taking the digit 0 as the measure, and a margin of 8 pixels.
    // Longer text is still accepted up to kMeasureLength and scrolls within the field.
    const int editWidth =
        QFontMetrics(widgets::windowFont()).horizontalAdvance(QStringLiteral("00000.00")) + 8;
    // Pairs each field with its own message label, so that the loop can send a refused paste to
    // the line beneath the right field.
    const std::pair<QLineEdit*, QLabel*> measures[] = {{m_fields.scanAge, m_fields.scanAgeMessage},
                                                       {m_fields.crl, m_fields.crlMessage}};
    for (const auto& [edit, message] : measures) {
        widgets::keepPlaceholderReadable(edit);
        edit->setMinimumWidth(editWidth);
        auto* limit = new widgets::LengthLimit(edit, kMeasureLength);
        // Said where the field's other messages are, until the next change. (Clang 14 captures
        // structured bindings only through an initialiser.)
        connect(limit, &widgets::LengthLimit::refused, this,
                [this, edit = edit, message = message](const QString& text) {
                    sayRefusal(edit, message, text);
                });
    }

    // Each field has its message in the next row, in the same column. The message rows stay in the
    // grid when empty, so the fields do not jump when a message appears.
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(m_fields.scanDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_fields.scanDateMessage, 1, 1);
    grid->addWidget(m_fields.scanAgeChoice, 2, 0);
    grid->addWidget(m_fields.scanAge, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_fields.scanAgeMessage, 3, 1);
    grid->addWidget(m_fields.crlChoice, 4, 0);
    grid->addWidget(m_fields.crl, 4, 1, Qt::AlignLeft);
    grid->addWidget(m_fields.crlMessage, 5, 1);
    // The empty last row takes up spare height. The stack is as tall as its tallest page, and
    // without this the rows of a shorter page would be spread apart.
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
    m_fields.transferDate = newDatePicker(page, QStringLiteral("Transfer date"));
    dateLabel->setBuddy(m_fields.transferDate);
    m_fields.transferDateMessage = newMessage(page);

    m_fields.embryoAgeLabel = newLabel(QStringLiteral("Embryo's age:"), page);
    m_fields.day0 =
        new QRadioButton(QStringLiteral("Day &0: egg collection or insemination"), page);
    m_fields.day3 = new QRadioButton(QStringLiteral("Day &3"), page);
    m_fields.day5 = new QRadioButton(QStringLiteral("Day &5"), page);
    m_fields.day6 = new QRadioButton(QStringLiteral("Day &6"), page);
    m_embryoDays = new QButtonGroup(this);
    // The ids are the days themselves, so inputs() passes the checked one on with no table: Day 5
    // has the id 5 and gives embryoDays 5. A further choice needs only its number as its id,
    // besides its place in the layout and in the loop below.
    m_embryoDays->addButton(m_fields.day0, 0);
    m_embryoDays->addButton(m_fields.day3, 3);
    m_embryoDays->addButton(m_fields.day5, 5);
    m_embryoDays->addButton(m_fields.day6, 6);
    m_fields.day5->setChecked(true);
    // A label can have only one buddy, so the caption names just the checked radio. The
    // description tells a screen reader what the day means on the others too.
    for (QRadioButton* day : {m_fields.day0, m_fields.day3, m_fields.day5, m_fields.day6})
        day->setAccessibleDescription(QStringLiteral("The embryo's age at transfer"));

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(m_fields.transferDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_fields.transferDateMessage, 1, 1);
    grid->addWidget(m_fields.embryoAgeLabel, 2, 0);
    grid->addWidget(m_fields.day0, 2, 1);
    grid->addWidget(m_fields.day3, 3, 1);
    grid->addWidget(m_fields.day5, 4, 1);
    grid->addWidget(m_fields.day6, 5, 1);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* StartFromDialog::createConceptionPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);

    QLabel* dateLabel = newLabel(QStringLiteral("Conception da&te:"), page);
    m_fields.conceptionDate = newDatePicker(page, QStringLiteral("Conception date"));
    dateLabel->setBuddy(m_fields.conceptionDate);
    m_fields.conceptionDateMessage = newMessage(page);

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(m_fields.conceptionDate, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_fields.conceptionDateMessage, 1, 1);
    // With two rows, this page leaves much of the stack's height over, which the empty row takes.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* StartFromDialog::createResults()
{
    auto* box = new QGroupBox(QStringLiteral("This gives"), this);
    auto* grid = new QGridLayout(box);
    // The value labels start empty, and refresh() fills them.
    m_fields.firstDayValue = newLabel(QString(), box);
    m_fields.dueDateValue = newLabel(QString(), box);
    m_fields.differenceLabel = newLabel(QStringLiteral("Difference:"), box);
    m_fields.differenceValue = newLabel(QString(), box);
    grid->addWidget(newLabel(QStringLiteral("First day of the last period:"), box), 0, 0);
    grid->addWidget(m_fields.firstDayValue, 0, 1);
    grid->addWidget(newLabel(QStringLiteral("Due date:"), box), 1, 0);
    grid->addWidget(m_fields.dueDateValue, 1, 1);
    grid->addWidget(m_fields.differenceLabel, 2, 0);
    grid->addWidget(m_fields.differenceValue, 2, 1);
    m_fields.okNote = newLabel(fromCore(calculator::okNote()), box);
    grid->addWidget(m_fields.okNote, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Compared only with a due date on show.
    m_fields.differenceLabel->setVisible(m_currentDueDate.has_value());
    // Visibility is settled once, here: the due date to compare with comes in through the
    // constructor and stays the same while the dialog is open.
    m_fields.differenceValue->setVisible(m_currentDueDate.has_value());
    // Tab reaches each line the box shows, so that a screen reader can read it again.
    for (QLabel* value :
         {m_fields.firstDayValue, m_fields.dueDateValue, m_fields.differenceValue, m_fields.okNote})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow setTextInteractionFlags(), which sets a focus policy of its own that Tab does
    // not stop at. The three value labels get theirs in refresh(), where it depends on whether
    // they have text; the note is given its text once and needs no such check.
    m_fields.okNote->setFocusPolicy(Qt::StrongFocus);
    return box;
}

// Gathers the state of all three pages, hidden ones included, and leaves it to the calculation to
// pick by `way`. What was entered on one page is therefore kept while the user looks at another.
calculator::DatingInputs StartFromDialog::inputs() const
{
    const auto dateOf = [](const DatePicker* picker) -> std::optional<calendar::Date> {
        // While the text is half typed, the picker still holds its last whole date. Passing that
        // on would give a result for a date no longer on show, so the date counts as missing until
        // the text is complete.
        if (!picker->hasAcceptableInput())
            return std::nullopt;
        return widgets::toDate(picker->date());
    };
    calculator::DatingInputs in;
    in.way = static_cast<calculator::DatingWay>(m_ways->checkedId());
    in.today = m_today;
    in.currentDueDate = m_currentDueDate;
    in.scanDate = dateOf(m_fields.scanDate);
    in.measure = static_cast<calculator::ScanMeasure>(m_measures->checkedId());
    // Both measures are passed as typed, without parsing, so that the calculation can judge them
    // and word the messages.
    in.scanAge = m_fields.scanAge->text().toStdString();
    in.crl = m_fields.crl->text().toStdString();
    in.transferDate = dateOf(m_fields.transferDate);
    in.embryoDays = m_embryoDays->checkedId();
    in.conceptionDate = dateOf(m_fields.conceptionDate);
    return in;
}

// Shows, describes and speaks the refusal at once. Unlike announceChanges(), it does not compare
// with what was said before, so the same refusal twice is announced twice. m_result is not
// touched, and the next refresh() replaces both the label's text and the field's description.
void StartFromDialog::sayRefusal(QWidget* field, QLabel* message, const QString& text)
{
    message->setText(text);
    field->setAccessibleDescription(text);
    // Made at the first need by whichever method speaks first, here or announceChanges(); the
    // dialog owns it as its parent.
    if (!m_announcer)
        m_announcer = new widgets::Announcer(this);
    m_announcer->announce(text);
}

QString StartFromDialog::lastAnnouncement() const
{
    // Empty as long as nothing has been spoken, since there is no announcer before that.
    return m_announcer ? m_announcer->lastAnnouncement() : QString();
}

// A screen reader hears each message as it appears and the due date OK will give, once each:
// typing that changes neither stays quiet.
void StartFromDialog::announceChanges(const calculator::DatingResult& before)
{
    if (!m_announcer)
        m_announcer = new widgets::Announcer(this);
    QStringList parts;
    // Takes a message only if there is one and it differs from the last result's. A message that
    // goes away is not spoken, and one that goes and comes back is heard again, as the comparison
    // reaches back one result only.
    const auto fresh = [&](const std::string& was, const std::string& now) {
        if (!now.empty() && now != was)
            parts << fromCore(now);
    };
    fresh(before.scanDateMessage, m_result.scanDateMessage);
    fresh(before.scanAgeMessage, m_result.scanAgeMessage);
    // Compares the text on show, where a message takes precedence over a note, just as refresh()
    // displays it. Going from a note to a message, or back, is therefore heard as a change.
    fresh(before.crlMessage.empty() ? before.crlNote : before.crlMessage,
          m_result.crlMessage.empty() ? m_result.crlNote : m_result.crlMessage);
    fresh(before.transferDateMessage, m_result.transferDateMessage);
    fresh(before.conceptionDateMessage, m_result.conceptionDateMessage);
    // A due date where there was none before counts as a change too. Losing the due date says
    // nothing here, though a message that comes with it is spoken by the lines above.
    if (m_result.dueDate && m_result.dueDate != before.dueDate)
        parts << QStringLiteral("Gives due date ") +
                     QString::fromStdString(calculator::spokenDate(*m_result.dueDate));
    // Everything new goes out as one announcement, its parts separated by semicolons.
    if (!parts.isEmpty())
        m_announcer->announce(parts.join(QStringLiteral("; ")));
}

void StartFromDialog::refresh()
{
    // Called while the dialog is still being built.
    if (!m_fields.buttons)
        return;
    // The new result is worked out before the old one is moved out of m_result, and `before` keeps
    // the old one for announceChanges(). Everything below reads the new result.
    const calculator::DatingResult before =
        std::exchange(m_result, calculator::workOutDating(inputs()));
    m_fields.pages->setCurrentIndex(m_ways->checkedId());
    announceChanges(before);

    const auto show = [](QLabel* message, QWidget* field, const std::string& text,
                         const QString& hint = {}) {
        // An empty text clears the label, which also removes a refusal left by sayRefusal(). The
        // description then falls back to the hint; the date fields have none, so theirs becomes
        // empty.
        message->setText(fromCore(text));
        // Screen readers hear what is wrong with a field together with the field, else how it
        // is written (the placeholder is only an example).
        field->setAccessibleDescription(text.empty() ? hint : fromCore(text));
    };
    show(m_fields.scanDateMessage, m_fields.scanDate, m_result.scanDateMessage);
    show(m_fields.scanAgeMessage, m_fields.scanAge, m_result.scanAgeMessage,
         QStringLiteral("Weeks and days, such as 12+3."));
    show(m_fields.crlMessage, m_fields.crl,
         m_result.crlMessage.empty() ? m_result.crlNote : m_result.crlMessage,
         QStringLiteral("Millimetres, such as 45.2."));
    show(m_fields.transferDateMessage, m_fields.transferDate, m_result.transferDateMessage);
    show(m_fields.conceptionDateMessage, m_fields.conceptionDate, m_result.conceptionDateMessage);

    m_fields.firstDayValue->setText(fromCore(m_result.firstDayText));
    m_fields.dueDateValue->setText(fromCore(m_result.dueDateText));
    m_fields.differenceValue->setText(fromCore(m_result.differenceText));
    // A screen reader hears each value with its caption.
    const auto name = [](QLabel* value, const QString& caption) {
        // Gives a name made of the caption, a colon and the text, or the caption alone while there
        // is no value, so that no name ends in a bare colon.
        value->setAccessibleName(
            value->text().isEmpty() ? caption : caption + QStringLiteral(": ") + value->text());
    };
    name(m_fields.firstDayValue, QStringLiteral("First day of the last period"));
    name(m_fields.dueDateValue, QStringLiteral("Due date"));
    name(m_fields.differenceValue, QStringLiteral("Difference"));
    // An empty value shows nothing to reach.
    for (QLabel* value : {m_fields.firstDayValue, m_fields.dueDateValue, m_fields.differenceValue})
        value->setFocusPolicy(value->text().isEmpty() ? Qt::NoFocus : Qt::StrongFocus);

    // Only the chosen measure's field takes text: the other would be ignored.
    const bool byWeeks =
        m_measures->checkedId() == static_cast<int>(calculator::ScanMeasure::WeeksAndDays);
    // The field not in use is disabled but keeps its text, so switching back to its measure brings
    // the earlier entry into play again.
    m_fields.scanAge->setEnabled(byWeeks);
    m_fields.crl->setEnabled(!byWeeks);
    // Tab enters each group of radios at its checked one; the arrows move within the group.
    for (QButtonGroup* group : {m_ways, m_measures, m_embryoDays}) {
        // Held in a const local so that the range loop does not detach the list.
        const QList<QAbstractButton*> buttons = group->buttons();
        // With Day 5 checked, Tab stops at Day 5 and passes over Days 0, 3 and 6, which a click
        // can still reach. This has to be set again after each choice, as the stop moves with the
        // checked radio.
        for (QAbstractButton* button : buttons)
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // The caption of the embryo's age labels the radio Tab lands on.
    m_fields.embryoAgeLabel->setBuddy(m_embryoDays->checkedButton());
    // OK is connected straight to accept(), with no further check on the way, so this is what
    // keeps a result that is not acceptable from being confirmed by the button.
    okButton()->setEnabled(m_result.acceptable());
}

} // namespace dialogs
