// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/screenfit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace widgets {
namespace {

// `wanted` as a scroll area shows it within `room`: a scroll bar takes its breadth from the
// other side.
QSize withinRoom(const QScrollArea* area, QSize wanted, QSize room)
{
    const int barWidth = area->verticalScrollBar()->sizeHint().width();
    const int barHeight = area->horizontalScrollBar()->sizeHint().height();
    if (wanted.height() > room.height())
        wanted.rwidth() += barWidth;
    if (wanted.width() > room.width()) {
        wanted.rheight() += barHeight;
        if (wanted.height() > room.height() && wanted.height() - barHeight <= room.height())
            wanted.rwidth() += barWidth;
    }
    return wanted.boundedTo(room);
}

// A window's frame: the real one once shown, and before that room for a title bar, so that the
// window never grows once it is on screen.
QMargins frameOf(const QWidget* window)
{
    const int title = 2 * window->fontMetrics().height();
    QMargins margins(4, title, 4, 4);
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins real = handle->frameMargins();
        margins = QMargins(
            std::max(real.left(), margins.left()), std::max(real.top(), margins.top()),
            std::max(real.right(), margins.right()), std::max(real.bottom(), margins.bottom()));
    }
    return margins;
}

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
        // No stop of its own for the keyboard: Tab goes from control to control, and the area
        // scrolls each into view as it takes the focus.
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
        return withinRoom(this, widget()->sizeHint(), roomOnScreen());
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // The content changed its size: the dialog follows now, before the scroll bars
            // would show for a moment.
            widget()->layout()->activate();
            roomChanged();
        } else if (watched == widget() && event->type() == QEvent::Resize && !m_pending) {
            // Resized by the area itself, in the midst of placing its scroll bars: once it is
            // done.
            m_pending = true;
            QMetaObject::invokeMethod(this, &FittingScrollArea::roomChanged, Qt::QueuedConnection);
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
        m_pending = false;
        updateGeometry();
        if (QLayout* layout = m_dialog->layout())
            layout->activate();
        // The scroll bars for the size the area has now, whether or not it changed.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }

    QSize roomOnScreen() const
    {
        const QScreen* screen = m_dialog->screen();
        if (!screen)
            return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        const QMargins outer = frameOf(m_dialog);
        QMargins inner;
        int spacing = 0;
        if (const QLayout* layout = m_dialog->layout()) {
            inner = layout->contentsMargins();
            spacing = std::max(layout->spacing(), 0);
        }
        const QSize available = screen->availableGeometry().size();
        const int width =
            available.width() - outer.left() - outer.right() - inner.left() - inner.right();
        const int height = available.height() - outer.top() - outer.bottom() - inner.top() -
                           inner.bottom() - spacing - m_buttons->sizeHint().height();
        // However small the screen, a little of the content shows.
        const int least = 4 * fontMetrics().height();
        return {std::max(width, least), std::max(height, least)};
    }

    QDialog* m_dialog;
    QWidget* m_buttons;
    bool m_pending = false;
};

// The main window's client area: its own size, fixed, unless the screen has less room.
class FittingCentralArea : public QScrollArea
{
public:
    explicit FittingCentralArea(QMainWindow* window) : QScrollArea(window), m_window(window)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(false);
        viewport()->setAutoFillBackground(false);
        window->installEventFilter(this);
    }

    void setClient(QWidget* client)
    {
        setWidget(client);
        client->installEventFilter(this);
    }

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        return withinRoom(this, widget()->size(), roomOnScreen());
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::Resize) {
            refit();
        } else if (watched == m_window && event->type() == QEvent::Show) {
            if (QWindow* window = m_window->windowHandle())
                connect(window, &QWindow::screenChanged, this, &FittingCentralArea::refit,
                        Qt::UniqueConnection);
            refit();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void refit()
    {
        updateGeometry();
        if (QLayout* layout = m_window->layout())
            layout->activate();
    }

    QSize roomOnScreen() const
    {
        const QScreen* screen = m_window->screen();
        if (!screen)
            return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        const QMargins frame = frameOf(m_window);
        int menu = 0;
        if (const QMenuBar* bar = m_window->menuBar(); bar && !bar->isHidden())
            menu = bar->sizeHint().height();
        const QSize available = screen->availableGeometry().size();
        const int least = 4 * fontMetrics().height();
        return {std::max(available.width() - frame.left() - frame.right(), least),
                std::max(available.height() - frame.top() - frame.bottom() - menu, least)};
    }

    QMainWindow* m_window;
};

} // namespace

QScrollArea* layOutWithinScreen(QDialog* dialog, QLayout* content, QWidget* buttons, int spacing)
{
    auto* area = new FittingScrollArea(dialog, buttons);
    auto* inner = new Content;
    area->setContent(inner);
    // Within the dialog before the widgets move in: they keep their place in the Tab order.
    content->setContentsMargins(0, 0, 0, 0);
    inner->setLayout(content);

    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(spacing); // below 0: the style's
    layout->addWidget(area);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return area;
}

QScrollArea* setCentralWithinScreen(QMainWindow* window, QWidget* client)
{
    auto* area = new FittingCentralArea(window);
    area->setClient(client);
    window->setCentralWidget(area);
    return area;
}

} // namespace widgets
