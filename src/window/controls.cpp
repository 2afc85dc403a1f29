// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/controls.h"

#include "styles/stylemanager.h"
#include "window/conversions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace window {

namespace {

class ImageBoxAccessible : public QAccessibleWidget
{
public:
    explicit ImageBoxAccessible(ImageBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->isExpanded();
        return state;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            box()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {box()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    ImageBox* box() const { return static_cast<ImageBox*>(widget()); }
};

class ResultLabelAccessible : public QAccessibleWidget
{
public:
    explicit ResultLabelAccessible(ResultLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ResultLabel*>(widget())->spokenText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (static_cast<const ResultLabel*>(widget())->isContinuation())
            state.invisible = true;
        return state;
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(ImageBox::staticMetaObject.className()))
        return new ImageBoxAccessible(static_cast<ImageBox*>(object));
    if (className == QLatin1String(ResultLabel::staticMetaObject.className()))
        return new ResultLabelAccessible(static_cast<ResultLabel*>(object));
    return nullptr;
}

// Before the first interface of either kind is asked for: Qt keeps the first one it makes.
void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

BitBtn::BitBtn(const QIcon& glyph, const QString& text, QWidget* parent)
    : QPushButton(glyph, text, parent)
{
    setIconSize(QSize(16, 16));
    // Enter (and Space) press the button that has the focus, as in the design.
    setAutoDefault(true);
}

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)),
      m_minimum(minimum), m_maximum(maximum), m_position(position)
{
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    m_buddy->installEventFilter(this);
}

void UpDown::stepBy(int steps)
{
    const std::optional<std::int32_t> typed = TryStrToInt(m_buddy->text());
    const int from = typed ? std::clamp(*typed, m_minimum, m_maximum) : m_position;
    // from is within [minimum, maximum] and steps is a handful: no overflow.
    m_position = std::clamp(from + steps, m_minimum, m_maximum);
    m_buddy->setText(QString::number(m_position));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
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

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Down) {
        dropDown();
        event->accept();
        return;
    }
    if (isFieldSeparator(event)) {
        // A separator ends the field being typed. Once a field is full, QDateTimeEdit has moved
        // on by itself, and the separator that follows is the one the user typed for that.
        if (m_typedSection >= 0 && m_typedSection == currentSectionIndex())
            stepField(true);
        m_typedSection = -1;
        event->accept();
        return;
    }
    const int section = currentSectionIndex();
    const bool typing = !event->text().isEmpty() && event->text()[0].isPrint() &&
                        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    {
        // Ctrl+Left, Ctrl+Right and the format's own separators reach focusNextPrevChild()
        // from here.
        const QScopedValueRollback inKeyPress(m_inKeyPress, true);
        QDateEdit::keyPressEvent(event);
    }
    m_typedSection = typing && currentSectionIndex() == section ? section : -1;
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

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    // QDateTimeEdit trusts a weekday over the day of the month while the weekday is the field
    // being edited, which a pasted date often finds it to be, and moves the day to fit.
    input = withMatchingWeekday(input, displayFormat(), locale(), &pos);
    const QString given = input;
    const QValidator::State state = QDateEdit::validate(input, pos);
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

ImageList::ImageList(QList<QIcon> icons, QSize imageSize, QObject* parent)
    : QObject(parent), m_icons(std::move(icons)), m_imageSize(imageSize)
{}

ImageBox::ImageBox(QSize imageSize, QWidget* parent) : QWidget(parent), m_imageSize(imageSize)
{
    installAccessibleFactory();
}

void ImageBox::setShortcut(const QKeySequence& key)
{
    if (!m_shortcut) {
        // Window-wide, as a menu item's shortcut is.
        m_shortcut = new QShortcut(this);
        connect(m_shortcut, &QShortcut::activated, this, &ImageBox::click);
    }
    m_shortcut->setKey(key);
}

QKeySequence ImageBox::shortcut() const
{
    return m_shortcut ? m_shortcut->key() : QKeySequence();
}

void ImageBox::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ImageBox::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    m_icon.paint(&painter, QRect(QPoint(0, 0), m_imageSize), Qt::AlignLeft | Qt::AlignTop);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

ResultLabel::ResultLabel(QString subject, QWidget* parent)
    : QLabel(parent), m_subject(std::move(subject))
{
    installAccessibleFactory();
}

void ResultLabel::setContinuation(ResultLabel* next)
{
    m_continuation = next;
    if (next)
        next->m_continued = this;
}

QString ResultLabel::spokenText() const
{
    QString spoken = text();
    if (m_continuation)
        spoken += u' ' + m_continuation->text();
    spoken = spoken.simplified();
    if (spoken.isEmpty())
        spoken = m_subject + u':';
    if (spoken.endsWith(u':'))
        spoken += QStringLiteral(" not calculated");
    return spoken;
}

void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace window
