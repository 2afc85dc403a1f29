// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/datepicker.h"

#include "calculator/typeddate.h"
#include "styles/stylemanager.h"
#include "widgets/announcer.h"
#include "widgets/calendaraccess.h"
#include "widgets/dates.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace widgets {

namespace {

bool isLetterAt(const QString& text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index].isLetter();
}

// The first weekday name that stands as a word of its own, long names before the short ones
// they begin with.
std::optional<std::pair<qsizetype, QLocale::FormatType>> findWeekday(const QString& text,
                                                                     const QLocale& locale)
{
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (int day = 1; day <= 7; ++day) {
            const QString name = locale.dayName(day, form);
            if (name.isEmpty())
                continue;
            for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
                if (!isLetterAt(text, at - 1) && !isLetterAt(text, at + name.size()))
                    return std::pair{at, form};
            }
        }
    }
    return std::nullopt;
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    installCalendarAccessibility();
    setLocale(QLocale::system());
    setDisplayFormat(locale().dateFormat(QLocale::LongFormat));
    // The drop-down calendar is built on first use: building it costs more than the rest of
    // the window, and most runs never open it. childEvent() watches for its popup.
    setCalendarPopup(true);
    m_reported = date();
    // A press in the text ends what is being typed before the text moves its cursor.
    lineEdit()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        // Set from elsewhere while a draft was being typed: the draft is gone from the text.
        m_drafting = false;
        if (date == m_reported)
            return;
        m_reported = date;
        emit changed();
    });
}

void DatePicker::setDateQuietly(QDate date)
{
    m_drafting = false;
    m_draft.clear();
    const QSignalBlocker blocker(this);
    setDate(date);
    m_reported = this->date();
}

void DatePicker::dropDown()
{
    judgeDraft();
    if (!calendarPopup() || isReadOnly())
        return;
    // QDateEdit opens its calendar only from a press on its arrow.
    const QPointF arrow = arrowButton().center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

// Found as QDateEdit finds it.
QRect DatePicker::arrowButton() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

// An embedded style's sheet leaves the arrow to the picker: as an image in the sheet it would
// have Qt load two plugins to show the first frame.
void DatePicker::paintEvent(QPaintEvent* event)
{
    QDateEdit::paintEvent(event);
    const QColor colour =
        styles::StyleManager::tableColour(isEnabled() ? u"Arrow" : u"ArrowDisabled");
    if (!colour.isValid() || !calendarPopup())
        return;
    // 7 by 4 pixels, centred beside the button's dividing line.
    const QRectF box = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, QSize(7, 4),
                                           arrowButton().adjusted(1, 0, 0, 0));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygonF{box.topLeft(), box.topLeft() + QPointF(7, 0), box.topLeft() + QPointF(3.5, 4)});
}

namespace {

// The keys a date is typed with between its fields.
bool isFieldSeparator(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = event->text();
    return modifiers == Qt::NoModifier && text.size() == 1 &&
           QStringView(u" ,./-").contains(text[0]);
}

} // namespace

namespace {

enum class FieldKind
{
    Day,
    Weekday,
    MonthNumber,
    MonthName,
    Year,
    ShortYear
};

struct Field
{
    FieldKind kind;
    qsizetype at;     // where its letters start in the format
    qsizetype length; // how many letters
};

// The date fields of a display format, in the order QDateTimeEdit counts its sections.
QList<Field> dateFields(const QString& format)
{
    QList<Field> fields;
    for (qsizetype i = 0; i < format.size();) {
        const QChar letter = format[i];
        if (letter == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == letter)
            ++run;
        if (letter == u'd')
            fields.append({run <= 2 ? FieldKind::Day : FieldKind::Weekday, i, run});
        else if (letter == u'M')
            fields.append({run <= 2 ? FieldKind::MonthNumber : FieldKind::MonthName, i, run});
        else if (letter == u'y')
            fields.append({run == 2 ? FieldKind::ShortYear : FieldKind::Year, i, run});
        i += run;
    }
    return fields;
}

bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The months whose long or short name begins with the given letters.
QList<int> monthsStartingWith(const QString& typed, const QLocale& locale)
{
    QList<int> months;
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
            if (locale.monthName(month, form).startsWith(typed, Qt::CaseInsensitive) ||
                locale.standaloneMonthName(month, form).startsWith(typed, Qt::CaseInsensitive)) {
                months.append(month);
                break;
            }
        }
    }
    return months;
}

} // namespace

