#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis when it does not fit,
// and never asks for more width than it is given.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as drawn, cut or whole.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
