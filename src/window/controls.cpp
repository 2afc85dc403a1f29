#include "window/controls.h"

#include "window/conversions.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace gui {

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
}

void DatePicker::setDateQuietly(QDate date)
{
    const QSignalBlocker blocker(this);
    setDate(date);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Skip QDateTimeEdit's walk through the date's fields.
    return QWidget::focusNextPrevChild(next);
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
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() == Qt::Popup && widget->findChild<QCalendarWidget*>())
            emit closeUp();
    }
    return QDateEdit::eventFilter(watched, event);
}

ImageList::ImageList(QList<QIcon> icons, QSize imageSize, QObject* parent)
    : QObject(parent), m_icons(std::move(icons)), m_imageSize(imageSize)
{}

ImageBox::ImageBox(QSize imageSize, QWidget* parent) : QWidget(parent), m_imageSize(imageSize) {}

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

} // namespace gui