int nearestYear(int lastTwoDigits, int shownYear)
{
    int best = shownYear - shownYear % 100 + lastTwoDigits;
    for (const int candidate : {best - 100, best + 100}) {
        if (std::abs(candidate - shownYear) < std::abs(best - shownYear))
            best = candidate;
    }
    return best;
}

namespace {

// The month a draft names: its number, or the first month whose name begins with its letters;
// 0 for none.
int draftMonth(const QString& typed, const QLocale& locale)
{
    if (allDigits(typed))
        return typed.toInt();
    const QList<int> months = monthsStartingWith(typed, locale);
    return months.isEmpty() ? 0 : months.first();
}

QString quoted(QString text)
{
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// The date a draft stands for: the fields typed, the others as shown.
struct DraftDate
{
    qint64 year;
    int month;
    int day;
    bool yearRead = true; // false for a year of 1 or 3 digits
};

DraftDate readDraft(const QList<Field>& fields, const QStringList& draft, QDate shown,
                    const QLocale& locale)
{
    DraftDate read{shown.year(), shown.month(), shown.day()};
    for (qsizetype i = 0; i < fields.size() && i < draft.size(); ++i) {
        const QString& typed = draft[i];
        if (typed.isEmpty())
            continue;
        switch (fields[i].kind) {
        case FieldKind::Weekday:
            break;
        case FieldKind::Day:
            read.day = typed.toInt();
            break;
        case FieldKind::MonthNumber:
        case FieldKind::MonthName:
            read.month = draftMonth(typed, locale);
            break;
        case FieldKind::Year:
        case FieldKind::ShortYear:
            if (typed.size() == 4 && fields[i].kind == FieldKind::Year)
                read.year = typed.toInt();
            else if (typed.size() == 2)
                read.year = nearestYear(typed.toInt(), shown.year());
            else
                read.yearRead = false;
            break;
        }
    }
    return read;
}

QDate draftQDate(const DraftDate& read)
{
    if (!read.yearRead || read.year < 1 || read.year > 9999)
        return {};
    return QDate(static_cast<int>(read.year), read.month, read.day);
}

} // namespace

int DatePicker::typingField(int from, bool next) const
{
    const QList<Field> fields = dateFields(displayFormat());
    const int step = next ? 1 : -1;
    for (int i = from + step; i >= 0 && i < fields.size(); i += step) {
        if (fields[i].kind != FieldKind::Weekday)
            return i;
    }
    return -1;
}

int DatePicker::dayField() const
{
    const QList<Field> fields = dateFields(displayFormat());
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].kind == FieldKind::Day)
            return i;
    }
    return std::max(typingField(-1, true), 0);
}

void DatePicker::selectField(int index)
{
    const QList<Field> fields = dateFields(displayFormat());
    if (index < 0 || index >= fields.size())
        return;
    setCurrentSectionIndex(index);
    // Selected as QDateTimeEdit selects a field it moves to, so that the field shows.
    const Field& field = fields[index];
    const int length = static_cast<int>(
        locale().toString(date(), displayFormat().mid(field.at, field.length)).size());
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setSelection(lineEdit()->cursorPosition(), length);
}

