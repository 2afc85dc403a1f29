// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/appresources.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QSvgRenderer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace widgets {

namespace {

class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(const QString& normalFile, const QString& disabledFile, QList<QSize> sizes)
        : m_normal(std::make_shared<QSvgRenderer>(normalFile)),
          m_disabled(disabledFile.isEmpty() ? m_normal
                                            : std::make_shared<QSvgRenderer>(disabledFile)),
          m_sizes(std::move(sizes))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        (mode == QIcon::Disabled ? m_disabled : m_normal)->render(painter, rect);
    }

    // Qt asks for the pixmap in device pixels and records the pixel ratio itself. Each size is
    // drawn once: the window system asks for the window icon's sizes twice before the first
    // frame, and buttons ask again at every paint.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const bool disabled = mode == QIcon::Disabled;
        for (const Drawn& drawn : m_drawn) {
            if (drawn.size == size && drawn.disabled == disabled)
                return drawn.pixmap;
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        m_drawn.append({size, disabled, pixmap});
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The window system renders every one of these up front, before the first frame.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("ovalith-svg"); }
    bool isNull() override { return !m_normal->isValid(); }

private:
    // Parsed once and shared by copies of the icon.
    std::shared_ptr<QSvgRenderer> m_normal;
    std::shared_ptr<QSvgRenderer> m_disabled;
    QList<QSize> m_sizes;

    struct Drawn
    {
        QSize size;
        bool disabled;
        QPixmap pixmap;
    };
    QList<Drawn> m_drawn;
};

} // namespace

namespace {

// Registers one embedded face. A stored resource is handed over in place: registering by its
// path would copy the file onto the heap, and every font engine made from it would read it
// once more.
int addFontResource(const QString& file)
{
    const QResource resource(file);
    if (!resource.isValid())
        return -1;
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(file);
    // Resources linked into the executable stay mapped for the whole run.
    return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
}

} // namespace

QString registerFonts()
{
    static const QString family = [] {
        QString registered;
        for (const char* face : {":/fonts/OvalithSans-Regular.ttf", ":/fonts/OvalithSans-Bold.ttf",
                                 ":/fonts/OvalithSans-BoldItalic.ttf"}) {
            const int id = addFontResource(QString::fromLatin1(face));
            if (id >= 0 && registered.isEmpty())
                registered = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return registered;
    }();
    return family;
}

QFont windowFont()
{
    QFont font(registerFonts());
    font.setPixelSize(11);
    // The embedded face runs about 3% wider than the design's; at 97% every label ends where
    // the design's did. Full hinting would round the narrowing away, vertical keeps it.
    font.setStretch(97);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QIcon svgIcon(const QString& normalFile, const QString& disabledFile)
{
    return QIcon(new SvgIconEngine(normalFile, disabledFile, {}));
}

QIcon applicationIcon()
{
    // Title bars and task bars use these; larger sizes come from the installed icon theme.
    return QIcon(new SvgIconEngine(QStringLiteral(":/images/ovalith.svg"), {},
                                   {{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
}

namespace {

class IconAfterFirstFrame : public QObject
{
public:
    IconAfterFirstFrame() : QObject(qApp)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(std::chrono::milliseconds(500), this, &IconAfterFirstFrame::apply);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Shortly after, so that the frame is on screen well before.
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(std::chrono::milliseconds(50), this, &IconAfterFirstFrame::apply);
        }
        return false;
    }

private:
    void apply()
    {
        if (m_applied)
            return;
        m_applied = true;
        qApp->removeEventFilter(this);
        QApplication::setWindowIcon(applicationIcon());
        deleteLater();
    }

    bool m_applied = false;
};

} // namespace

void setApplicationIconAfterFirstFrame()
{
    new IconAfterFirstFrame;
}

} // namespace widgets
