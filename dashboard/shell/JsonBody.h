#pragma once

#include "HttpClient.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

using Json = nlohmann::ordered_json;

// A reply body as text: decoded by the charset its Content-Type names;
// application/json without one is UTF-8, any other type without one Latin-1.
// Returns nullopt and sets error for an unknown charset or malformed bytes.
std::optional<QString> decodeBodyText(const QByteArray& body, const QString& contentType, QString* error);

struct JsonOutcome {
    std::optional<Json> value;
    QString error;  // set when value is empty
};

// The body of a reply decoded as text and parsed as JSON.
JsonOutcome parseJsonBody(const HttpResult& result);
