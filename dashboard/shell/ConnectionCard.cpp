/*
 * Builds the connection card and redraws it from the state: a status dot and label, the selected
 * URL, and one button whose meaning follows the mode. render() reads the state's fields and
 * rewrites only what changed since the last call, tracked in shownConnected_ and mode_.
 * onMainButton() uses the mode last rendered to choose disconnect or connect, and does nothing
 * while connecting.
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
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    QVBoxLayout* body = card->body();

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(Icons::label(Icon::router, Theme::primary, 28, tr("Router")));
    auto* title = new QLabel(tr("Kelmo PC Connection"));
    title->setProperty("role", "title");
    titleRow->addWidget(title, 1);
    body->addLayout(titleRow);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    dot_ = new StatusDot;
    statusRow->addWidget(dot_);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("connectionStatus"));
    statusRow->addWidget(statusLabel_, 1);
    body->addLayout(statusRow);

    urlLabel_ = new QLabel;
    urlLabel_->setObjectName(QStringLiteral("connectionUrl"));
    urlLabel_->setProperty("role", "muted");
    urlLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(urlLabel_);

    body->addSpacing(4);
    mainButton_ = new ActionButton(ActionButton::Variant::Filled);
    mainButton_->setObjectName(QStringLiteral("connectButton"));
    body->addWidget(mainButton_);
    connect(mainButton_, &QPushButton::clicked, this, &ConnectionCard::onMainButton);

    // Drawing once here fills the card before any state signal arrives.
    render();
}

void ConnectionCard::onMainButton()
{
    // A click while connecting matches neither mode and is ignored, so a second connect cannot
    // start during a probe round.
    if (mode_ == Mode::Connected)
        state_._disconnect();
    else if (mode_ == Mode::Disconnected)
        state_._connectToKelmoPC();
}

void ConnectionCard::render()
{
    const bool connected = state_._isConnected;
    // The dot and status text change only when the link flips, so a redraw for another part
    // restyles nothing.
    if (connected != shownConnected_) {
        shownConnected_ = connected;
        const QColor statusColor = connected ? Theme::green : Theme::red;
        dot_->setColor(statusColor);
        dot_->setAccessibleName(connected ? tr("Connected") : tr("Disconnected"));
        statusLabel_->setText(connected ? tr("Connected") : tr("Disconnected"));
        statusLabel_->setStyleSheet(
            QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(statusColor.name()));
    }

    // The URL line is hidden unless connected, and its text is refreshed on every connected
    // render.
    urlLabel_->setVisible(connected);
    if (connected)
        urlLabel_->setText(tr("URL: ") + state_._apiBaseUrl);

    // Connecting takes precedence over the link flag. For example, _isConnecting true with
    // _isConnected false gives Connecting, and false with false gives Disconnected.
    const Mode mode = state_._isConnecting ? Mode::Connecting : connected ? Mode::Connected : Mode::Disconnected;
    if (mode != mode_) {
        mode_ = mode;
        switch (mode) {
        case Mode::Connecting:
            mainButton_->setBusy(tr("Connecting..."));
            break;
        case Mode::Connected:
            mainButton_->setContent(Icon::linkOff, tr("Disconnect"), Theme::primary);
            break;
        default:
            mainButton_->setContent(Icon::link, tr("Connect"), Theme::primary);
            break;
        }
    }
}
