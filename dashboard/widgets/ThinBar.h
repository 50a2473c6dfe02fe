#pragma once

#include <QColor>
#include <QWidget>

// A thin horizontal progress bar: the filled share in the accent colour on a
// light grey track. The share is the level / 100, clamped to 0..1.
class ThinBar final : public QWidget {
    Q_OBJECT
public:
    explicit ThinBar(const QColor& accent, QWidget* parent = nullptr);
    void setLevel(double level);  // 0-100 scale
    double share() const { return share_; }
    QColor accent() const { return accent_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    double share_ = 0.0;
};
