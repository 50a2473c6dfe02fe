// Making, watching and dropping the link to the Kelmo PC.
#include "AdminDashboardState.h"

namespace {
const QString kConnectFailed = QStringLiteral(
    "Failed to connect to Kelmo PC. Please ensure:\n"
    "- Kelmo PC is running\n"
    "- Network is accessible\n"
    "- Firewall allows connections");
}

void AdminDashboardState::_connectToKelmoPC()
{
    // Clearing the metrics together with setting the connecting flag keeps stale numbers off the
    // page while candidates are probed; one redraw shows both parts.
    _isConnecting = true;
    _metrics.reset();
    redraw(Connection | Metrics);
    probeCandidate(settings_.candidateBaseUrls, 0);
}

// Tries the candidates in order; the first that answers 200 is selected.
void AdminDashboardState::probeCandidate(const QStringList& candidates, int index)
{
    // Past the last candidate, or with an empty list, nothing answered, and finishConnect(nullopt)
    // reports the failure. For example, two refused candidates reach index 2 here.
    if (index >= candidates.size()) {
        finishConnect(std::nullopt);
        return;
    }
    const QString candidate = candidates[index];
    // Each probe starts only from the outcome of the one before, so candidates are tried one at a
    // time, in order.
    Http::get(this, candidate + "/health", timings_.connectProbeTimeout,
               [this, candidates, index, candidate](const HttpResult& result) {
                   if (disposed_)
                       return;
                   if (result.ok())
                       finishConnect(candidate);
                   else
                       probeCandidate(candidates, index + 1);
               });
}

void AdminDashboardState::finishConnect(const std::optional<QString>& selected)
{
    if (disposed_)
        return;
    // The connecting flag always drops here, but the base URL changes only on success, so a failed
    // round keeps the last one.
    _isConnected = selected.has_value();
    _isConnecting = false;
    if (selected)
        _apiBaseUrl = *selected;
    redraw(Connection);

    if (!selected) {
        _showErrorSnackBar(kConnectFailed);
        return;
    }
    _showSuccessSnackBar("Connected to Kelmo PC at " + _apiBaseUrl);
    // Health checks, polling and the three fetches start only after a candidate answered, and they
    // run against the newly selected base URL.
    _startHealthCheck();
    _startMetricsPolling();
    _fetchMetricsHistory();
    _fetchServices();
    _fetchContainers();
}

void AdminDashboardState::_startHealthCheck()
{
    // Cancelling first leaves a single health timer when a reconnect starts it again.
    cancelTimer(_healthCheckTimer);
    _healthCheckTimer = startPeriodicTimer(timings_.healthCheckPeriod, &AdminDashboardState::_checkHealth);
}

void AdminDashboardState::_checkHealth()
{
    Http::get(this, apiUrl("/health"), timings_.healthProbeTimeout, [this](const HttpResult& result) {
        // Judged against the link state at the moment the outcome arrives.
        if (result.ok() || !_isConnected || disposed_)
            return;
        // A status other than 200 is reported; a time-out or error is not.
        markLinkLost(result.answered());
    });
}

void AdminDashboardState::markLinkLost(bool notify)
{
    _isConnected = false;
    _metrics.reset();
    redraw(Connection | Metrics);
    // Polling stops with the link, but the health timer keeps running; its callbacks return early
    // while _isConnected is false.
    cancelTimer(_metricsTimer);
    if (notify)
        _showErrorSnackBar(QStringLiteral("Lost connection to Kelmo PC. Attempting reconnect..."));
    _attemptReconnect();
}

void AdminDashboardState::_attemptReconnect()
{
    QTimer::singleShot(timings_.reconnectDelay, Qt::PreciseTimer, this, [this] {
        // If the link came back during the delay, no second connect starts.
        if (!_isConnected && !disposed_)
            _connectToKelmoPC();
    });
}

void AdminDashboardState::_disconnect()
{
    cancelTimer(_healthCheckTimer);
    cancelTimer(_metricsTimer);
    _isConnected = false;
    _metrics.reset();
    _services.reset();
    redraw(Connection | Metrics | Services);
    _showSuccessSnackBar(QStringLiteral("Disconnected from Kelmo PC"));
}
