#pragma once

#include "Settings.h"
#include "Timings.h"

#include <QMainWindow>

class AdminDashboard;
class QApplication;

// The application: its title, look and locale, and the one window that
// holds the dashboard.
class TalvoroAdminApp final : public QMainWindow {
    Q_OBJECT
public:
    TalvoroAdminApp(const Settings& settings, const Timings& timings, QWidget* parent = nullptr);

    // Application-wide set-up, before the window is made. Writes one line to
    // the console for a part that cannot be set up and goes on.
    static void setUp(QApplication& app);

    AdminDashboard& dashboard() { return *dashboard_; }

private:
    AdminDashboard* dashboard_;
};
