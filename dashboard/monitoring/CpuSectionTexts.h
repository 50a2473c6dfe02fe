#pragma once

#include "JsonBody.h"

#include <QString>

#include <optional>

// What an event box shows of one high-load event.
struct EventTexts {
    QString headline;     // "45s @ 92.3%"
    QString temperature;  // "81.5°C"
    QString time;         // the start time through formatDateTime
    QString process;      // "Process: node"
};

// The texts of one event object. "duration_secs" shows as an integer (a
// number with a fraction is cut toward zero, anything else is 0); peaks with
// one decimal (0.0 when missing or not numbers); a "start_time" that cannot
// be parsed shows as it is (empty when missing); "top_process" in its own text
// form, "Unknown" when missing or null.
EventTexts eventTexts(const Json& event);

// What the weekly summary shows: the four values with one decimal and their
// units, and the note when "high_load_count" is a number above 0.
struct SummaryTexts {
    QString avgCpu, peakCpu, avgTemp, peakTemp;
    std::optional<QString> note;  // "12 high-load samples this week"
};
SummaryTexts summaryTexts(const Json& summary);
