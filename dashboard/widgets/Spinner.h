#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small spinning progress indicator. It animates only while visible.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 20, const QColor& color = QColor(0x4A, 0x5A, 0xC7), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // One frame of the spinner, also used inside buttons.
    static QPixmap frame(int diameter, const QColor& color, int angle, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};
