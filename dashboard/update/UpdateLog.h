#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The updater's log, in the update folder: each run's lines, each line
// after a "YYYY-MM-DD HH:MM:SS " stamp, between a "--- updater run" line and
// an "--- exit code N" line. The dashboard adds "--- failure reported" once
// it has shown a failed run's error.
inline constexpr char kUpdateLogName[] = "talvoro_admin_update.log";
inline constexpr char kRunStartMark[] = "--- updater run";
inline constexpr char kRunEndMark[] = "--- exit code ";
inline constexpr char kReportedMark[] = "--- failure reported";

// The error line of the log's last run when that run ended with a code
// other than 0 and its failure has not been reported; nullopt otherwise (a
// run that succeeded, did not end, or was reported, or no run at all).
std::optional<QString> unreportedFailure(const QByteArray& log);

// A log line as the updater writes it, stamped with the local time.
QByteArray stampedLogLine(const QString& text);
