#include "TintedBox.h"

#include <QPainter>

void drawTintedBox(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    if (border.alpha() > 0)
        painter.setPen(QPen(border, 1.0));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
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
