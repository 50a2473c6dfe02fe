/*
 * Registers the built-in icon font once and builds fonts, one-character strings and fixed-size
 * labels showing a glyph from it, with the glyph's colour set through the theme.
 */
#include "Icons.h"

#include "Theme.h"

#include <QFontDatabase>
#include <QLabel>

namespace Icons {

namespace {
const QString kFamily = QStringLiteral("Talvoro Icons");
}

bool loadFont()
{
    // Always the copy built into the program, whatever the system has.
    static const bool loaded =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")) >= 0;
    return loaded;
}

QFont font(int pixelSize)
{
    QFont f(kFamily);
    f.setPixelSize(pixelSize);
    // Without font merging, a codepoint missing from the icon font is not drawn from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString glyph(char16_t codepoint) { return QString(QChar(codepoint)); }

QLabel* label(char16_t codepoint, const QColor& color, int size, const QString& accessibleName, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFont(font(size));
    // A square as wide as the font's pixel size, so the glyph centres exactly.
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    l->setAccessibleName(accessibleName);
    setLabelGlyph(l, codepoint, color);
    return l;
}

void setLabelGlyph(QLabel* label, char16_t codepoint, const QColor& color)
{
    label->setText(glyph(codepoint));
    Theme::setTone(label, color);
}

}  // namespace Icons
