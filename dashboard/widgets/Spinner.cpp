/*
 * Draws a rotating 270-degree arc, either live in a widget or once into a pixmap frame. The
 * widget's timer moves the angle on and repaints only between its show and hide events. The static
 * frame lets other painters reuse the same drawing.
 */
#include "Spinner.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kFrameMs = 33;
// At 33 ms per frame and 12 degrees per step, one full turn takes 30 frames, about one second.
constexpr int kStepDegrees = 12;

void drawArc(QPainter& painter, const QRectF& box, const QColor& color, int angle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = std::max<qreal>(2.0, box.width() / 9.0);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the path, so insetting by half its width keeps the stroke inside the
    // box.
    const QRectF inner = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawArc(inner, -angle * 16, 270 * 16);
}
}  // namespace

Spinner::Spinner(int diameter, const QColor& color, QWidget* parent)
    : QWidget(parent), diameter_(diameter), color_(color)
{
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Loading"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

QSize Spinner::sizeHint() const { return {diameter_, diameter_}; }

QPixmap Spinner::frame(int diameter, const QColor& color, int angle, qreal devicePixelRatio)
{
    // Sized in device pixels, then given the ratio so painting uses logical units: diameter 20 at
    // ratio 2 gives a 40x40 pixmap.
    QPixmap pm(QSize(diameter, diameter) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    drawArc(painter, QRectF(0, 0, diameter, diameter), color, angle);
    return pm;
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawArc(painter, QRectF(rect()), color_, angle_);
}

void Spinner::showEvent(QShowEvent*) { timer_.start(); }
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }
