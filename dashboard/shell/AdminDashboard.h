#pragma once

#include "Settings.h"
#include "Timings.h"

#include <QWidget>

class AdminDashboardState;
class ConnectionCard;
class NotificationBar;
class NotificationQueue;
class QLabel;
class QScrollArea;
class SystemMonitorCard;

// The one screen of the program: the fixed header and the scrolling page of
// cards. It creates the dashboard's state and renders it on every change,
// updating its widgets in place.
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
    void render();

    NotificationQueue* queue_;
    AdminDashboardState* state_;
    QLabel* versionLabel_;
    QScrollArea* page_;
    ConnectionCard* connectionCard_;
    QWidget* updatesSlot_;
    QWidget* connectedArea_;
    SystemMonitorCard* systemMonitor_;
    NotificationBar* notificationBar_;
    bool started_ = false;
};
