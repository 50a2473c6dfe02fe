/*
 * Builds the history request path for a range key. spanOf maps the key to seconds, localIsoText
 * writes an instant in local time to the microsecond, and historyQuery uses both for the from and
 * to values.
 */
#include "HistoryQuery.h"

#include <QDateTime>

using namespace std::chrono;

seconds spanOf(const QString& rangeKey)
{
    if (rangeKey == QLatin1String("6h"))
        return seconds(21600);
    if (rangeKey == QLatin1String("24h"))
        return seconds(86400);
    if (rangeKey == QLatin1String("7d"))
        return seconds(604800);
    return seconds(3600);
}

QString localIsoText(system_clock::time_point instant)
{
    const auto micros = duration_cast<microseconds>(instant.time_since_epoch()).count();
    // For example, -1500 µs: division truncates to 0 s with remainder -1500, which becomes -1 s
    // plus 998500 µs.
    qint64 wholeSeconds = micros / 1000000;
    qint64 fraction = micros % 1000000;
    if (fraction < 0) {  // before 1970: the fraction still counts forwards
        fraction += 1000000;
        --wholeSeconds;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(wholeSeconds, Qt::LocalTime);
    // Milliseconds always get three digits; fraction 789123 gives ".789", and "123" is appended
    // below.
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + '.' +
                   QString::number(fraction / 1000).rightJustified(3, '0');
    if (fraction % 1000 != 0)
        text += QString::number(fraction % 1000).rightJustified(3, '0');
    return text;
}

QString historyQuery(const QString& rangeKey, system_clock::time_point now)
{
    const auto start = now - spanOf(rangeKey);
    return "/metrics/hardware/history?from=" + localIsoText(start) + "&to=" + localIsoText(now);
}
