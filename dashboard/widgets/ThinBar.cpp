/*
 * A 6-pixel bar whose fill width follows a level clamped to a share from 0 to 1. It repaints, and
 * its accessible percentage changes, only when the share changes.
 */
#include "ThinBar.h"

#include "Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ThinBar::ThinBar(const QColor& accent, QWidget* parent) : QWidget(parent), accent_(accent)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinBar::setLevel(double level)
{
    // NaN counts as empty. 150 gives 1.0, -5 gives 0, and 42.4 gives 0.424, described as "42%".
    const double share = std::isnan(level) ? 0.0 : std::clamp(level / 100.0, 0.0, 1.0);
    if (share == share_)
        return;
    share_ = share;
    setAccessibleDescription(QString::number(share * 100.0, 'f', 0) + "%");
    update();
}

void ThinBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    // Using half the height as the radius gives both ends full round caps.
    const qreal radius = track.height() / 2.0;
    painter.setBrush(Theme::line);
    painter.drawRoundedRect(track, radius, radius);
    if (share_ > 0.0) {
        painter.setBrush(accent_);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * share_, track.height()), radius,
                                radius);
    }
}
