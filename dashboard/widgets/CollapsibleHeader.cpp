/*
 * Draws a header button that has no text or icon of its own: a translucent primary tint while
 * hovered or pressed, and a primary outline while it has focus. The enter and leave events track
 * hover and repaint.
 */
#include "CollapsibleHeader.h"

#include "Theme.h"

#include <QKeyEvent>
#include <QPainter>

CollapsibleHeader::CollapsibleHeader(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void CollapsibleHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed header gets a stronger tint (alpha 30) than a hovered one (alpha 16).
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withAlpha(Theme::primary, isDown() ? 30 : 16));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

void CollapsibleHeader::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click the button; other keys, Space among them, go to QAbstractButton.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CollapsibleHeader::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CollapsibleHeader::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
