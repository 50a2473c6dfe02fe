// Loading the recorded history for the chosen span.
#include "AdminDashboardState.h"

void AdminDashboardState::_fetchMetricsHistory()
{
    if (!_isConnected)
        return;
    _isLoadingHistory = true;
    redraw(History);
    // Loads may overlap (a span change during a load): only the one started
    // last may change the history and end the loading, so the samples on
    // screen are always those of the span chosen last.
    const quint64 load = ++historyLoad_;
    Http::get(this, apiUrl(historyQuery(_selectedTimeRange, clock_())), timings_.historyTimeout,
              [this, load](const HttpResult& result) {
                  if (disposed_ || load != historyLoad_)
                      return;
                  std::optional<JsonList> samples;
                  if (result.ok()) {
                      const JsonOutcome parsed = parseJsonBody(result);
                      if (parsed.value && parsed.value->is_array() &&
                          std::all_of(parsed.value->begin(), parsed.value->end(),
                                      [](const Json& sample) { return sample.is_object(); }))
                          samples = JsonList(parsed.value->begin(), parsed.value->end());
                  }
                  _metricsHistory = std::move(samples);
                  ++historyRevision_;
                  _isLoadingHistory = false;
                  redraw(History);
              });
}

void AdminDashboardState::_selectTimeRange(const QString& rangeKey)
{
    if (rangeKey == _selectedTimeRange)
        return;
    _selectedTimeRange = rangeKey;
    redraw(History);
    _fetchMetricsHistory();
}
