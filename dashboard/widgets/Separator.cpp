/*
 * A one-pixel rule that stretches across the full width, filled with the theme's line colour.
 */
#include "Separator.h"

#include "Theme.h"

#include <QPainter>

Separator::Separator(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Separator::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::line);
}
