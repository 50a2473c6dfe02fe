/*
 * Builds the Auto-Update card's widgets once in the constructor and fills them in render, which
 * runs at construction and on each updatesChanged signal from the state. render reads the state's
 * latest version, app version and checking flag. It switches between the version lines and a gap,
 * colours the latest version, and sets the button to busy or idle. The button calls the state's
 * check directly.
 */
#include "UpdatesCard.h"

#include "ActionButton.h"
#include "AdminDashboardState.h"
#include "Card.h"
#include "Icons.h"
#include "Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UpdatesCard::UpdatesCard(AdminDashboardState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("updatesCard"));
    QVBoxLayout* body = makeTitledCard(this, Icon::systemUpdate, QStringLiteral("Auto-Update"));

    // The version lines, or an empty gap in their place.
    versions_ = new QWidget;
    auto* grid = new QGridLayout(versions_);
    grid->setContentsMargins(0, 0, 0, 0);
    // The value label is passed by reference, so each call also sets the matching member (current_
    // or latest_).
    const auto line = [&](int row, const QString& label, QLabel*& value, const char* name) {
        auto* name_ = new QLabel(label);
        Theme::setRole(name_, Theme::Role::TileTitle);
        value = new QLabel;
        value->setObjectName(QLatin1String(name));
        // Plain text, so a version taken from the release feed is never read as rich text.
        value->setTextFormat(Qt::PlainText);
        Theme::setRole(value, Theme::Role::Subheading);
        grid->addWidget(name_, row, 0);
        grid->addWidget(value, row, 1, Qt::AlignLeft);
    };
    line(0, QStringLiteral("Current:"), current_, "currentVersion");
    line(1, QStringLiteral("Latest:"), latest_, "latestVersion");
    grid->setColumnStretch(1, 1);
    body->addWidget(versions_);
    // The gap takes the place of the version lines while no latest version is known.
    gap_ = new QWidget;
    gap_->setFixedHeight(8);
    body->addWidget(gap_);

    button_ = new ActionButton(ActionButton::Variant::Filled);
    button_->setObjectName(QStringLiteral("checkForUpdates"));
    body->addWidget(button_);
    connect(button_, &QPushButton::clicked, &state_, &AdminDashboardState::_checkForUpdates);

    connect(&state_, &AdminDashboardState::updatesChanged, this, &UpdatesCard::render);
    render();
}

void UpdatesCard::render()
{
    const auto& latest = state_.latestVersion();
    versions_->setVisible(latest.has_value());
    gap_->setVisible(!latest.has_value());
    if (latest) {
        current_->setText(state_.appVersion());
        latest_->setText(*latest);
        // Green when the latest version is newer than the running one, muted otherwise, using the
        // same test as the update check.
        Theme::setTone(latest_, AdminDashboardState::_isNewerVersion(*latest, state_.appVersion()) ? Theme::green
                                                                                                     : Theme::mutedText);
    }
    // The idle content is set again only when the button is disabled or has other text, which is
    // the case after setBusy; setContent stops the spinner and enables the button.
    if (state_.isCheckingUpdates())
        button_->setBusy(QStringLiteral("Checking..."));
    else if (!button_->isEnabled() || button_->text() != QLatin1String("Check for Updates"))
        button_->setContent(Icon::refresh, QStringLiteral("Check for Updates"), Theme::primary);
}
