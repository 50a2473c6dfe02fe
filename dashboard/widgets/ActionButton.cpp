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
    f.setPointSizeF(variant == Variant::Filled ? 12.0 : 10.5);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setIconSize(QSize(kGlyph, kGlyph));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    const QColor iconColor = variant_ == Variant::Filled ? Theme::onPrimary : accent;
    setIcon(QIcon(Icons::pixmap(glyph, iconColor, kGlyph, devicePixelRatioF())));
    setText(text);
    setEnabled(true);
    update();
}

void ActionButton::setBusy(const QString& text)
{
    setText(text);
    setEnabled(false);
    if (!spinTimer_.isActive()) {
        showSpinnerFrame();
        spinTimer_.start();
    }
}

void ActionButton::showSpinnerFrame()
{
    setIcon(QIcon(Spinner::frame(kGlyph, Theme::onPrimary, angle_, devicePixelRatioF())));
}

QSize ActionButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int height = variant_ == Variant::Filled ? 56 : 48;
    return {std::max(200, textWidth + kGlyph + kGap + 48), height};
}

QSize ActionButton::minimumSizeHint() const { return {200, sizeHint().height()}; }

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool hovered = underMouse() && isEnabled();
    QColor label;

    if (variant_ == Variant::Filled) {
        QColor fill = Theme::primary;
        if (!isEnabled())
            fill = Theme::primaryDisabled;
        else if (isDown())
            fill = Theme::primaryPressed;
        else if (hovered)
            fill = Theme::primaryHover;
        painter.setPen(hasFocus() ? QPen(Theme::focusRing, 2.0) : Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kRadius, kRadius);
        label = Theme::onPrimary;
    } else {
        painter.setPen(QPen(accent_, hasFocus() ? 2.5 : 1.5));
        painter.setBrush(hovered || isDown() ? Theme::withAlpha(accent_, isDown() ? 36 : 20) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, kRadius, kRadius);
        label = isEnabled() ? accent_ : Theme::faintText;
    }

    // Icon and label, centred together.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const bool withIcon = !icon().isNull();
    const int contentWidth = textWidth + (withIcon ? kGlyph + kGap : 0);
    int x = (width() - contentWidth) / 2;
    if (withIcon) {
        const QIcon::Mode mode = QIcon::Normal;  // the glyph's own colour, also while busy
        icon().paint(&painter, QRect(x, (height() - kGlyph) / 2, kGlyph, kGlyph), Qt::AlignCenter, mode);
        x += kGlyph + kGap;
    }
    painter.setPen(label);
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text());
}
