// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/controls.h"

#include "styles/stylemanager.h"
#include "widgets/accessibletext.h"
#include "widgets/integers.h"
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
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>

namespace widgets {

namespace {

// As long as QAbstractButton::animateClick shows it.
constexpr int kPressedLookMs = 100;

// Presents a widget that only paints an icon as a button that opens and closes something, with a
// press action and its shortcut.
class ImageBoxAccessible : public QAccessibleWidget
{
public:
    explicit ImageBoxAccessible(ImageBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The box counts as expandable in either position; only the expanded flag follows it.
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
        // A name set explicitly on the widget wins; the spoken text is used only when there is
        // none.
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

// Keeps a caption's text available as its name while marking it invisible to assistive technology
// in every case, whatever the widget's own visibility.
class CaptionAccessible : public QAccessibleWidget
{
public:
    explicit CaptionAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<QLabel*>(widget())->text() : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Qt offers the class names from the object's own class up through its bases, so a subclass is
    // matched when its base's name comes round. The name match is what justifies each static_cast
    // here.
    if (className == QLatin1String(CaptionLabel::staticMetaObject.className()))
        return new CaptionAccessible(static_cast<CaptionLabel*>(object));
    if (className == QLatin1String(ImageBox::staticMetaObject.className()))
        return new ImageBoxAccessible(static_cast<ImageBox*>(object));
    if (className == QLatin1String(ResultLabel::staticMetaObject.className()))
        return new ResultLabelAccessible(static_cast<ResultLabel*>(object));
    return nullptr;
}

// Before the first interface of either kind is asked for: Qt keeps the first one it makes.
void installAccessibleFactory()
{
    // Several constructors below call this; the static local makes the registration happen at the
    // first call only.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        installLineEditAccessibility();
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

bool BitBtn::event(QEvent* event)
{
    // QAbstractButton answers its access key with a 100 ms pressed look and clicks only after
    // it, so the result came a few frames late. Here the click comes first and the look after.
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcutEvent = static_cast<QShortcutEvent*>(event);
        // An ambiguous access key, shared with another widget, goes to the base class, which moves
        // the focus instead of clicking.
        if (!shortcutEvent->isAmbiguous() && shortcutEvent->key() == shortcut()) {
            if (m_pressedLook.isActive())
                return true; // a held key repeats: one click, as before
            // The click runs whatever is connected to it, which may delete or hide the button. The
            // guarded pointer is checked before members are touched again.
            const QPointer<BitBtn> self(this);
            click();
            if (self && isVisible()) {
                setDown(true);
                m_pressedLook.start(kPressedLookMs, this);
            }
            return true;
        }
    }
    return QPushButton::event(event);
}

void BitBtn::timerEvent(QTimerEvent* event)
{
    // QAbstractButton runs timers of its own on the same object, and those must still reach it.
    if (event->timerId() != m_pressedLook.timerId()) {
        QPushButton::timerEvent(event);
        return;
    }
    // A QBasicTimer fires again and again until stopped. Without this the timer would stay active,
    // and event() would go on swallowing the access key.
    m_pressedLook.stop();
    setDown(false);
}

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)),
      m_minimum(minimum), m_maximum(maximum), m_position(position)
{
    // The factory has no entry for UpDown itself; the call is for the line edit support installed
    // along with it, as the buddy is what a screen reader reads.
    installAccessibleFactory();
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the focus, and so the typing, in the number field.
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    m_buddy->installEventFilter(this);
    // Lets code that holds only the line edit find its UpDown. The property has to be cleared when
    // this object goes, or it would keep a dangling pointer.
    m_buddy->setProperty(kUpDownProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // The buddy is the context object, so the connection ends if the buddy is deleted first. The
    // lambda captures its own copy of the pointer because this object's members are already gone
    // when destroyed() is emitted.
    connect(this, &QObject::destroyed, m_buddy,
            [buddy = m_buddy] { buddy->setProperty(kUpDownProperty, {}); });
    // Typed or stepped, a screen reader hears the new number.
    connect(m_buddy, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text that isn't a whole number, such as an empty field in the middle of typing, is not
        // announced.
        if (const std::optional<std::int32_t> number = TryStrToInt(text)) {
            QAccessibleValueChangeEvent event(m_buddy, *number);
            QAccessible::updateAccessibility(&event);
        }
    });
}

void UpDown::stepBy(int steps)
{
    const std::optional<std::int32_t> typed = TryStrToInt(m_buddy->text());
    // A typed number counts from the nearest limit, and unreadable text from the last stepped
    // position. With a range of 1 to 12 and 40 typed, a step down gives 11 and a step up gives 12.
    const int from = typed ? std::clamp(*typed, m_minimum, m_maximum) : m_position;
    // from is within [minimum, maximum] and steps is a handful: no overflow.
    m_position = std::clamp(from + steps, m_minimum, m_maximum);
    // Setting the text emits textChanged when it differs, which is how a step gets announced as
    // well.
    m_buddy->setText(QString::number(m_position));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys from the numeric keypad carry this modifier and should step too; with Shift,
        // Ctrl or Alt held the key passes through to the edit.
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
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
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
    // Made on first use and kept, so a later call only changes the key and doesn't connect click()
    // a second time.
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
    // Stored before the event goes out, because a listener may read the state back at once through
    // ImageBoxAccessible.
    m_expanded = expanded;
    QAccessible::State changed;
    // Says which flag changed, not its new value, so it is true for collapsing as well.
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
    // The icon keeps to the image size at the top left, even when the widget is larger.
    m_icon.paint(&painter, QRect(QPoint(0, 0), m_imageSize), Qt::AlignLeft | Qt::AlignTop);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is down sets this to false and so calls the click
    // off.
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // As with a push button, dragging off the box before letting go makes no click.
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

// Links both ways: this label knows its continuation, and the next one knows which label it
// continues.
void ResultLabel::setContinuation(ResultLabel* next)
{
    m_continuation = next;
    if (next)
        next->m_continued = this;
}

void ResultLabel::setSpokenText(const QString& text)
{
    if (text == m_spoken)
        return;
    m_spoken = text;
    // The spoken text serves as the accessible name, so a change of it is reported as a change of
    // name, once the new text is in place.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QString ResultLabel::spokenText() const
{
    // Until there is a result, or once the text is emptied again, a subject "Age" is read as "Age:
    // not calculated".
    return m_spoken.isEmpty() ? m_subject + QStringLiteral(": not calculated") : m_spoken;
}

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    installAccessibleFactory();
    // Without this, QLabel guesses the format, and text that looks like markup would be rendered
    // as rich text.
    setTextFormat(Qt::PlainText);
}

void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    // Comes after setText() because the new size is worked out from the new text; a label placed
    // without a layout would otherwise keep its old width and cut a longer caption.
    label->adjustSize();
}

} // namespace widgets
