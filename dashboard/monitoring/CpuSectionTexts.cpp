/*
 * Turns the server's CPU event and weekly summary objects into display texts. Each field is read
 * defensively, so a missing or mistyped field falls back to a fixed default instead of failing.
 */
#include "CpuSectionTexts.h"

#include "DateTimeText.h"
#include "NumberFormat.h"

#include <cmath>

namespace {

QString durationText(const Json& event)
{
    const auto it = event.find("duration_secs");
    if (it == event.end() || !it->is_number())
        return QStringLiteral("0");
    // An integer is written as the JSON writes it, so large values keep every digit instead of
    // going through a double.
    if (it->is_number_integer())
        return QString::fromStdString(it->dump());
    const double whole = std::trunc(it->get<double>());
    // For example, 45.9 reads "45"; a non-finite value reads "0".
    return std::isfinite(whole) ? QString::number(whole, 'f', 0) : QStringLiteral("0");
}

}  // namespace

EventTexts eventTexts(const Json& event)
{
    EventTexts texts;
    texts.headline = durationText(event) + "s @ " + formatFixed(realOrZero(event, "peak_cpu"), 1) + "%";
    texts.temperature = formatFixed(realOrZero(event, "peak_temp"), 1) + "°C";
    if (const auto start = textField(event, "start_time")) {
        const auto parsed = parseIsoDateTime(*start);
        // A parseable start is written back in normal form and then formatted; an unparseable one
        // is shown exactly as sent.
        texts.time = parsed ? formatDateTime(writtenBack(*parsed)) : *start;
    }
    QString process = QStringLiteral("Unknown");
    // find is only called on an object; for any other JSON value the process stays "Unknown".
    if (event.is_object())
        if (const auto it = event.find("top_process"); it != event.end() && !it->is_null())
            process = ownTextForm(*it);
    texts.process = "Process: " + process;
    return texts;
}

SummaryTexts summaryTexts(const Json& summary)
{
    SummaryTexts texts;
    texts.avgCpu = formatFixed(realOrZero(summary, "avg_cpu"), 1) + "%";
    texts.peakCpu = formatFixed(realOrZero(summary, "peak_cpu"), 1) + "%";
    texts.avgTemp = formatFixed(realOrZero(summary, "avg_temp"), 1) + "°C";
    texts.peakTemp = formatFixed(realOrZero(summary, "peak_temp"), 1) + "°C";
    if (summary.is_object())
        if (const auto it = summary.find("high_load_count"); it != summary.end() && it->is_number() &&
                                                             it->get<double>() > 0)
            texts.note = ownTextForm(*it) + " high-load samples this week";
    return texts;
}
