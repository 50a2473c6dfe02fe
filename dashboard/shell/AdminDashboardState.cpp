/*
 * Holds the state's shell operations and the helpers the other groups share. start() loads the
 * version, then queues the last-update-failure report behind the current event and the first
 * update check behind the start-up delay, and then starts the periodic check. Each queued step
 * tests disposed_ first, so a dispose() before it runs makes it do nothing. redraw() emits the
 * signal of each flagged part, then one changed().
 */
#include "AdminDashboardState.h"

#include "NotificationQueue.h"

AdminDashboardState::AdminDashboardState(Settings settings, Timings timings, NotificationSink& notifications,
                                         DialogHost* dialogs, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      timings_(timings),
      notifications_(notifications),
      dialogs_(dialogs)
{
    // An empty candidate list leaves the base URL empty, since QStringList::value returns a
    // default string for a missing index.
    _apiBaseUrl = settings_.candidateBaseUrls.value(0);
}

AdminDashboardState::~AdminDashboardState()
{
    dispose();
}

void AdminDashboardState::start()
{
    _loadAppVersion();
    QTimer::singleShot(0, this, [this] {
        if (!disposed_)
            reportLastUpdateFailure();
    });
    QTimer::singleShot(timings_.startupUpdateDelay, Qt::PreciseTimer, this, [this] {
        if (!disposed_)
            _checkForUpdates();
    });
    _updateCheckTimer = startPeriodicTimer(timings_.updateCheckPeriod, &AdminDashboardState::_checkForUpdates);
}

void AdminDashboardState::dispose()
{
    disposed_ = true;
    cancelTimer(_healthCheckTimer);
    cancelTimer(_metricsTimer);
    cancelTimer(_updateCheckTimer);
}

void AdminDashboardState::_showErrorSnackBar(const QString& message)
{
    notifications_.post({Notification::Kind::Error, message});
}

void AdminDashboardState::_showSuccessSnackBar(const QString& message)
{
    notifications_.post({Notification::Kind::Success, message});
}

void AdminDashboardState::redraw(unsigned parts)
{
    if (parts & Connection)
        emit connectionChanged();
    if (parts & Metrics)
        emit metricsChanged();
    if (parts & History)
        emit historyChanged();
    if (parts & Services)
        emit servicesChanged();
    if (parts & Containers)
        emit containersChanged();
    if (parts & Updates)
        emit updatesChanged();
    emit changed();
}

void AdminDashboardState::cancelTimer(QPointer<QTimer>& timer)
{
    if (timer) {
        timer->stop();
        // deleteLater lets a timer be cancelled even from inside one of its own timeout slots.
        timer->deleteLater();
    }
    // Resetting the pointer makes a second cancel do nothing, and lets the next start see no
    // timer.
    timer = nullptr;
}

QTimer* AdminDashboardState::startPeriodicTimer(std::chrono::milliseconds period, void (AdminDashboardState::*tick)())
{
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);  // the periods are the specified ones, not 5% off
    connect(timer, &QTimer::timeout, this, tick);
    timer->start(period);
    return timer;
}
