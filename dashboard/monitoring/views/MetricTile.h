#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class ThinBar;

// One metric tile: a bordered, rounded box with the icon and the title in
// grey, the value large and bold, and a thin bar filled to level / 100.
// Icon and accent colour are fixed per kind of tile.
class MetricTile final : public QWidget {
    Q_OBJECT
public:
    MetricTile(char16_t icon, const QColor& accent, QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& value, double level);

    QString title() const;
    QString value() const;
    const ThinBar* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    QLabel* title_;
    QLabel* value_;
    ThinBar* bar_;
};
