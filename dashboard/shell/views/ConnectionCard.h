#pragma once

#include <QWidget>

#include <optional>

class ActionButton;
class AdminDashboardState;
class Card;
class QLabel;
class StatusDot;

// The top-left card: the link state, the server's URL and the button that
// connects or disconnects. It redraws when the connection part of the state
// changes.
class ConnectionCard final : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionCard(AdminDashboardState& state, QWidget* parent = nullptr);
private:
    void render();

    enum class Mode { None, Connecting, Connected, Disconnected };

    void onMainButton();

    AdminDashboardState& state_;
    StatusDot* dot_;
    QLabel* statusLabel_;
    QLabel* urlLabel_;
    ActionButton* mainButton_;
    Mode mode_ = Mode::None;
    std::optional<bool> shownConnected_;
};
