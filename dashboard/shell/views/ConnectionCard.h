#pragma once

#include <QWidget>

#include <optional>

class ActionButton;
class AdminDashboardState;
class Card;
class QLabel;
class StatusDot;

// The top-left card: the link state, the server's URL, the button that
// connects or disconnects, and the power buttons: shutdown and reboot while
// connected, wake while neither connected nor connecting. It redraws when the
// connection part of the state changes.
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
    ActionButton* shutdownButton_;
    ActionButton* rebootButton_;
    ActionButton* wakeButton_;
    Mode mode_ = Mode::None;
    std::optional<bool> shownConnected_;
};
