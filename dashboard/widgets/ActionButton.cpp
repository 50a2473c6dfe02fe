/*
 * Provides a QPushButton that paints itself in four variants: Filled, Outlined, Text and Compact.
 * setContent sets a font glyph, a label and an accent colour. setBusy disables the button and
 * shows a spinner through a timer that sets a new icon frame on each tick. paintEvent draws the
 * background, then the spinner icon or the glyph, then the label, centred together. The button
 * treats a non-null icon as spinning, which is why setContent clears the icon. sizeHint measures
 * that same content.
 */
#include "ActionButton.h"

#include "Icons.h"
#include "Spinner.h"
#include "Theme.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kGlyph = 20;
constexpr int kGap = 8;
constexpr qreal kRadius = 12.0;
}  // namespace

ActionButton::ActionButton(Variant variant, QWidget* parent)
    : QPushButton(parent), variant_(variant), accent_(Theme::primary)
{
    QFont f = font();
    // Font sizes in points: 12 for Filled, 9.5 for Compact, 10.5 for the rest.
    f.setPointSizeF(variant == Variant::Filled ? 12.0 : variant == Variant::Compact ? 9.5 : 10.5);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setIconSize(QSize(kGlyph, kGlyph));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Filled and Outlined stretch across their row; Text and Compact keep their natural width.
    setSizePolicy(variant == Variant::Filled || variant == Variant::Outlined ? QSizePolicy::Expanding
                                                                             : QSizePolicy::Minimum,
                  QSizePolicy::Fixed);
    // A 33 ms tick advances the angle by 12 degrees, so a full turn takes 30 ticks, about one
    // second.
    spinTimer_.setInterval(33);
    connect(&spinTimer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        showSpinnerFrame();
    });
}

void ActionButton::setContent(char16_t glyph, const QString& text, const QColor& accent)
{
    spinTimer_.stop();
    accent_ = accent;
    glyph_ = glyph;
    // Clearing the icon ends the spinning state, because paintEvent treats any icon as a spinner
    // frame.
    setIcon(QIcon());
    setText(text);
    setEnabled(true);
    update();
}

void ActionButton::setBusy(const QString& text)
{
    setText(text);
    setEnabled(false);
    // Repeated setBusy calls keep the spinner running; the first frame is drawn at once rather
    // than one tick later.
    if (!spinTimer_.isActive()) {
        showSpinnerFrame();
        spinTimer_.start();
    }
}

void ActionButton::showSpinnerFrame()
{
    // The device pixel ratio is passed so the frame stays sharp on high-density screens.
    setIcon(QIcon(Spinner::frame(glyphSize(), Theme::onPrimary, angle_, devicePixelRatioF())));
}

int ActionButton::glyphSize() const { return variant_ == Variant::Compact ? 16 : kGlyph; }

QSize ActionButton::sizeHint() const
{
    // For example, a 120 px label with a glyph gives 120 + 20 + 8 = 148; a Filled button is then
    // max(200, 196) = 200 wide and 56 high.
    const int content = fontMetrics().horizontalAdvance(text()) + (icon().isNull() && !glyph_ ? 0 : glyphSize() + kGap);
    switch (variant_) {
    case Variant::Filled:
        return {std::max(200, content + 48), 56};
    case Variant::Outlined:
        return {std::max(200, content + 40), 48};
    case Variant::Text:
        return {content + 32, 40};
    case Variant::Compact:
        // Compact leaves the switch and uses the size below.
        break;
    }
    return {content + 20, 32};
}

QSize ActionButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Filled and Outlined may shrink to 200 px wide, never below, at their hinted height.
    return variant_ == Variant::Filled || variant_ == Variant::Outlined ? QSize(200, hint.height()) : hint;
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the 2 px focus pen inside the widget's rectangle.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool hovered = underMouse() && isEnabled();
    QColor label;

    const qreal radius = variant_ == Variant::Compact ? 8.0 : kRadius;
    if (variant_ == Variant::Filled) {
        QColor fill = accent_;
        if (!isEnabled())
            fill = accent_ == Theme::primary ? Theme::primaryDisabled : Theme::withAlpha(accent_, 110);
        else if (isDown())
            fill = accent_.darker(115);
        else if (hovered)
            fill = accent_.lighter(112);
        painter.setPen(hasFocus() ? QPen(Theme::focusRing, 2.0) : Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
        label = Theme::onPrimary;
    } else {
        const bool outlined = variant_ != Variant::Text;
        QPen pen(accent_, hasFocus() ? 2.5 : 1.5);
        if (!outlined)
            pen = hasFocus() ? QPen(accent_, 1.5) : QPen(Qt::NoPen);
        painter.setPen(pen);
        // The tint is alpha 36 while pressed and 20 while hovered; otherwise the background is
        // transparent.
        painter.setBrush(hovered || isDown() ? Theme::withAlpha(accent_, isDown() ? 36 : 20) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, radius, radius);
        label = isEnabled() ? accent_ : Theme::faintText;
    }

    // Icon and label, centred together.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const bool spinning = !icon().isNull();
    const bool withIcon = spinning || glyph_;
    const int glyph = glyphSize();
    const int gap = variant_ == Variant::Compact ? 6 : kGap;
    const int contentWidth = textWidth + (withIcon ? glyph + gap : 0);
    // For example, a 300 px button with 148 px of content starts at x = 76: the glyph box spans 76
    // to 96, and the label starts at 104.
    int x = (width() - contentWidth) / 2;
    const QRect glyphBox(x, (height() - glyph) / 2, glyph, glyph);
    if (spinning) {
        icon().paint(&painter, glyphBox, Qt::AlignCenter, QIcon::Normal);  // the frame's own colour
    } else if (glyph_) {
        painter.setFont(Icons::font(glyph));
        // On Filled the glyph always uses the on-primary colour; other variants match the label,
        // which turns faint when disabled.
        painter.setPen(variant_ == Variant::Filled ? Theme::onPrimary : label);
        painter.drawText(glyphBox, Qt::AlignCenter, Icons::glyph(glyph_));
        painter.setFont(font());
    }
    if (withIcon)
        x += glyph + gap;
    painter.setPen(label);
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text());
}
