// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// render_icon <svg> <size> <png> [<size> <png> ...]: draws the SVG into square PNGs, one per
// size. Exits non-zero with a message when the SVG cannot be read or a PNG cannot be written.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "render_icon: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Runs during the build, where there may be no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3 || args.size() % 2 == 0) {
        return fail(QStringLiteral("usage: render_icon <svg> <size> <png> [<size> <png> ...]"));
    }

    QSvgRenderer renderer(args[0]);
    if (!renderer.isValid()) {
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    }
    for (qsizetype i = 1; i < args.size(); i += 2) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            return fail(QStringLiteral("bad size %1").arg(args[i]));
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        if (!image.convertToFormat(QImage::Format_ARGB32).save(args[i + 1], "PNG")) {
            return fail(QStringLiteral("cannot write %1").arg(args[i + 1]));
        }
    }
    return 0;
}
