#pragma once

#include "JsonBody.h"

#include <QString>
#include <QStringList>

#include <optional>

// Texts shared by the container and service actions.

// "started", "stopped", "restarted"; another action word gets "ed".
QString pastTense(const QString& action);

// The lines of a log reply: the texts of its "logs" array, in order; nullopt
// when the reply is not an object or "logs" is not an array of texts.
std::optional<QStringList> logLines(const Json& reply);

// The seven lines the service log viewer shows for a service.
QStringList serviceLogLines(const QString& serviceName);
