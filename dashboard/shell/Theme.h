#pragma once

#include <QColor>
#include <QString>

class QApplication;

// Colours and the shared look of the dashboard: a light scheme from the seed
// colour #667EEA.
namespace Theme {

inline const QColor primary{0x4A, 0x5A, 0xC7};
inline const QColor primaryHover{0x5B, 0x6B, 0xD6};
inline const QColor primaryPressed{0x3D, 0x4C, 0xB0};
inline const QColor onPrimary{Qt::white};
inline const QColor surface{Qt::white};
inline const QColor text{0x1B, 0x1B, 0x21};
inline const QColor mutedText{0x75, 0x75, 0x75};     // grey 600
inline const QColor gradientStart{0x66, 0x7E, 0xEA};
inline const QColor gradientEnd{0x76, 0x4B, 0xA2};

inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor purple{0x9C, 0x27, 0xB0};

inline const QColor errorBar{0xC6, 0x28, 0x28};      // dark red
inline const QColor successBar{0x2E, 0x7D, 0x32};    // green, dark enough for white text

// Palette, style sheet and fonts for the whole application.
void apply(QApplication& app);
QString styleSheet();

}  // namespace Theme
