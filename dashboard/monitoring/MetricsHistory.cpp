// Loading the recorded history for the chosen span.
#include "AdminDashboardState.h"
#include "HistorySeries.h"

#include <QThread>

#include <memory>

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
                  // Decoded on a thread of its own: a week of samples would
                  // hold up the page for tens of milliseconds.
                  auto samples = std::make_shared<std::optional<JsonList>>();
                  QThread* worker = QThread::create([result, samples] { *samples = decodeHistoryReply(result); });
                  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
                  connect(worker, &QThread::finished, this, [this, load, samples] {
                      if (disposed_ || load != historyLoad_)
                          return;
                      _metricsHistory = std::move(*samples);
                      ++historyRevision_;
                      _isLoadingHistory = false;
                      redraw(History);
                  });
                  worker->start();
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
