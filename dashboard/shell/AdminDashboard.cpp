#include "AdminDashboard.h"

#include "AdminDashboardState.h"
#include "ConnectionCard.h"
#include "Icons.h"
#include "NotificationBar.h"
#include "NotificationQueue.h"
#include "SystemMonitorCard.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The page background: a diagonal gradient from #667EEA to #764BA2.
class GradientPage final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, Theme::gradientStart);
        gradient.setColorAt(1, Theme::gradientEnd);
        painter.fillRect(rect(), gradient);
    }
};

QWidget* buildAppBar(QLabel*& versionLabel)
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#appBar { background: %1; }").arg(Theme::primary.name()));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(14);

    auto* tile = new QLabel;
    tile->setObjectName(QStringLiteral("appIcon"));
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setFont(Icons::font(28));
    tile->setText(Icons::glyph(Icon::adminPanelSettings));
    tile->setAccessibleName(QObject::tr("Talvoro Admin icon"));
    tile->setStyleSheet(QStringLiteral("background: white; border-radius: 12px; color: %1;").arg(Theme::primary.name()));
    layout->addWidget(tile);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(QObject::tr("Talvoro Admin"));
    title->setObjectName(QStringLiteral("appTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
    texts->addWidget(title);
    versionLabel = new QLabel;
    versionLabel->setObjectName(QStringLiteral("appVersion"));
    versionLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 12px;"));
    texts->addWidget(versionLabel);
    layout->addLayout(texts, 1);
    return bar;
}

}  // namespace

// state_ is built from *queue_, so queue_ must be constructed first.
AdminDashboard::AdminDashboard(const Settings& settings, const Timings& timings, QWidget* parent)
    : QWidget(parent),
      queue_(new NotificationQueue(timings, this)),
      state_(new AdminDashboardState(settings, timings, *queue_, this))
{
    setObjectName(QStringLiteral("adminDashboard"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildAppBar(versionLabel_));

    page_ = new QScrollArea;
    page_->setObjectName(QStringLiteral("page"));
    // A resizable widget makes the page follow the viewport's width.
    page_->setWidgetResizable(true);
    page_->setFrameShape(QFrame::NoFrame);
    auto* content = new GradientPage;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(16);
    connectionCard_ = new ConnectionCard(*state_);
    topRow->addWidget(connectionCard_, 1, Qt::AlignTop);
    // An empty placeholder beside the connection card in the top row.
    updatesSlot_ = new QWidget;
    updatesSlot_->setObjectName(QStringLiteral("updatesSlot"));
    topRow->addWidget(updatesSlot_, 1, Qt::AlignTop);
    column->addLayout(topRow);

    // The cards shown only while connected: System Monitor, services, Docker.
    connectedArea_ = new QWidget;
    connectedArea_->setObjectName(QStringLiteral("connectedArea"));
    auto* connectedColumn = new QVBoxLayout(connectedArea_);
    connectedColumn->setContentsMargins(0, 0, 0, 0);
    connectedColumn->setSpacing(16);
    systemMonitor_ = new SystemMonitorCard(*state_);
    connectedColumn->addWidget(systemMonitor_);
    column->addWidget(connectedArea_);
    // The stretch keeps the cards at the top when they are shorter than the viewport.
    column->addStretch(1);

    page_->setWidget(content);
    root->addWidget(page_, 1);

    // Parented to the dashboard but added to no layout.
    notificationBar_ = new NotificationBar(*queue_, this);

    // Every state change re-runs render.
    connect(state_, &AdminDashboardState::changed, this, &AdminDashboard::render);
    render();
}

AdminDashboard::~AdminDashboard()
{
    // Runs before QWidget deletes its children, so the state, a child of this widget, is still
    // alive when disposed.
    state_->dispose();
}

void AdminDashboard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // started_ makes the state start on the first show only, not on every re-show.
    if (!started_) {
        started_ = true;
        state_->start();
    }
}

void AdminDashboard::render()
{
    versionLabel_->setText(tr("Version ") + state_->_appVersion);
    connectionCard_->render();
    connectedArea_->setVisible(state_->_isConnected);
    // The System Monitor is redrawn here only while connected; it also redraws itself on
    // metricsChanged.
    if (state_->_isConnected)
        systemMonitor_->render();
}
