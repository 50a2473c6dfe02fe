/*
 * Builds the connection card's widgets once, then redraws them from the dashboard state whenever
 * it signals a connection change. The constructor lays out the status row, the URL label, the main
 * button and three power buttons. The power buttons are wired straight to state actions; the main
 * button goes through onMainButton. A single render call at the end makes the card match the state
 * before any signal arrives. render keeps two caches, shownConnected_ and mode_, so the status
 * text and the main button are rewritten only when their inputs change. onMainButton reads mode_,
 * so a click acts on what the button currently shows.
 */
#include "ConnectionCard.h"

#include "ActionButton.h"
#include "AdminDashboardState.h"
#include "Card.h"
#include "Icons.h"
#include "StatusDot.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ConnectionCard::ConnectionCard(AdminDashboardState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("connectionCard"));
    // The returned layout is where every later row of the card is added.
    QVBoxLayout* body = makeTitledCard(this, Icon::router, QStringLiteral("Kelmo PC Connection"));

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    dot_ = new StatusDot;
    statusRow->addWidget(dot_);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("connectionStatus"));
    Theme::setRole(statusLabel_, Theme::Role::Status);
    statusRow->addWidget(statusLabel_, 1);
    body->addLayout(statusRow);

    urlLabel_ = new QLabel;
    urlLabel_->setObjectName(QStringLiteral("connectionUrl"));
    // Plain text, so an address taken from the state is never read as rich-text markup.
    urlLabel_->setTextFormat(Qt::PlainText);
    Theme::setRole(urlLabel_, Theme::Role::Muted);
    urlLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(urlLabel_);

    body->addSpacing(4);
    mainButton_ = new ActionButton(ActionButton::Variant::Filled);
    mainButton_->setObjectName(QStringLiteral("connectButton"));
    body->addWidget(mainButton_);
    connect(mainButton_, &QPushButton::clicked, this, &ConnectionCard::onMainButton);

    // Makes one outlined button and adds it to the body at once, so the three calls below fix the
    // order: shutdown, reboot, wake.
    const auto powerButton = [&](const char* name, char16_t glyph, const QString& text, const QColor& colour) {
        auto* button = new ActionButton(ActionButton::Variant::Outlined);
        button->setObjectName(QLatin1String(name));
        button->setContent(glyph, text, colour);
        body->addWidget(button);
        return button;
    };
    shutdownButton_ = powerButton("shutdownButton", Icon::powerSettingsNew, QStringLiteral("Shutdown Kelmo PC"), Theme::red);
    rebootButton_ = powerButton("rebootButton", Icon::restartAlt, QStringLiteral("Reboot Kelmo PC"), Theme::orange);
    wakeButton_ = powerButton("wakeButton", Icon::power, QStringLiteral("Wake Kelmo PC (WOL)"), Theme::primary);
    // The state object is the receiver, so these clicks call the state's actions directly with no
    // handler in the card.
    connect(shutdownButton_, &QPushButton::clicked, &state_, &AdminDashboardState::_shutdownKelmoPC);
    connect(rebootButton_, &QPushButton::clicked, &state_, &AdminDashboardState::_rebootKelmoPC);
    connect(wakeButton_, &QPushButton::clicked, &state_, &AdminDashboardState::_wakeOnLan);

    connect(&state_, &AdminDashboardState::connectionChanged, this, &ConnectionCard::render);
    // First draw: mode_ starts as None and shownConnected_ is empty, so both change checks in
    // render pass and every part gets set.
    render();
}

void ConnectionCard::onMainButton()
{
    // In Connecting mode a click does nothing; only Connected and Disconnected have an action.
    if (mode_ == Mode::Connected)
        state_._disconnect();
    else if (mode_ == Mode::Disconnected)
        state_._connectToKelmoPC();
}

void ConnectionCard::render()
{
    const bool connected = state_.isConnected();
    // An empty optional never equals a bool, so the first call always draws the status.
    if (connected != shownConnected_) {
        shownConnected_ = connected;
        const QColor statusColor = connected ? Theme::green : Theme::red;
        dot_->setColor(statusColor);
        const QString status = connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected");
        dot_->setAccessibleName(status);
        statusLabel_->setText(status);
        Theme::setTone(statusLabel_, statusColor);
    }

    urlLabel_->setVisible(connected);
    // The address is set on every render while connected, not only when the status flips.
    if (connected)
        urlLabel_->setText("URL: " + state_.apiBaseUrl());

    shutdownButton_->setVisible(connected);
    rebootButton_->setVisible(connected);
    // Wake shows only when there is no link and none is being made. For example, connected=false
    // with connecting=true hides all three power buttons.
    wakeButton_->setVisible(!connected && !state_.isConnecting());

    // Connecting wins over the connected flag: connecting=true with connected=true still gives
    // Connecting.
    const Mode mode = state_.isConnecting() ? Mode::Connecting : connected ? Mode::Connected : Mode::Disconnected;
    // Skipping an unchanged mode keeps setBusy and setContent from running on every state signal.
    if (mode != mode_) {
        mode_ = mode;
        switch (mode) {
        case Mode::Connecting:
            mainButton_->setBusy(QStringLiteral("Connecting..."));
            break;
        case Mode::Connected:
            mainButton_->setContent(Icon::linkOff, QStringLiteral("Disconnect"), Theme::primary);
            break;
        default:
            mainButton_->setContent(Icon::link, QStringLiteral("Connect"), Theme::primary);
            break;
        }
    }
}