bool DatePicker::typeKey(QChar typed)
{
    const QList<Field> fields = dateFields(displayFormat());
    if (fields.isEmpty() || !typed.isLetterOrNumber())
        return false;
    if (!m_drafting) {
        int start = currentSectionIndex();
        if (start < 0 || start >= fields.size() || fields[start].kind == FieldKind::Weekday)
            start = dayField();
        m_draft = QStringList(fields.size());
        m_draftField = start;
        m_draftStart = start;
        m_drafting = true;
        m_movedOn = false;
    }
    const int index = m_draftField;
    QString& text = m_draft[index];
    // A day or a month number: a first digit that a second could follow waits for it.
    const auto number = [&](int most) {
        if (!typed.isDigit() || !allDigits(text) || text.size() >= 2)
            return false;
        text += typed;
        if (text.size() == 2 || text.toInt() * 10 > most)
            moveOn();
        else
            m_movedOn = false;
        return true;
    };
    switch (fields[index].kind) {
    case FieldKind::Weekday:
        return false;
    case FieldKind::Day:
        return number(31);
    case FieldKind::MonthNumber:
        return number(12);
    case FieldKind::MonthName:
        if (typed.isDigit()) {
            if (text.isEmpty() || allDigits(text))
                return number(12);
            // Digits after a name begin the next field: "15mar2027".
            const int next = typingField(index, true);
            if (next < 0)
                return false;
            m_draftField = next;
            return typeKey(typed);
        }
        // A name in full or cut short; the name stays open for more letters.
        if ((!text.isEmpty() && allDigits(text)) ||
            monthsStartingWith(text + typed, locale()).isEmpty())
            return false;
        text += typed;
        m_movedOn = false;
        return true;
    case FieldKind::Year:
    case FieldKind::ShortYear: {
        const qsizetype full = fields[index].kind == FieldKind::Year ? 4 : 2;
        if (!typed.isDigit() || text.size() >= full)
            return false;
        text += typed;
        if (text.size() == full)
            moveOn();
        else
            m_movedOn = false;
        return true;
    }
    }
    return false;
}

void DatePicker::moveOn()
{
    const int next = typingField(m_draftField, true);
    if (next < 0) {
        // The last field is full: the date is complete, and the next starts at the day.
        judgeDraft(dayField());
        return;
    }
    m_draftField = next;
    m_movedOn = true;
}

// The date as typed so far: each field typed in place of its value, the others (the weekday
// too) as they were until the draft is judged.
void DatePicker::showDraft()
{
    const QList<Field> fields = dateFields(displayFormat());
    const QString format = displayFormat();
    const QDate shown = date();
    QString built;
    qsizetype from = 0;
    int start = 0;
    int end = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        const QString letters = format.mid(field.at, field.length);
        built += format.mid(from, field.at - from);
        from = field.at + field.length;
        const QString typed = m_draft.value(i);
        QString piece;
        if (field.kind == FieldKind::Weekday || typed.isEmpty())
            piece = locale().toString(shown, letters);
        else if (field.kind == FieldKind::MonthName && i != m_draftField &&
                 draftMonth(typed, locale()) >= 1 && draftMonth(typed, locale()) <= 12)
            piece =
                locale().monthName(draftMonth(typed, locale()),
                                   field.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
            piece = typed;
        if (i == m_draftField)
            start = static_cast<int>(locale().toString(shown, built).size());
        built += quoted(piece);
        if (i == m_draftField)
            end = static_cast<int>(locale().toString(shown, built).size());
    }
    built += format.mid(from);
    m_draftText = locale().toString(shown, built);
    setEditText(m_draftText);
    const QSignalBlocker blocker(lineEdit());
    if (m_draft.value(m_draftField).isEmpty())
        lineEdit()->setSelection(start, end - start);
    else
        lineEdit()->setCursorPosition(end);
}

void DatePicker::showDate()
{
    setEditText(textFromDateTime(dateTime()));
}

void DatePicker::setEditText(const QString& text)
{
    // QDateTimeEdit would read a draft as a date and mend it, through the edit's signals and
    // through its validator, which the edit consults on every setText().
    const QSignalBlocker blocker(lineEdit());
    const QValidator* validator = lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
    lineEdit()->setText(text);
    lineEdit()->setValidator(validator);
}

void DatePicker::judgeDraft(int fieldAfter)
{
    if (!m_drafting)
        return;
    m_drafting = false;
    const QStringList draft = std::exchange(m_draft, QStringList());
    const DraftDate read = readDraft(dateFields(displayFormat()), draft, date(), locale());
    const QString problem = QString::fromStdString(
        read.yearRead ? calculator::typedDateProblem(read.year, read.month, read.day,
                                                     toDate(minimumDate()), toDate(maximumDate()))
                      : std::string(calculator::unreadableYearProblem()));
    if (problem.isEmpty())
        setDate(draftQDate(read));
    showDate();
    selectField(fieldAfter < 0 ? m_draftField : fieldAfter);
    if (problem.isEmpty())
        return;
    m_refusedJustNow = true;
    QMetaObject::invokeMethod(
        this, [this, problem] { emit refused(problem); }, Qt::QueuedConnection);
}

