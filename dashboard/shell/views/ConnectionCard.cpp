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
    titleRow->addWidget(Icons::label(Icon::router, Theme::primary, 28, QStringLiteral("Router")));
    auto* title = new QLabel(QStringLiteral("Kelmo PC Connection"));
    Theme::setRole(title, Theme::Role::Title);
    titleRow->addWidget(title, 1);
    body->addLayout(titleRow);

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
    urlLabel_->setTextFormat(Qt::PlainText);
    Theme::setRole(urlLabel_, Theme::Role::Muted);
    urlLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(urlLabel_);

    body->addSpacing(4);
    mainButton_ = new ActionButton(ActionButton::Variant::Filled);
    mainButton_->setObjectName(QStringLiteral("connectButton"));
    body->addWidget(mainButton_);
    connect(mainButton_, &QPushButton::clicked, this, &ConnectionCard::onMainButton);

    connect(&state_, &AdminDashboardState::connectionChanged, this, &ConnectionCard::render);
    render();
}

void ConnectionCard::onMainButton()
{
    if (mode_ == Mode::Connected)
        state_._disconnect();
    else if (mode_ == Mode::Disconnected)
        state_._connectToKelmoPC();
}

void ConnectionCard::render()
{
    const bool connected = state_.isConnected();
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
    if (connected)
        urlLabel_->setText("URL: " + state_.apiBaseUrl());

    const Mode mode = state_.isConnecting() ? Mode::Connecting : connected ? Mode::Connected : Mode::Disconnected;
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
