#pragma once

#include "Settings.h"
#include "Timings.h"

#include <QWidget>

#include <memory>

class AdminDashboardState;
class ConnectionCard;
class NotificationBar;
class NotificationQueue;
class QLabel;
class QScrollArea;
class SystemMonitorCard;

// The one screen of the program: the fixed header and the scrolling page of
// cards. It owns the notification queue and the dashboard's state, and
// places the cards; each card redraws itself from the part of the state it
// shows.
class AdminDashboard final : public QWidget {
    Q_OBJECT
public:
    AdminDashboard(const Settings& settings, const Timings& timings, QWidget* parent = nullptr);
    ~AdminDashboard() override;

    AdminDashboardState& state() { return *state_; }
    NotificationQueue& notifications() { return *queue_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showVersion();
    void showConnectedCards();

    // The queue is declared first so that it outlives the state that posts to it.
    std::unique_ptr<NotificationQueue> queue_;
    std::unique_ptr<AdminDashboardState> state_;
    QLabel* versionLabel_;
    QScrollArea* page_;
    ConnectionCard* connectionCard_;
    QWidget* updatesSlot_;
    QWidget* connectedArea_;
    SystemMonitorCard* systemMonitor_ = nullptr;
    NotificationBar* notificationBar_;
    bool started_ = false;
};
