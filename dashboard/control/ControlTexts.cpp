/*
 * Turns action words and log replies into the texts the container and service actions show, and
 * builds the fixed lines the service log viewer opens with, in which only the service name varies.
 */
#include "ControlTexts.h"

QString pastTense(const QString& action)
{
    if (action == QLatin1String("stop"))
        return QStringLiteral("stopped");
    // Words ending in "e" take only "d" ("pause" gives "paused"); others, such as "restart", take
    // "ed".
    if (action.endsWith('e'))
        return action + "d";
    return action + "ed";
}

std::optional<QStringList> logLines(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto logs = reply.find("logs");
    if (logs == reply.end() || !logs->is_array())
        return std::nullopt;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(logs->size()));
    // One non-text entry rejects the whole reply; an empty array gives an empty list.
    for (const Json& line : *logs) {
        if (!line.is_string())
            return std::nullopt;
        lines << QString::fromStdString(line.get<std::string>());
    }
    return lines;
}

QStringList serviceLogLines(const QString& serviceName)
{
    return {
        QStringLiteral("[INFO] Connected to service logs"),
        QStringLiteral("[INFO] Showing last 100 lines..."),
        QString(),
        "Use \"journalctl -u " + serviceName + " -f\" for full logs",
        QString(),
        QStringLiteral("Note: Real-time WebSocket streaming requires"),
        QStringLiteral("additional implementation in Kelmo API"),
    };
}
