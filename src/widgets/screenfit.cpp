// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/screenfit.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace widgets {
namespace {

// Content that is never squeezed: where the dialog cannot give it its size, it scrolls.
class Content : public QWidget
{
public:
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Asks for its content's whole size, and no more than the dialog's screen has room for.
class FittingScrollArea : public QScrollArea
{
public:
    FittingScrollArea(QDialog* dialog, QWidget* buttons)
        : QScrollArea(dialog), m_dialog(dialog), m_buttons(buttons)
    {
        setFrameShape(QFrame::NoFrame);
        // A stop for the keyboard only while there is something to scroll (resizeEvent).
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        // Only the content's own background: the area shows none of its own.
        viewport()->setAutoFillBackground(false);
        dialog->installEventFilter(this);
    }

    void setContent(QWidget* content)
    {
        setWidget(content);
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        QSize wanted = widget()->sizeHint();
        const QSize room = roomOnScreen();
        // A scroll bar takes its breadth from the other side.
        const int barWidth = verticalScrollBar()->sizeHint().width();
        const int barHeight = horizontalScrollBar()->sizeHint().height();
        if (wanted.height() > room.height())
            wanted.rwidth() += barWidth;
        if (wanted.width() > room.width()) {
            wanted.rheight() += barHeight;
            if (wanted.height() > room.height() && wanted.height() - barHeight <= room.height())
                wanted.rwidth() += barWidth;
        }
        return wanted.boundedTo(room);
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        const bool scrolls = widget() && (widget()->height() > viewport()->height() ||
                                          widget()->width() > viewport()->width());
        setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
        setAccessibleName(scrolls ? m_dialog->windowTitle() : QString());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && (event->type() == QEvent::LayoutRequest ||
                                    event->type() == QEvent::Resize)) {
            // The content changed its size: the dialog follows now, before the scroll bars
            // would show for a moment.
            if (!m_following) {
                m_following = true;
                widget()->layout()->activate();
                roomChanged();
                m_following = false;
            }
        } else if (watched == m_dialog && event->type() == QEvent::Show) {
            if (QWindow* window = m_dialog->windowHandle())
                connect(window, &QWindow::screenChanged, this, &FittingScrollArea::roomChanged,
                        Qt::UniqueConnection);
            roomChanged();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void roomChanged()
    {
        updateGeometry();
        if (QLayout* layout = m_dialog->layout())
            layout->activate();
    }

    // The window's frame: the real one once shown, and before that room for a title bar, so
    // that the dialog never grows once it is on screen.
    QMargins frame() const
    {
        const int title = 2 * fontMetrics().height();
        QMargins margins(4, title, 4, 4);
        if (const QWindow* window = m_dialog->windowHandle()) {
            const QMargins real = window->frameMargins();
            margins = QMargins(std::max(real.left(), margins.left()),
                               std::max(real.top(), margins.top()),
                               std::max(real.right(), margins.right()),
                               std::max(real.bottom(), margins.bottom()));
        }
        return margins;
    }

    QSize roomOnScreen() const
    {
        const QScreen* screen = m_dialog->screen();
        if (!screen)
            return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        const QMargins outer = frame();
        QMargins inner;
        int spacing = 0;
        if (const QLayout* layout = m_dialog->layout()) {
            inner = layout->contentsMargins();
            spacing = std::max(layout->spacing(), 0);
        }
        const QSize available = screen->availableGeometry().size();
        const int width = available.width() - outer.left() - outer.right() - inner.left() -
                          inner.right();
        const int height = available.height() - outer.top() - outer.bottom() - inner.top() -
                           inner.bottom() - spacing - m_buttons->sizeHint().height();
        // However small the screen, a little of the content shows.
        const int least = 4 * fontMetrics().height();
        return {std::max(width, least), std::max(height, least)};
    }

    QDialog* m_dialog;
    QWidget* m_buttons;
    bool m_following = false;
};

} // namespace

QScrollArea* layOutWithinScreen(QDialog* dialog, QLayout* content, QWidget* buttons, int spacing)
{
    auto* area = new FittingScrollArea(dialog, buttons);
    auto* inner = new Content;
    content->setContentsMargins(0, 0, 0, 0);
    inner->setLayout(content);
    area->setContent(inner);

    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(spacing); // below 0: the style's
    layout->addWidget(area);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return area;
}

} // namespace widgets
