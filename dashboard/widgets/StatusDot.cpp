/*
 * Paints a solid dot over a radial glow of the same colour, in a fixed 24-pixel square: the
 * 12-pixel dot plus 6 pixels of glow on each side.
 */
#include "StatusDot.h"

#include <QPainter>
#include <QRadialGradient>

namespace {
constexpr int kDot = 12;
constexpr int kGlow = 6;
}

StatusDot::StatusDot(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kDot + 2 * kGlow, kDot + 2 * kGlow);
}

void StatusDot::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QRadialGradient glow(centre, kDot / 2.0 + kGlow);
    QColor inner = color_;
    inner.setAlpha(110);
    QColor outer = color_;
    outer.setAlpha(0);
    // Inside 0.45 of the 12-pixel glow radius the gradient pads with this stop, so it stays at
    // alpha 110 there and fades to clear at the edge.
    glow.setColorAt(0.45, inner);
    glow.setColorAt(1.0, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, kDot / 2.0 + kGlow, kDot / 2.0 + kGlow);
    painter.setBrush(color_);
    painter.drawEllipse(centre, kDot / 2.0, kDot / 2.0);
}
