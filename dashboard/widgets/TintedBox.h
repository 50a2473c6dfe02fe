#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A rounded box with a fill and a 1-pixel border, painted directly.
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
