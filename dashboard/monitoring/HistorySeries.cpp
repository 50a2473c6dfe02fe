/*
 * Turns decoded history samples into chart points. sampleValue reads one series from a sample,
 * with fallback keys; historyPoints places samples by index; thinnedToColumns reduces a dense
 * series to at most two points per column. decodeHistoryReply is the earlier parse step, and it
 * accepts only an array of objects.
 */
#include "HistorySeries.h"

#include <algorithm>

namespace {

// The value under group -> key: nullopt when missing or null (so that a
// fallback may be looked up), 0 when present but not a number.
std::optional<double> lookUp(const Json& sample, const char* group, const char* key)
{
    if (!sample.is_object())
        return std::nullopt;
    const auto map = sample.find(group);
    if (map == sample.end() || !map->is_object())
        return std::nullopt;
    const auto value = map->find(key);
    if (value == map->end() || value->is_null())
        return std::nullopt;
    // A text such as "42" counts as 0. Because it is present and not null, it also blocks the
    // fallback key.
    return value->is_number() ? value->get<double>() : 0.0;
}

}  // namespace

double sampleValue(const Json& sample, HistorySeries series)
{
    switch (series) {
    case HistorySeries::Ram:
        return lookUp(sample, "ram", "percent").value_or(0.0);
    case HistorySeries::Gpu:
        return lookUp(sample, "gpu", "temp").value_or(0.0);
    case HistorySeries::CpuUsage:
        // usage_percent is read only when usage is missing or null, not when usage is 0.
        if (const auto usage = lookUp(sample, "cpu", "usage"))
            return *usage;
        return lookUp(sample, "cpu", "usage_percent").value_or(0.0);
    case HistorySeries::CpuTemp:
        if (const auto temp = lookUp(sample, "cpu", "temp"))
            return *temp;
        return lookUp(sample, "cpu", "temperature").value_or(0.0);
    }
    // Reached only for a value outside the enumerators.
    return 0.0;
}

QList<QPointF> historyPoints(const std::vector<Json>& samples, HistorySeries series)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        points.append(QPointF(double(i), sampleValue(samples[i], series)));
    return points;
}

QList<QPointF> thinnedToColumns(const QList<QPointF>& points, int columns)
{
    // The input is returned unchanged when columns is below 1 or there are no more than two points
    // per column, so 200 points over 100 columns are kept as they are.
    if (columns < 1 || points.size() <= 2 * qsizetype(columns))
        return points;
    QList<QPointF> thinned;
    thinned.reserve(2 * columns);
    const double first = points.front().x();
    // The columns split the x span evenly, not the number of points.
    const double width = points.back().x() - first;
    qsizetype i = 0;
    for (int column = 0; column < columns && i < points.size(); ++column) {
        // For example, first 0, width 999 and 10 columns: column 0 ends at 99.9.
        const double end = first + width * (column + 1) / columns;
        const qsizetype start = i;
        qsizetype low = i, high = i;
        // The last column takes every remaining point, so rounding in end never drops the final
        // points.
        for (; i < points.size() && (points[i].x() <= end || column == columns - 1); ++i) {
            if (points[i].y() < points[low].y())
                low = i;
            if (points[i].y() > points[high].y())
                high = i;
        }
        if (i == start)
            continue;  // no point falls in this column
        // The earlier of the two extremes comes first, so x keeps rising. A column with one point,
        // or a flat one, adds a single point.
        thinned.append(points[std::min(low, high)]);
        if (low != high)
            thinned.append(points[std::max(low, high)]);
    }
    return thinned;
}

std::optional<std::vector<Json>> decodeHistoryReply(const HttpResult& result)
{
    if (!result.ok())
        return std::nullopt;
    JsonOutcome parsed = parseJsonBody(result);
    // A single non-object element rejects the whole reply.
    if (!parsed.value || !parsed.value->is_array() ||
        !std::all_of(parsed.value->begin(), parsed.value->end(), [](const Json& sample) { return sample.is_object(); }))
        return std::nullopt;
    return std::vector<Json>(std::make_move_iterator(parsed.value->begin()), std::make_move_iterator(parsed.value->end()));
}
