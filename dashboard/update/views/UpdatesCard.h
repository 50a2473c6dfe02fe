#pragma once

#include <QWidget>

class ActionButton;
class AdminDashboardState;
class QLabel;

// The top-right card, "Auto-Update": the running and the latest version once
// a check has found one ("Latest:" green when it is newer), and the button
// that checks now ("Checking..." and disabled while a check runs). It redraws
// when the updates part of the state changes.
class UpdatesCard final : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesCard(AdminDashboardState& state, QWidget* parent = nullptr);

private:
    void render();

    AdminDashboardState& state_;
    QWidget* versions_;
    QWidget* gap_;
    QLabel* current_;
    QLabel* latest_;
    ActionButton* button_;
};
