#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QWidget;

// The dashboard's look, in one place: the colour tokens of a light scheme from
// the seed colour #667EEA, the text roles, and the application style that
// applies them. No widget carries a style sheet: a widget names its text role
// (setRole) and the style gives it the role's font and colour when it is
// polished; boxes, cards and buttons paint themselves from these tokens.
namespace Theme {

inline const QColor primary{0x4A, 0x5A, 0xC7};
inline const QColor primaryHover{0x5B, 0x6B, 0xD6};
inline const QColor primaryPressed{0x3D, 0x4C, 0xB0};
inline const QColor primaryDisabled{0x9A, 0xA3, 0xDE};
inline const QColor focusRing{0x1A, 0x23, 0x7E};
inline const QColor onPrimary{Qt::white};
inline const QColor surface{Qt::white};
inline const QColor window{0xF5, 0xF5, 0xFA};
inline const QColor text{0x1B, 0x1B, 0x21};
inline const QColor mutedText{0x75, 0x75, 0x75};     // grey 600
inline const QColor faintText{0x9E, 0x9E, 0x9E};     // grey 500
inline const QColor line{0xE0, 0xE0, 0xE0};          // separators, bar tracks
inline const QColor cardBorder{0xE3, 0xE5, 0xF3};
inline const QColor gradientStart{0x66, 0x7E, 0xEA};
inline const QColor gradientEnd{0x76, 0x4B, 0xA2};

inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor deepOrange{0xE6, 0x51, 0x00};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor purple{0x9C, 0x27, 0xB0};

inline const QColor warningFill{0xFF, 0xF3, 0xE0};
inline const QColor warningBorder{0xFF, 0xB7, 0x4D};
inline const QColor warningText{0xBF, 0x36, 0x0C};

inline const QColor errorBar{0xC6, 0x28, 0x28};      // dark red
inline const QColor successBar{0x2E, 0x7D, 0x32};    // green, dark enough for white text

// colour with the given alpha (0-255).
QColor withAlpha(const QColor& colour, int alpha);

// Text roles: each names a font (size in points, so the operator's font
// scaling applies) and a colour.
enum class Role {
    AppTitle,       // the header's title, white
    AppVersion,     // the header's version line, light on the primary band
    Title,          // a card's title
    Heading,        // a section heading inside a card
    Subheading,     // a smaller section heading
    Muted,          // small grey text
    Note,           // small light-grey note
    Empty,          // light-grey text standing for an empty list
    Status,         // the link status beside its dot; coloured by tone
    TileTitle,      // a metric tile's title
    TileValue,      // a metric tile's value
    PanelLabel,     // a CPU panel's label; coloured by tone
    PanelValue,     // a CPU panel's value; coloured by tone
    ProcessName,
    ProcessCpu,
    ProcessMemory,
    BannerTitle,    // the mock-data warning's first line
    BannerText,     // its second line
    Notification,   // a notification's message, white
};

// Names the widget's text role; the style applies it when the widget is
// polished (or at once, when it already is).
void setRole(QWidget* widget, Role role);
// Sets the widget's text colour, overriding its role's colour.
void setTone(QWidget* widget, const QColor& colour);

// The application style, palette and fonts, for the whole application.
void apply(QApplication& app);

}  // namespace Theme
