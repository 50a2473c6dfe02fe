/*
 * Builds the dashboard window and serves as the dialog host its state calls back into. The
 * constructor creates the notification queue and the state. It then lays out the app bar above a
 * gradient background holding a transparent scrolling page. The page holds the connection and
 * update cards and an area for the cards shown only while connected, which are made once at the
 * first connect and afterwards only shown or hidden. The state starts on the first show. The
 * confirm, update and log methods open modal dialogs and report answers through callbacks that run
 * only while the caller's context object still exists.
 */
#include "AdminDashboard.h"

#include "ActionButton.h"
#include "AdminDashboardState.h"
#include "ConnectionCard.h"
#include "DockerPanel.h"
#include "Icons.h"
#include "ModalDialog.h"
#include "NotificationBar.h"
#include "NotificationQueue.h"
#include "ServiceLogsWidget.h"
#include "ServicesPanel.h"
#include "SystemMonitorCard.h"
#include "Theme.h"
#include "TintedBox.h"
#include "UpdatesCard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QLabel>
#include <QLinearGradient>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The page background, behind the scrolling page and its scroll bar: a
// diagonal gradient from #667EEA at the top left to #764BA2 at the bottom
// right.
class GradientPage final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The gradient spans the whole widget while only the exposed region is filled, so a partial
    // repaint matches what is around it.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, Theme::gradientStart);
        gradient.setColorAt(1, Theme::gradientEnd);
        painter.fillRect(event->rect(), gradient);
    }
};

// The header band across the top, in the primary colour.
class AppBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::primary); }
};

