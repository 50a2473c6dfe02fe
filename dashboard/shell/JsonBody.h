#pragma once

#include "HttpClient.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using Json = nlohmann::ordered_json;

// A reply body as text: decoded by the charset its Content-Type names;
// application/json without one is UTF-8, any other type without one Latin-1.
// Returns nullopt and sets error for an unknown charset or malformed bytes.
std::optional<QString> decodeBodyText(const QByteArray& body, const QString& contentType, QString* error);

// Replies nested deeper than this are refused: no reply of the Kelmo API or
// the release feed comes near it, and a deeper one could only exhaust the
// stack of whatever walks it.
constexpr int kMaxJsonDepth = 64;

// True when no array or object in the JSON text lies deeper than maxDepth
// (strings are skipped, so brackets inside them do not count).
bool jsonDepthWithin(const QByteArray& utf8, int maxDepth);

struct JsonOutcome {
    std::optional<Json> value;
    QString error;  // set when value is empty
};

// The text under key in a JSON object; nullopt when record is not an object,
// the key is missing, or its value is not a text.
std::optional<QString> textField(const Json& record, const char* key);

// The list of JSON objects under key in the object reply; nullopt when reply
// is not an object, the key is missing, its value is not an array, or an
// element is not an object.
std::optional<std::vector<Json>> objectListUnder(const Json& reply, const char* key);

// The body of a reply decoded as text and parsed as JSON; a reply nested
// deeper than kMaxJsonDepth fails like any other malformed body.
JsonOutcome parseJsonBody(const HttpResult& result);
