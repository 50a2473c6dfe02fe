/*
 * Provides a push button with a glyph and text in a Filled or Outlined variant. setContent sets
 * the icon and text, enables the button and stops any spinner; setBusy swaps in a new text,
 * disables the button and starts a timer that redraws a turning spinner as the icon. The Outlined
 * variant gets a stylesheet built from the accent colour, and the "variant" property is set for
 * stylesheet selectors.
 */
#include "ActionButton.h"

#include "Icons.h"
#include "Spinner.h"

#include <QPainter>

namespace {
constexpr int kGlyph = 20;
constexpr int kGap = 8;

// The glyph with a gap on its right, so the label does not touch it.
QIcon spaced(const QPixmap& glyph, qreal dpr)
{
    // Sized in device pixels so the glyph stays sharp; at dpr 2 the pixmap is 56 by 40.
    QPixmap pm(QSize(kGlyph + kGap, kGlyph) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    // The glyph sits at the left; the right 8 logical pixels stay transparent as the gap.
    painter.drawPixmap(0, 0, glyph);
    return QIcon(pm);
}
}  // namespace

ActionButton::ActionButton(Variant variant, QWidget* parent) : QPushButton(parent), variant_(variant)
{
    setProperty("variant", variant == Variant::Filled ? "filled" : "outlined");
    // The icon size includes the gap so Qt does not shrink the padded pixmap.
    setIconSize(QSize(kGlyph + kGap, kGlyph));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 33 ms is about 30 frames a second; at 12 degrees per tick a full turn takes 30 ticks, about
    // one second.
    spinTimer_.setInterval(33);
    connect(&spinTimer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        showSpinnerFrame();
    });
}

void ActionButton::setContent(char16_t glyph, const QString& text, const QColor& accent)
{
    // Stopped first so a pending tick cannot replace the new icon with a spinner frame.
    spinTimer_.stop();
    // Filled buttons use a white glyph; outlined ones use the accent.
    const QColor iconColor = variant_ == Variant::Filled ? QColor(Qt::white) : accent;
    setIcon(spaced(Icons::pixmap(glyph, iconColor, kGlyph, devicePixelRatioF()), devicePixelRatioF()));
    setText(text);
    setEnabled(true);
    if (variant_ == Variant::Outlined) {
        setStyleSheet(QStringLiteral(
                          "QPushButton { background: transparent; color: %1; border: 1.5px solid %1;"
                          " border-radius: 12px; min-height: 48px; min-width: 200px; padding: 0 20px;"
                          " font-size: 14px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:focus { border: 2.5px solid %1; }")
                          .arg(accent.name(), QColor(accent.red(), accent.green(), accent.blue(), 20).name(QColor::HexArgb)));
    }
}

void ActionButton::setBusy(const QString& text)
{
    setText(text);
    setEnabled(false);
    // Repeated setBusy calls only change the text; the spinner keeps turning from its current
    // angle.
    if (!spinTimer_.isActive()) {
        showSpinnerFrame();
        spinTimer_.start();
    }
}

void ActionButton::showSpinnerFrame()
{
    setIcon(spaced(Spinner::frame(kGlyph, Qt::white, angle_, devicePixelRatioF()), devicePixelRatioF()));
}
