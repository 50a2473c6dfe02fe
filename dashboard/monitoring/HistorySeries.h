#pragma once

#include "JsonBody.h"

#include <QList>
#include <QPointF>

#include <optional>
#include <vector>

// The samples of a history reply: a list of objects; nullopt for a failed
// request or any other shape. A week of samples takes tens of milliseconds
// to decode, so the caller runs this off the event loop.
std::optional<std::vector<Json>> decodeHistoryReply(const HttpResult& result);

// The series the history charts draw.
enum class HistorySeries {
    Ram,       // "ram" -> "percent"
    Gpu,       // "gpu" -> "temp"
    CpuUsage,  // "cpu" -> "usage", else "cpu" -> "usage_percent"
    CpuTemp,   // "cpu" -> "temp", else "cpu" -> "temperature"
};

// One sample's value for a series: a number as a real; 0 when the value (and
// its fallback) is missing or null, or its map is missing, or it is not a
// number.
double sampleValue(const Json& sample, HistorySeries series);

// One point per sample: x the sample's position, y its value.
QList<QPointF> historyPoints(const std::vector<Json>& samples, HistorySeries series);

// At most two points per pixel column: when there are more points than
// columns, each column keeps its lowest and its highest point, in the order
// they come, so no peak or dip disappears from the picture.
QList<QPointF> thinnedToColumns(const QList<QPointF>& points, int columns);
