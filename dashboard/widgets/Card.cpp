#include "Card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kShadow = 4;
constexpr qreal kRadius = 16.0;
constexpr int kPadding = 20;
}  // namespace

Card::Card(QWidget* parent) : QFrame(parent), body_(new QVBoxLayout(this))
{
    body_->setContentsMargins(kPadding + kShadow, kPadding + kShadow - 2, kPadding + kShadow, kPadding + kShadow + 2);
    body_->setSpacing(12);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow - 2, -kShadow, -kShadow - 2);
    // Shadow: a few translucent layers below the card.
    painter.setPen(Qt::NoPen);
    for (int i = kShadow; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(card.adjusted(-i * 0.7, -i * 0.3, i * 0.7, i * 1.0 + 1), kRadius + i, kRadius + i);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kRadius, kRadius);
}
