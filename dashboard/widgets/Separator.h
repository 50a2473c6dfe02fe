#pragma once

#include <QWidget>

// A thin light-grey line between sections.
class Separator final : public QWidget {
    Q_OBJECT
public:
    explicit Separator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
