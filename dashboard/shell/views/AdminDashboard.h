#pragma once

#include "DialogHost.h"
#include "Settings.h"
#include "Timings.h"

#include <QWidget>

#include <memory>

class AdminDashboardState;
class ConnectionCard;
class DockerPanel;
class NotificationBar;
class NotificationQueue;
class QLabel;
class QScrollArea;
class ServicesPanel;
class SystemMonitorCard;

// The one screen of the program: the fixed header and the scrolling page of
// cards. It owns the notification queue and the dashboard's state, places
// the cards (each redraws itself from the part of the state it shows) and
// opens the dialogs the state asks for, over itself.
class AdminDashboard final : public QWidget, private DialogHost {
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

    // DialogHost
    void confirm(const Confirmation& question, QObject* context, Answer answer) override;
    void showContainerLogs(const QString& name, const QStringList& lines) override;
    void showServiceLogs(const QString& name) override;
    void offerUpdate(const QString& currentVersion, const QString& latestVersion, QObject* context,
                     std::function<void(bool)> answer) override;
    QString programPath() const override;
    void exitProgram(int code) override;
    void openInBrowser(const QString& url) override;

    // The queue is declared first so that it outlives the state that posts to it.
    std::unique_ptr<NotificationQueue> queue_;
    std::unique_ptr<AdminDashboardState> state_;
    QLabel* versionLabel_;
    QScrollArea* page_;
    ConnectionCard* connectionCard_;
    QWidget* updatesCard_;
    QWidget* connectedArea_;
    SystemMonitorCard* systemMonitor_ = nullptr;
    ServicesPanel* servicesPanel_ = nullptr;
    DockerPanel* dockerPanel_ = nullptr;
    NotificationBar* notificationBar_;
    bool started_ = false;
};
