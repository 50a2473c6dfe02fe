#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Material Icons glyphs, drawn from the icon font built into the program
// (family "Talvoro Icons": the glyphs below, cut from Material Icons).
namespace Icon {
constexpr char16_t adminPanelSettings = 0xef3d;
constexpr char16_t router = 0xe328;
constexpr char16_t link = 0xe157;
constexpr char16_t linkOff = 0xe16f;
constexpr char16_t errorOutline = 0xe001;
constexpr char16_t checkCircle = 0xe86c;
constexpr char16_t monitorHeart = 0xeaa2;
constexpr char16_t expandLess = 0xe5ce;
constexpr char16_t expandMore = 0xe5cf;
constexpr char16_t memory = 0xe322;
constexpr char16_t speed = 0xe9e4;
constexpr char16_t thermostat = 0xf076;
constexpr char16_t warning = 0xe002;
constexpr char16_t warningAmber = 0xf083;
constexpr char16_t storage = 0xe1db;
constexpr char16_t powerSettingsNew = 0xe8ac;
constexpr char16_t restartAlt = 0xf053;
constexpr char16_t power = 0xe63c;
constexpr char16_t systemUpdate = 0xe62a;
constexpr char16_t refresh = 0xe5d5;
constexpr char16_t playArrow = 0xe037;
constexpr char16_t stop = 0xe047;
constexpr char16_t description = 0xe873;
constexpr char16_t cancel = 0xe5c9;
constexpr char16_t calendarToday = 0xe935;
constexpr char16_t showChart = 0xe6e1;
constexpr char16_t download = 0xf090;
constexpr char16_t dns = 0xe875;
constexpr char16_t layers = 0xe53b;

// Every glyph above: the program's font holds only these (see
// scripts/subset-icon-font), so a new one goes here and into the font.
constexpr char16_t all[] = {
    adminPanelSettings, router, link, linkOff, errorOutline, checkCircle, monitorHeart, expandLess, expandMore,
    memory, speed, thermostat, warning, warningAmber, storage, powerSettingsNew, restartAlt, power,
    systemUpdate, refresh, playArrow, stop, description, cancel, calendarToday, showChart, download, dns, layers,
};
}  // namespace Icon

namespace Icons {

// Registers the icon font; false if it could not be loaded.
bool loadFont();
QFont font(int pixelSize);
QString glyph(char16_t codepoint);

// A label that shows one glyph; accessibleName describes it for screen readers.
QLabel* label(char16_t codepoint, const QColor& color, int size, const QString& accessibleName,
              QWidget* parent = nullptr);
void setLabelGlyph(QLabel* label, char16_t codepoint, const QColor& color);

}  // namespace Icons
