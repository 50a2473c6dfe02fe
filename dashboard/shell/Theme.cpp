/*
 * Gives the application its look: apply sets the Fusion style, a light palette built from the
 * Theme colours, and the style sheet that styleSheet returns.
 */
#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace Theme {

QString styleSheet()
{
    // The rules select on the dynamic properties variant and role, and on the object name "page",
    // which the dashboard's scroll area uses. Placeholders %1 to %5 are filled with the colours'
    // #rrggbb names, in the order of the arg call.
    return QStringLiteral(R"(
QPushButton[variant="filled"] {
    background: %1; color: white; border: none; border-radius: 12px;
    min-height: 56px; min-width: 200px; padding: 0 24px;
    font-size: 16px; font-weight: 600;
}
QPushButton[variant="filled"]:hover { background: %2; }
QPushButton[variant="filled"]:pressed { background: %3; }
QPushButton[variant="filled"]:focus { border: 2px solid #1A237E; }
QPushButton[variant="filled"]:disabled { background: #9AA3DE; color: white; }
QLabel[role="title"] { font-size: 20px; font-weight: 700; color: %4; }
QLabel[role="muted"] { font-size: 12px; color: %5; }
QScrollArea#page { border: none; background: transparent; }
QScrollArea#page QScrollBar:vertical { background: transparent; width: 12px; margin: 4px 2px 4px 0; }
QScrollArea#page QScrollBar::handle:vertical { background: rgba(255, 255, 255, 150); border-radius: 4px; min-height: 40px; }
QScrollArea#page QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 210); }
QScrollArea#page QScrollBar::add-line:vertical, QScrollArea#page QScrollBar::sub-line:vertical { height: 0; }
QScrollArea#page QScrollBar::add-page:vertical, QScrollArea#page QScrollBar::sub-page:vertical { background: none; }
)")
        .arg(primary.name(), primaryHover.name(), primaryPressed.name(), text.name(), mutedText.name());
}

void apply(QApplication& app)
{
    // Fusion draws from the palette, so the colours set below take effect on standard widgets.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xFA));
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
    app.setPalette(palette);
    // The style sheet is applied last and, for the widgets it matches, takes precedence over the
    // palette.
    app.setStyleSheet(styleSheet());
}

}  // namespace Theme
