#pragma once

#include <QColor>
#include <QPushButton>
#include <QTimer>

// A push button with a Material icon, or a spinning ring while busy, painted
// from the theme in its accent colour: filled (white label, at least 200 x 56),
// outlined (accent border and label, at least 200 x 48), text (accent label
// only) or compact (a small outlined button for rows of a list). Its text
// stays the button's own text, so screen readers read it.
class ActionButton final : public QPushButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Outlined, Text, Compact };

    explicit ActionButton(Variant variant, QWidget* parent = nullptr);

    // Shows glyph (none when 0) before text, in the accent colour.
    void setContent(char16_t glyph, const QString& text, const QColor& accent);
    // Shows a spinning ring before text, disabled.
    void setBusy(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSpinnerFrame();
    int glyphSize() const;

    Variant variant_;
    QColor accent_;
    char16_t glyph_ = 0;  // drawn from the icon font; a spinner frame while busy
    QTimer spinTimer_;
    int angle_ = 0;
};
