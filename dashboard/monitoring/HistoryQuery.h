#pragma once

#include <QString>

#include <chrono>
#include <functional>

// Where the dashboard reads the time: the system clock, with microseconds.
// Tests put a fixed instant in its place.
using Clock = std::function<std::chrono::system_clock::time_point()>;

// The span a range key stands for: "1h" 3600 s, "6h" 21600 s, "24h" 86400 s,
// "7d" 604800 s; any other key 3600 s.
std::chrono::seconds spanOf(const QString& rangeKey);

// An instant as local date and time in ISO 8601 extended form without a zone:
// "2025-03-10T14:05:06.789", with three more digits when the microseconds are
// not zero ("2025-03-10T14:05:06.789123").
QString localIsoText(std::chrono::system_clock::time_point instant);

// The path and query of the history request for the span ending at now:
// "/metrics/hardware/history?from=<start>&to=<end>", the start being the
// instant one span before now, both written by localIsoText.
QString historyQuery(const QString& rangeKey, std::chrono::system_clock::time_point now);
