#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// A date-time as written in ISO 8601 by the server: its fields in its own
// zone, and whether it denotes UTC (a "Z" or an offset, already applied).
struct ParsedDateTime {
    QDate date;
    QTime time;        // to the millisecond
    int micros = 0;    // the three digits after the milliseconds
    bool utc = false;
};

// Parses an ISO 8601 date-time: a date with or without hyphens, optionally a
// time after "T" or a space (hours and minutes, optionally seconds and a
// fraction), optionally "Z" or a signed offset of hours with optional
// minutes, which is applied to reach UTC. Nothing else may follow.
std::optional<ParsedDateTime> parseIsoDateTime(const QString& text);

// The parsed value written back as "yyyy-MM-dd HH:mm:ss.mmm", with three
// more digits when there are microseconds and a trailing "Z" for UTC.
QString writtenBack(const ParsedDateTime& value);

// The display form "<year>-<MM>-<DD> <HH>:<mm>" of a date-time text, taken
// in the value's own zone (nothing is converted to the machine's zone);
// seconds and fractions are dropped. A text that cannot be parsed comes back
// unchanged.
QString formatDateTime(const QString& text);