// Hands back the version label through versionLabel so showVersion can set its text later.
QWidget* buildAppBar(QLabel*& versionLabel)
{
    auto* bar = new AppBar;
    bar->setObjectName(QStringLiteral("appBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(14);

    // The program icon: an administrator-settings symbol on a white tile.
    auto* tile = new TintedBox(Theme::surface, Qt::transparent, 12);
    tile->setObjectName(QStringLiteral("appIcon"));
    tile->setFixedSize(44, 44);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(Icons::label(Icon::adminPanelSettings, Theme::primary, 28, QStringLiteral("Talvoro Admin icon")),
                          0, Qt::AlignCenter);
    layout->addWidget(tile);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Talvoro Admin"));
    title->setObjectName(QStringLiteral("appTitle"));
    Theme::setRole(title, Theme::Role::AppTitle);
    texts->addWidget(title);
    versionLabel = new QLabel;
    versionLabel->setObjectName(QStringLiteral("appVersion"));
    // Plain text, so the version string is never read as markup.
    versionLabel->setTextFormat(Qt::PlainText);
    Theme::setRole(versionLabel, Theme::Role::AppVersion);
    texts->addWidget(versionLabel);
    layout->addLayout(texts, 1);
    return bar;
}

}  // namespace

// The state receives the queue by reference and this window as its DialogHost.
AdminDashboard::AdminDashboard(const Settings& settings, const Timings& timings, QWidget* parent)
    : QWidget(parent),
      queue_(std::make_unique<NotificationQueue>(timings)),
      state_(std::make_unique<AdminDashboardState>(settings, timings, *queue_, static_cast<DialogHost*>(this)))
{
    setObjectName(QStringLiteral("adminDashboard"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildAppBar(versionLabel_));

    // The page scrolls over the gradient: neither it nor its scroll bar
    // paints a background of its own.
    auto* background = new GradientPage;
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    page_ = new QScrollArea;
    page_->setObjectName(QStringLiteral("page"));
    page_->setWidgetResizable(true);
    page_->setFrameShape(QFrame::NoFrame);
    // Transparent window and base colours, plus no auto-fill on the viewport, let the gradient
    // show through the page.
    QPalette clear = page_->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    page_->setPalette(clear);
    page_->viewport()->setAutoFillBackground(false);
    page_->verticalScrollBar()->setProperty("talvoroPageScrollBar", true);
    backgroundLayout->addWidget(page_);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(16);
    connectionCard_ = new ConnectionCard(*state_);
    topRow->addWidget(connectionCard_, 1, Qt::AlignTop);
    updatesCard_ = new UpdatesCard(*state_);
    topRow->addWidget(updatesCard_, 1, Qt::AlignTop);
    column->addLayout(topRow);

    // The cards shown only while connected: System Monitor, services, Docker
    // (made at the first connect).
    connectedArea_ = new QWidget;
    connectedArea_->setObjectName(QStringLiteral("connectedArea"));
    auto* connectedColumn = new QVBoxLayout(connectedArea_);
    connectedColumn->setContentsMargins(0, 0, 0, 0);
    connectedColumn->setSpacing(16);
    column->addWidget(connectedArea_);
    column->addStretch(1);

    // With widgetResizable set, the content is resized to fill the viewport.
    page_->setWidget(content);
    content->setAutoFillBackground(false);
    root->addWidget(background, 1);

    // The bar is a child of this window but sits in no layout.
    notificationBar_ = new NotificationBar(*queue_, this);

    // Both slots also run once now, so the first paint matches the state's starting values.
    connect(state_.get(), &AdminDashboardState::updatesChanged, this, &AdminDashboard::showVersion);
    connect(state_.get(), &AdminDashboardState::connectionChanged, this, &AdminDashboard::showConnectedCards);
    showVersion();
    showConnectedCards();
}

AdminDashboard::~AdminDashboard()
{
    // dispose runs first, while every widget still exists. The explicit deletes matter because
    // members are destroyed right after this body but before QWidget deletes its children. Without
    // them, the notification bar and everything under page_ would outlive the state and queue.
    state_->dispose();
    // The widgets go first (they refer to the state), then the state, then
    // the queue it posts to.
    delete notificationBar_;
    delete page_;
}

void AdminDashboard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The state starts only on the first show; later shows after a hide do not start it again.
    if (!started_) {
        started_ = true;
        state_->start();
    }
}

void AdminDashboard::showVersion() { versionLabel_->setText("Version " + state_->appVersion()); }

void AdminDashboard::showConnectedCards()
{
    // The three cards are made once. After a disconnect they are only hidden, keeping their
    // widgets for the next connect.
    if (state_->isConnected() && !systemMonitor_) {
        auto* connectedColumn = connectedArea_->layout();
        systemMonitor_ = new SystemMonitorCard(*state_);
        connectedColumn->addWidget(systemMonitor_);
        servicesPanel_ = new ServicesPanel(*state_);
        connectedColumn->addWidget(servicesPanel_);
        dockerPanel_ = new DockerPanel(*state_);
        connectedColumn->addWidget(dockerPanel_);
    }
    connectedArea_->setVisible(state_->isConnected());
}

// Opens the dialog without blocking and answers later: true for the confirm button, false for
// Cancel, and nullopt for any other close, such as Escape, which gives QDialog::Rejected (0).
void AdminDashboard::confirm(const Confirmation& question, QObject* context, Answer answer)
{
    // Danger confirmations use red and the power icon; all others use orange and the warning icon.
    const bool danger = question.tone == Confirmation::Tone::Danger;
    const QColor colour = danger ? Theme::red : Theme::orange;
    auto* dialog = new ModalDialog(this, question.title, danger ? Icon::powerSettingsNew : Icon::warning, colour);
    dialog->setObjectName(QStringLiteral("confirmation"));
    auto* text = new QLabel(question.text);
    text->setObjectName(QStringLiteral("confirmationText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    dialog->content()->addWidget(text);
    // Codes 2 and 3 stay clear of QDialog's Rejected (0) and Accepted (1), so a plain close can be
    // told apart from Cancel.
    enum { No = 2, Yes = 3 };
    dialog->addButton(QStringLiteral("Cancel"), No);
    dialog->addButton(question.confirmText, Yes, true, colour);
    const QPointer<QObject> guard(context);
    // Using context as the receiver drops the connection when context is destroyed, and the guard
    // checks it again when the call arrives.
    connect(dialog, &QDialog::finished, context, [guard, answer](int code) {
        if (!guard)
            return;
        answer(code == Yes ? std::optional<bool>(true) : code == No ? std::optional<bool>(false) : std::nullopt);
    });
    dialog->openOver();
}

void AdminDashboard::showContainerLogs(const QString& name, const QStringList& lines)
{
    auto* dialog = new ModalDialog(this, "Container Logs: " + name);
    dialog->setObjectName(QStringLiteral("containerLogs"));
    // The view is built from the lines already fetched and shown at a fixed 600 by 400.
    QWidget* view = makeContainerLogsView(lines);
    view->setFixedSize(600, 400);
    dialog->content()->addWidget(view);
    dialog->addButton(QStringLiteral("Close"), QDialog::Accepted);
    dialog->openOver();
}

// Answers true only for Download; Later, Escape or any other close answers false.
void AdminDashboard::offerUpdate(const QString& currentVersion, const QString& latestVersion, QObject* context,
                                 std::function<void(bool)> answer)
{
    auto* dialog = new ModalDialog(this, QStringLiteral("Update Available"), Icon::systemUpdate, Theme::primary);
    dialog->setObjectName(QStringLiteral("updateDialog"));
    auto* intro = new QLabel(QStringLiteral("A new version is available!"));
    dialog->content()->addWidget(intro);
    // The lambda captures dialog by reference and is called only within this method.
    const auto versionRow = [&](const QString& label, const QString& version, const char* name) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label), 1);
        auto* value = new QLabel(version);
        value->setObjectName(QLatin1String(name));
        value->setTextFormat(Qt::PlainText);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        row->addWidget(value);
        dialog->content()->addLayout(row);
    };
    versionRow(QStringLiteral("Current Version:"), currentVersion, "dialogCurrentVersion");
    versionRow(QStringLiteral("Latest Version:"), latestVersion, "dialogLatestVersion");
    enum { Later = 2, Download = 3 };
    dialog->addButton(QStringLiteral("Later"), Later);
    // The Download button also carries the download icon.
    dialog->addButton(QStringLiteral("Download"), Download, true, Theme::primary)->setContent(
        Icon::download, QStringLiteral("Download"), Theme::primary);
    const QPointer<QObject> guard(context);
    connect(dialog, &QDialog::finished, context, [guard, answer](int code) {
        if (guard)
            answer(code == Download);
    });
    dialog->openOver();
}

// canonicalFilePath resolves links and is empty when the file cannot be found, in which case the
// raw path is returned.
QString AdminDashboard::programPath() const
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

// The code becomes the return value of app.exec(), and so of main.
void AdminDashboard::exitProgram(int code) { QCoreApplication::exit(code); }

void AdminDashboard::openInBrowser(const QString& url)
{
    const QUrl address(url);
    // Only http and https addresses are opened; any other scheme, such as file, is ignored without
    // notice.
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(address);
}

void AdminDashboard::showServiceLogs(const QString& name)
{
    auto* dialog = new ModalDialog(this, "Service Logs: " + name);
    dialog->setObjectName(QStringLiteral("serviceLogsDialog"));
    // The viewer is given only the service name.
    auto* viewer = new ServiceLogsWidget(name);
    viewer->setFixedSize(600, 400);
    dialog->content()->addWidget(viewer);
    dialog->addButton(QStringLiteral("Close"), QDialog::Accepted);
    dialog->openOver();
}
