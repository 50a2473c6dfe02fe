#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>

class QPainter;

// Paints a box whose corners and edges are drawn once and kept: paint draws
// the box into a small picture (margins plus one pixel each way), which is
// then cut into nine parts and stretched over rect. Large rounded boxes repaint
// at the cost of a copy instead of an antialiased fill. key names the look.
void drawNinePatch(QPainter& painter, const QRect& rect, const QMargins& margins, const QString& key,
                   const std::function<void(QPainter&, const QRect&)>& paint);

// A rounded box with a fill and a 1-pixel border.
void drawTintedBox(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius);

// A widget that is such a box, holding whatever layout it is given.
class TintedBox final : public QWidget {
    Q_OBJECT
public:
    TintedBox(const QColor& fill, const QColor& border, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    qreal radius_;
};
