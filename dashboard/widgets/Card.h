#pragma once

#include <QFrame>

class QHBoxLayout;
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

// Fills host with a card whose first row is a title: the icon in the primary
// colour and the title in bold. Returns the card's body; titleRow (when given)
// gets the title's row, for what stands at its right end.
QVBoxLayout* makeTitledCard(QWidget* host, char16_t icon, const QString& title, QHBoxLayout** titleRow = nullptr);
