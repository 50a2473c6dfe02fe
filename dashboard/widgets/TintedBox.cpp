/*
 * Paints rounded boxes through a cached nine-patch. The corners and edges are drawn once into a
 * small pixmap kept in the pixmap cache, then stretched over the target rect. drawTintedBox picks
 * the margins and cache key from the box's look. TintedBox repaints its whole rect with its stored
 * colours and radius.
 */
#include "TintedBox.h"

#include <QPainter>
#include <QPixmapCache>
#include <qdrawutil.h>

#include <cmath>

namespace {

void paintBox(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    if (border.alpha() > 0)
        painter.setPen(QPen(border, 1.0));
    else
        painter.setPen(Qt::NoPen);
    // The half-pixel inset puts the 1-pixel pen on pixel centres and keeps it inside the rect.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace

void drawNinePatch(QPainter& painter, const QRect& rect, const QMargins& margins, const QString& key,
                   const std::function<void(QPainter&, const QRect&)>& paint)
{
    // Too small to be cut into nine: paint it directly.
    if (rect.width() <= margins.left() + margins.right() || rect.height() <= margins.top() + margins.bottom()) {
        paint(painter, rect);
        return;
    }
    const qreal dpr = painter.device()->devicePixelRatioF();
    // The ratio is part of the key, so each screen scale gets its own patch.
    const QString cacheKey = key + QLatin1Char('@') + QString::number(dpr);
    QPixmap patch;
    if (!QPixmapCache::find(cacheKey, &patch)) {
        // One pixel more than the margins each way: that middle row and column are what get
        // stretched.
        const QSize size(margins.left() + margins.right() + 1, margins.top() + margins.bottom() + 1);
        patch = QPixmap(size * dpr);
        patch.setDevicePixelRatio(dpr);
        patch.fill(Qt::transparent);
        QPainter patchPainter(&patch);
        paint(patchPainter, QRect(QPoint(0, 0), size));
        patchPainter.end();
        QPixmapCache::insert(cacheKey, patch);
    }
    qDrawBorderPixmap(&painter, rect, margins, patch);
}

void drawTintedBox(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius)
{
    // Margins one pixel past the radius hold each whole corner curve; radius 8 gives margins of 9
    // and a 19x19 patch.
    const int m = int(std::ceil(radius)) + 1;
    const QString key = QStringLiteral("talvoro-box-") + fill.name(QColor::HexArgb) + border.name(QColor::HexArgb) +
                        QString::number(radius);
    drawNinePatch(painter, rect.toAlignedRect(), QMargins(m, m, m, m), key,
                  [&](QPainter& p, const QRect& r) { paintBox(p, r, fill, border, radius); });
}

TintedBox::TintedBox(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius)
{
}

void TintedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawTintedBox(painter, rect(), fill_, border_, radius_);
}
