/*
 * Implements the dashboard's look as a Fusion-based proxy style plus per-widget text roles. A
 * widget's role and optional tone live as dynamic properties. The style's widget polish, or
 * setRole on a widget that is already polished, reads them and sets the font size, weight and text
 * colour. apply installs the style and the polished palette on the application. Scroll bars marked
 * by a property get a narrow look with only a handle.
 */
#include "Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace Theme {

namespace {

const char* const kRoleProperty = "talvoroRole";
const char* const kToneProperty = "talvoroTone";

// The font size in points, the weight and the default text colour that one role maps to.
struct RoleLook {
    qreal points;
    QFont::Weight weight;
    QColor colour;
};

RoleLook look(Role role)
{
    switch (role) {
    case Role::AppTitle: return {15, QFont::Bold, onPrimary};
    case Role::AppVersion: return {9, QFont::Normal, withAlpha(onPrimary, 200)};
    case Role::Title: return {15, QFont::Bold, text};
    case Role::Heading: return {13.5, QFont::Bold, text};
    case Role::Subheading: return {11.5, QFont::Bold, text};
    case Role::Muted: return {9, QFont::Normal, mutedText};
    case Role::Note: return {9, QFont::Normal, faintText};
    case Role::Empty: return {10, QFont::Normal, faintText};
    case Role::Status: return {12, QFont::DemiBold, text};
    case Role::TileTitle: return {10, QFont::Normal, mutedText};
    case Role::TileValue: return {16.5, QFont::Bold, text};
    case Role::PanelLabel: return {10, QFont::DemiBold, text};
    case Role::PanelValue: return {21, QFont::Bold, text};
    case Role::ProcessName: return {10, QFont::Normal, text};
    case Role::ProcessCpu: return {10, QFont::DemiBold, blue};
    case Role::ProcessMemory: return {10, QFont::Normal, mutedText};
    case Role::BannerTitle: return {10.5, QFont::Bold, deepOrange};
    case Role::BannerText: return {10, QFont::Normal, warningText};
    case Role::Notification: return {10.5, QFont::Normal, onPrimary};
    }
    // Reached only for an int that matches no role, since every enumerator returns above.
    return {10, QFont::Normal, text};
}

void setForeground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Skips the palette change when this colour is already set explicitly on the widget.
    if (palette.color(QPalette::WindowText) == colour && palette.isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    // Whichever role the widget draws its text in (a label inside a button
    // draws in ButtonText).
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void applyRole(QWidget* widget)
{
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return;
    // The stored int is cast back to the enum it was set from in setRole.
    const RoleLook l = look(static_cast<Role>(role.toInt()));
    QFont font = widget->font();
    font.setPointSizeF(l.points);
    font.setWeight(l.weight);
    widget->setFont(font);
    const QVariant tone = widget->property(kToneProperty);
    // A stored tone wins over the role's colour, so a repolish keeps a colour given by setTone.
    setForeground(widget, tone.isValid() ? tone.value<QColor>() : l.colour);
}

// Fusion, with the dashboard's palette, text roles and the page's quiet
// scroll bar (a translucent handle on the gradient, nothing else).
class TalvoroStyle final : public QProxyStyle {
public:
    TalvoroStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void polish(QPalette& palette) override
    {
        // Fusion's palette comes first, then these roles are overwritten with the theme's tokens.
        QProxyStyle::polish(palette);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, surface);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, surface);
        palette.setColor(QPalette::ButtonText, primary);
        palette.setColor(QPalette::Highlight, primary);
        palette.setColor(QPalette::HighlightedText, onPrimary);
        palette.setColor(QPalette::ToolTipBase, text);
        palette.setColor(QPalette::ToolTipText, surface);
        palette.setColor(QPalette::PlaceholderText, mutedText);
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // Applied after the base polish, so the role's font and colour override whatever the base
        // set.
        applyRole(widget);
    }
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Page scroll bars are 12 pixels thick; all others keep Fusion's size.
        if (metric == PM_ScrollBarExtent && isPageScrollBar(widget))
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ScrollBar && isPageScrollBar(widget)) {
            const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
            // Without slider options there is nothing to draw from, so nothing is painted.
            if (!bar)
                return;
            // Only the slider is drawn, inset 2 pixels at left and right: no track, arrows or
            // groove.
            const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(2, 0, -2, 0);
            // Brighter only while the pointer is over the slider itself.
            const bool hot = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(withAlpha(onPrimary, hot ? 210 : 150));
            painter->drawRoundedRect(QRectF(handle), 4, 4);
            painter->restore();
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    static bool isPageScrollBar(const QWidget* widget)
    {
        // Marked by a boolean dynamic property on the scroll bar; a null widget never matches.
        return widget && widget->property("talvoroPageScrollBar").toBool();
    }
};

}  // namespace

QColor withAlpha(const QColor& colour, int alpha)
{
    QColor c = colour;
    c.setAlpha(alpha);
    return c;
}

void setRole(QWidget* widget, Role role)
{
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    // A widget that is not yet polished gets the role later from the style's polish; one that is
    // already polished needs it applied here.
    if (widget->testAttribute(Qt::WA_WState_Polished))
        applyRole(widget);
}

void setTone(QWidget* widget, const QColor& colour)
{
    widget->setProperty(kToneProperty, colour);
    // The property keeps the tone for later repolishes, and the colour is also set at once.
    setForeground(widget, colour);
}

void apply(QApplication& app)
{
    auto* style = new TalvoroStyle;
    app.setStyle(style);  // the application takes ownership
    // The style's standard palette is run through the same polish and becomes the application
    // palette, so widgets start from the theme colours.
    QPalette palette = style->standardPalette();
    style->polish(palette);
    app.setPalette(palette);
}

}  // namespace Theme
