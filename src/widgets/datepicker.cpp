// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/datepicker.h"

#include "styles/stylemanager.h"
#include "widgets/announcer.h"
#include "widgets/calendaraccess.h"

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
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (date == m_reported)
            return;
        m_reported = date;
        emit changed();
    });
}

void DatePicker::setDateQuietly(QDate date)
{
    const QSignalBlocker blocker(this);
    setDate(date);
    m_reported = this->date();
}

void DatePicker::dropDown()
{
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

bool DatePicker::typeIntoField(QChar typed)
{
    const int section = currentSectionIndex();
    const QList<Field> fields = dateFields(displayFormat());
    if (section < 0 || section >= fields.size() || !typed.isLetterOrNumber())
        return false;
    if (section != m_typedSection)
        m_typed.clear();
    const QDate shown = date();
    QString text = m_typed + typed;
    const auto take = [&](QDate date, bool full) {
        if (!date.isValid() || date < minimumDate() || date > maximumDate())
            return false;
        m_typed = full ? QString() : text;
        setDate(date);
        setCurrentSectionIndex(section);
        m_typedSection = section;
        if (full) {
            stepField(true);
            m_typedSection = -1;
        }
        return true;
    };
    int year = shown.year();
    int month = shown.month();
    int day = shown.day();
    // A day or month number: a leading zero waits for its second digit.
    const auto number = [&](int most, int* field) {
        if (!allDigits(text) || text.size() > 2)
            return false;
        const int value = text.toInt();
        if (value == 0 && text.size() == 1) {
            m_typed = text;
            m_typedSection = section;
            return true;
        }
        *field = value;
        return take(QDate(year, month, day), text.size() == 2 || value * 10 > most);
    };
    switch (fields[section].kind) {
    case FieldKind::Weekday:
        return false;
    case FieldKind::Day:
        return number(31, &day);
    case FieldKind::MonthNumber:
        return number(12, &month);
    case FieldKind::MonthName: {
        if (typed.isDigit()) {
            if (!allDigits(text))
                text = typed;
            return number(12, &month);
        }
        if (allDigits(m_typed))
            text = typed;
        QList<int> months = monthsStartingWith(text, locale());
        if (months.isEmpty()) {
            // A new name begins.
            text = typed;
            months = monthsStartingWith(text, locale());
        }
        if (months.isEmpty())
            return false;
        return take(QDate(year, months.first(), day), months.size() == 1);
    }
    case FieldKind::Year:
    case FieldKind::ShortYear: {
        if (!typed.isDigit())
            return false;
        const qsizetype full = fields[section].kind == FieldKind::Year ? 4 : 2;
        if (text.size() < full) {
            m_typed = text;
            m_typedSection = section;
            showPartialYear();
            return true;
        }
        m_showingPartial = false;
        const int value = text.toInt();
        const QDate read(full == 4 ? value : nearestYear(value, year), month, day);
        if (take(read, true))
            return true;
        // Refused: the year shown before the typing comes back.
        m_typed.clear();
        showPartialYear();
        return false;
    }
    }
    return false;
}

// The year as typed so far, in place of the year, the rest of the date as it stands.
void DatePicker::showPartialYear()
{
    const QList<Field> fields = dateFields(displayFormat());
    const int section = currentSectionIndex();
    QString shown = textFromDateTime(dateTime());
    int cursor = static_cast<int>(shown.size());
    if (!m_typed.isEmpty() && section >= 0 && section < fields.size()) {
        QString format = displayFormat();
        const Field& field = fields[section];
        format.replace(field.at, field.length, u'\'' + m_typed + u'\'');
        shown = locale().toString(date(), format);
        cursor = static_cast<int>(locale().toString(date(), displayFormat().left(field.at)).size() +
                                  m_typed.size());
    }
    m_showingPartial = !m_typed.isEmpty();
    {
        // QDateTimeEdit would read the partial year as a date and mend it.
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->setText(shown);
    }
    lineEdit()->setCursorPosition(cursor);
    if (!m_showingPartial)
        setCurrentSectionIndex(section);
}

void DatePicker::finishYear()
{
    if (!m_showingPartial)
        return;
    const QString typed = std::exchange(m_typed, QString());
    const int section = m_typedSection;
    m_typedSection = -1;
    showPartialYear();
    const QList<Field> fields = dateFields(displayFormat());
    if (typed.size() == 2 && section >= 0 && section < fields.size() &&
        fields[section].kind == FieldKind::Year) {
        const QDate read(nearestYear(typed.toInt(), date().year()), date().month(), date().day());
        if (read.isValid() && read >= minimumDate() && read <= maximumDate()) {
            setDate(read);
            return;
        }
    }
    QApplication::beep();
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Down) {
        finishYear();
        dropDown();
        event->accept();
        return;
    }
    if (isFieldSeparator(event)) {
        // A separator ends the field being typed. Once a field is full, it has moved on by
        // itself, and the separator that follows is the one the user typed for that.
        const bool partial = m_showingPartial;
        finishYear();
        if (!partial && m_typedSection >= 0 && m_typedSection == currentSectionIndex())
            stepField(true);
        m_typedSection = -1;
        event->accept();
        return;
    }
    const bool typing = !event->text().isEmpty() && event->text()[0].isPrint() &&
                        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (typing && !isReadOnly()) {
        if (m_typedSection != currentSectionIndex())
            finishYear();
        if (!typeIntoField(event->text()[0]))
            QApplication::beep();
        event->accept();
        return;
    }
    if (m_showingPartial && event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        m_typed.chop(1);
        showPartialYear();
        event->accept();
        return;
    }
    finishYear();
    m_typedSection = -1;
    // Ctrl+Left, Ctrl+Right and the format's own separators reach focusNextPrevChild() from
    // here.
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
    // QDateTimeEdit selects the next field, or leaves the picker from the first or last.
    const int index = currentSectionIndex() + (next ? 1 : -1);
    if (index >= 0 && index < sectionCount())
        QDateEdit::focusNextPrevChild(next);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    m_typedSection = -1;
    QDateEdit::focusInEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    finishYear();
    QDateEdit::focusOutEvent(event);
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
    finishYear();
    m_typedSection = -1;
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
