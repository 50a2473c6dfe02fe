// The 5-second poll of the current metrics (and of the service and container lists).
#include "AdminDashboardState.h"

void AdminDashboardState::_startMetricsPolling()
{
    cancelTimer(_metricsTimer);
    _fetchMetrics();
    _metricsTimer = startPeriodicTimer(timings_.metricsPeriod, &AdminDashboardState::pollTick);
}

void AdminDashboardState::pollTick()
{
    _fetchMetrics();
    _fetchServices();
    _fetchContainers();
}

void AdminDashboardState::_fetchMetrics()
{
    if (!_isConnected)
        return;
    _isLoadingMetrics = true;
    redraw(Metrics);

    Http::get(this, apiUrl("/metrics/hardware/current"), timings_.metricsTimeout, [this](const HttpResult& result) {
        if (disposed_)
            return;
        // Any failure, of the request or of the reply's shape, shows the mock
        // values instead; nothing is reported.
        std::optional<Json> normalised;
        if (result.ok()) {
            const JsonOutcome parsed = parseJsonBody(result);
            if (parsed.value)
                normalised = _transformKelmoMetrics(*parsed.value);
        }
        _isMockData = !normalised.has_value();
        _metrics = normalised ? std::move(*normalised) : _createMockMetrics();
        _isLoadingMetrics = false;
        redraw(Metrics);
    });
}
