#pragma once

#include <QFrame>

class NotificationQueue;
class QLabel;

// The notification on screen: a bar floating above the bottom edge of its
// parent, shown while the queue has a current notification.
class NotificationBar final : public QFrame {
    Q_OBJECT
public:
    NotificationBar(NotificationQueue& queue, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void place();

    NotificationQueue& queue_;
    QLabel* icon_;
    QLabel* message_;
    QColor background_;
};
