#pragma once

#include <QAbstractButton>

// The header line of a collapsible card: one tap target, operable from the
// keyboard (Space or Enter) and read by screen readers as a button.
class CollapsibleHeader final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CollapsibleHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};