void DatePicker::dropDraft()
{
    if (!m_drafting)
        return;
    m_drafting = false;
    m_draft.clear();
    showDate();
    selectField(m_draftStart);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // A modifier on its own, the first half of a key combination, ends nothing.
    const bool modifierAlone = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                               event->key() == Qt::Key_Alt || event->key() == Qt::Key_AltGr ||
                               event->key() == Qt::Key_Meta;
    const bool refusedJustNow = m_refusedJustNow;
    if (!modifierAlone)
        m_refusedJustNow = false;
    // The program set a date meanwhile: what was typed is gone from the field.
    if (m_drafting && lineEdit()->text() != m_draftText) {
        m_drafting = false;
        m_draft.clear();
    }
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Down) {
        judgeDraft();
        dropDown();
        event->accept();
        return;
    }
    if (isFieldSeparator(event)) {
        // A separator ends the field being typed. Once a field is full, it has moved on by
        // itself, and the separator that follows is the one the user typed for that.
        event->accept();
        if (!m_drafting)
            return;
        if (std::exchange(m_movedOn, false))
            return;
        if (!m_draft.value(m_draftField).isEmpty())
            moveOn();
        m_movedOn = false;
        if (m_drafting)
            showDraft();
        return;
    }
    const bool typing = !event->text().isEmpty() && event->text()[0].isPrint() &&
                        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (typing && !isReadOnly()) {
        if (!typeKey(event->text()[0]))
            QApplication::beep();
        if (m_drafting)
            showDraft();
        event->accept();
        return;
    }
    if (m_drafting && !modifierAlone) {
        const int key = event->key();
        if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
            // Back over the field just left too.
            if (m_draft.value(m_draftField).isEmpty()) {
                for (int i = typingField(m_draftField, false); i >= 0; i = typingField(i, false)) {
                    if (!m_draft.value(i).isEmpty()) {
                        m_draftField = i;
                        break;
                    }
                }
            }
            m_draft[m_draftField].chop(1);
            m_movedOn = false;
            if (std::all_of(m_draft.begin(), m_draft.end(),
                            [](const QString& typed) { return typed.isEmpty(); }))
                dropDraft();
            else
                showDraft();
            event->accept();
            return;
        }
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            dropDraft();
            event->accept();
            return;
        }
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::ControlModifier) {
            stepField(key == Qt::Key_Right);
            event->accept();
            return;
        }
        // After Enter a new date starts at the day; other keys act where the typing was.
        judgeDraft(key == Qt::Key_Return || key == Qt::Key_Enter ? dayField() : m_draftField);
    }
    // Enter on a date just refused stays in the field with its message, rather than pressing
    // a dialog's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (refusedJustNow || m_refusedJustNow)) {
        m_refusedJustNow = false;
        event->accept();
        return;
    }
    m_movedOn = false;
    // Ctrl+Left and Ctrl+Right reach focusNextPrevChild() from here.
    const QScopedValueRollback inKeyPress(m_inKeyPress, true);
    QDateEdit::keyPressEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab come here from QWidget::event; so do a hide or disable while the
    // picker has the focus. They leave, where QDateTimeEdit would walk the date's fields.
    if (!m_inKeyPress)
        return QWidget::focusNextPrevChild(next);
    stepField(next);
    return true;
}

void DatePicker::stepField(bool next)
{
    if (m_drafting) {
        if (const int field = typingField(m_draftField, next); field >= 0)
            m_draftField = field;
        m_movedOn = false;
        showDraft();
        return;
    }
    if (const int field = typingField(currentSectionIndex(), next); field >= 0)
        selectField(field);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    m_refusedJustNow = false;
    m_drafting = false;
    m_draft.clear();
    QDateEdit::focusInEvent(event);
    // From the keyboard, and when a window opens on the picker, typing starts at the day; a
    // click keeps the field it lands on.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason)
        return;
    const QList<Field> fields = dateFields(displayFormat());
    const int current = currentSectionIndex();
    const bool onWeekday =
        current < 0 || current >= fields.size() || fields[current].kind == FieldKind::Weekday;
    if (reason != Qt::ActiveWindowFocusReason || onWeekday)
        selectField(dayField());
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    judgeDraft();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent* event)
{
    judgeDraft();
    QDateEdit::wheelEvent(event);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    // QDateTimeEdit trusts a weekday over the day of the month while the weekday is the field
    // being edited, which a pasted date often finds it to be, and moves the day to fit.
    input = withMatchingWeekday(input, displayFormat(), locale(), &pos);
    const QString given = input;
    const QValidator::State state = QDateEdit::validate(input, pos);
    if (input == given)
        return state;
    // It also moves a day that its month lacks (30 February) to one the month has; such a
    // date is refused instead. A date still being typed is left to it.
    const QDate read = locale().toDate(input, displayFormat());
    if (read.isValid() && read != locale().toDate(given, displayFormat()))
        return QValidator::Invalid;
    return state;
}

