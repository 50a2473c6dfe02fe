// Draws the application icon for desktop menus from the program's own
// header symbol (the administrator-settings glyph of the icon font, white on
// the theme's primary colour) at the hicolor theme's usual sizes:
//   talvoro_app_icon <folder>  ->  <folder>/hicolor/<N>x<N>/apps/talvoro-admin.png
#include "Icons.h"
#include "Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: talvoro_app_icon <folder>\n");
        return 2;
    }
    if (!Icons::loadFont()) {
        std::fprintf(stderr, "talvoro_app_icon: cannot load the icon font\n");
        return 1;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + "/hicolor";
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QPainterPath tile;
        const qreal margin = size >= 32 ? size / 16.0 : 0;
        tile.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size * 0.2, size * 0.2);
        painter.fillPath(tile, Theme::primary);
        painter.setPen(Qt::white);
        painter.setFont(Icons::font(qRound(size * 0.68)));
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, Icons::glyph(Icon::adminPanelSettings));
        painter.end();
        const QString dir = root + QString("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + "/talvoro-admin.png")) {
            std::fprintf(stderr, "talvoro_app_icon: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
