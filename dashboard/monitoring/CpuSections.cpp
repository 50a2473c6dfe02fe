// The CPU card's own loads: the recent high-load events and the weekly summary.
#include "AdminDashboardState.h"
#include "DateTimeText.h"

void AdminDashboardState::_fetchCpuEvents(QObject* context, std::function<void(JsonList)> done)
{
    // When not connected, no request is made. done still runs with an empty list, but on the next
    // event-loop turn, so callers always receive the result asynchronously.
    if (!_isConnected) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    Http::get(context, apiUrl(QStringLiteral("/metrics/events/cpu?limit=5")), timings_.sectionTimeout,
              [this, done = std::move(done)](const HttpResult& result) {
                  // If the state was disposed while the request was in flight, done is never
                  // called.
                  if (disposed_)
                      return;
                  JsonList events;
                  // A failed request, a body that is not JSON, or one that is not an array all
                  // give an empty list, which looks the same as no events.
                  if (result.ok())
                      if (const JsonOutcome parsed = parseJsonBody(result); parsed.value && parsed.value->is_array())
                          events.assign(parsed.value->begin(), parsed.value->end());
                  done(std::move(events));
              });
}

void AdminDashboardState::_fetchWeeklySummary(QObject* context, std::function<void(std::optional<Json>)> done)
{
    if (!_isConnected) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    Http::get(context, apiUrl(QStringLiteral("/metrics/summary/weekly")), timings_.sectionTimeout,
              [this, done = std::move(done)](const HttpResult& result) {
                  if (disposed_)
                      return;
                  std::optional<Json> summary;
                  // Only an object counts as a summary; any other outcome passes nullopt.
                  if (result.ok())
                      if (JsonOutcome parsed = parseJsonBody(result); parsed.value && parsed.value->is_object())
                          summary = std::move(parsed.value);
                  done(std::move(summary));
              });
}

// Forwards to the free formatDateTime.
QString AdminDashboardState::_formatDateTime(const QString& text) { return formatDateTime(text); }