QRect DatePicker::dropDownArea() const
{
    QRect area = arrowButton();
    area.setTop(0);
    area.setBottom(height() - 1);
    if (area.center().x() >= width() / 2)
        area.setRight(width() - 1);
    else
        area.setLeft(0);
    return area;
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    // The line edit takes the presses on the date; what reaches the picker lies on its frame
    // or its button. QDateEdit would read a press on the frame beside the button as a step up
    // (the two share a value), a step nobody can see.
    judgeDraft();
    if (!calendarPopup() || event->button() != Qt::LeftButton) {
        QDateEdit::mousePressEvent(event);
        return;
    }
    event->accept();
    if (dropDownArea().contains(event->position().toPoint()))
        dropDown();
}

void DatePicker::childEvent(QChildEvent* event)
{
    // The calendar's popup is added as a child when first needed; it hides whenever the
    // calendar closes.
    if (event->added())
        event->child()->installEventFilter(this);
    QDateEdit::childEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        judgeDraft();
    if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Popup &&
        watched->findChild<QCalendarWidget*>()) {
        auto* popup = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            watchCalendar(popup, event->type() == QEvent::Show);
        if (event->type() == QEvent::Hide)
            emit closeUp();
        // A press on the button while the calendar is open only closes it; without this, one
        // beside the arrow would be replayed to the picker and open the calendar again.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (dropDownArea().contains(mapFromGlobal(press->globalPosition().toPoint())))
                popup->setAttribute(Qt::WA_NoMouseReplay);
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::watchCalendar(QWidget* popup, bool open)
{
    auto* calendar = popup->findChild<QCalendarWidget*>();
    auto* grid = calendar ? calendar->findChild<QTableView*>() : nullptr;
    // The grid tells a screen reader of every move of its cursor, shown or not: the program's
    // own date changes would have a closed calendar speak and claim the focus.
    if (grid && grid->selectionModel())
        grid->selectionModel()->blockSignals(!open);
    if (!open || !calendar || calendar == m_watchedCalendar)
        return;
    m_watchedCalendar = calendar;
    auto* announcer = new Announcer(popup);
    // The cells say their dates as the cursor reaches them; a new month is said on its own.
    connect(calendar, &QCalendarWidget::currentPageChanged, announcer,
            [this, popup, announcer](int year, int month) {
                if (popup->isVisible())
                    announcer->announce(spokenMonth(year, month, locale()));
            });
}

QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor)
{
    const auto found = findWeekday(text, locale);
    if (!found)
        return text;
    const auto [at, form] = *found;
    qsizetype length = 0;
    int named = 1;
    for (int day = 1; day <= 7; ++day) {
        const QString name = locale.dayName(day, form);
        if (name.size() > length &&
            text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            length = name.size();
            named = day;
        }
    }
    // The one weekday with which the text reads as a date is the date's own. The day already
    // named is tried first: it is nearly always right, and each try parses the whole date.
    for (int i = 0; i < 7; ++i) {
        const int day = i == 0 ? named : (i < named ? i : i + 1);
        QString candidate = text;
        candidate.replace(at, length, locale.dayName(day, form));
        const QDate date = locale.toDate(candidate, format);
        if (date.isValid() && date.dayOfWeek() == day) {
            if (cursor && *cursor >= at + length)
                *cursor += static_cast<int>(candidate.size() - text.size());
            if (cursor)
                *cursor = std::min(*cursor, static_cast<int>(candidate.size()));
            return candidate;
        }
    }
    return text;
}

} // namespace widgets
