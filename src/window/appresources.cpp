#include "window/appresources.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

namespace gui {

namespace {

class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(QString normalFile, QString disabledFile)
        : m_normalFile(std::move(normalFile)), m_disabledFile(std::move(disabledFile))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer renderer(fileFor(mode));
        renderer.render(painter, rect);
    }

    // Qt asks for the pixmap in device pixels and records the pixel ratio itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Sizes the window system may ask for up front (window and taskbar icons).
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }

    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("ovalith-svg"); }
    bool isNull() override { return !QSvgRenderer(m_normalFile).isValid(); }

private:
    const QString& fileFor(QIcon::Mode mode) const
    {
        return mode == QIcon::Disabled && !m_disabledFile.isEmpty() ? m_disabledFile : m_normalFile;
    }

    QString m_normalFile;
    QString m_disabledFile;
};

} // namespace

QString registerFonts()
{
    static const QString family = [] {
        QString registered;
        for (const char* face :
             {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
              ":/fonts/LiberationSans-BoldItalic.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face));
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
    // Liberation Sans runs about 3% wider than the design's face; at 97% every label ends
    // where the design's did. Full hinting would round the narrowing away, vertical keeps it.
    font.setStretch(97);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QIcon svgIcon(const QString& normalFile, const QString& disabledFile)
{
    return QIcon(new SvgIconEngine(normalFile, disabledFile));
}

QIcon applicationIcon()
{
    return svgIcon(QStringLiteral(":/images/ovalith.svg"));
}

} // namespace gui
