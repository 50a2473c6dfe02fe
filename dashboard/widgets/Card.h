#pragma once

#include <QFrame>

class QVBoxLayout;

// A white card with rounded corners (radius 16) and a soft shadow
// (elevation 2), painted directly so redraws stay cheap.
class Card final : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* body_;
};
