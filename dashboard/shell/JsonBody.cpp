/*
 * Turns an HTTP reply into a parsed JSON value and reads fields from it. parseJsonBody runs its
 * steps in order: it gives up on an unanswered reply, decodes the body by its Content-Type
 * charset, re-encodes the text as UTF-8, refuses it when jsonDepthWithin finds nesting past
 * kMaxJsonDepth, and only then parses. Each failing step leaves value empty with a message in
 * error, and textField and objectListUnder give nullopt for any shape they do not expect.
 */
#include "JsonBody.h"

#include <QStringDecoder>

namespace {

struct MediaType {
    QString type;     // lower case, without parameters
    QString charset;  // lower case, empty when not named
};

// The type is the text before the first ';'. Each later charset parameter, named in any case,
// overrides the one before it and has its enclosing quotes removed: 'Application/JSON;
// Charset="UTF-8"' gives type "application/json" and charset "utf-8".
MediaType parseContentType(const QString& header)
{
    MediaType media;
    const QStringList parts = header.split(';');
    media.type = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().compare("charset", Qt::CaseInsensitive) != 0)
            continue;
        QString value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        media.charset = value.toLower();
    }
    return media;
}

}  // namespace

std::optional<QString> decodeBodyText(const QByteArray& body, const QString& contentType, QString* error)
{
    const MediaType media = parseContentType(contentType);
    QString charset = media.charset;
    if (charset.isEmpty())
        charset = media.type == "application/json" ? "utf-8" : "iso-8859-1";

    // Latin-1 decoding never fails, so these names, ASCII included, take every byte as it is.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "l1" ||
        charset == "us-ascii" || charset == "ascii")
        return QString::fromLatin1(body);

    // Stateless makes an incomplete multibyte sequence at the end of the body an error, rather
    // than leaving it to wait for more input.
    QStringDecoder decoder(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        if (error)
            *error = "Unsupported character set \"" + charset + "\" in the reply";
        return std::nullopt;
    }
    QString text = decoder.decode(body);
    if (decoder.hasError()) {
        if (error)
            *error = "The reply is not valid " + charset;
        return std::nullopt;
    }
    return text;
}

std::optional<QString> textField(const Json& record, const char* key)
{
    if (!record.is_object())
        return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// All or nothing: one non-object element fails the whole list, while an empty array gives an empty
// vector.
std::optional<std::vector<Json>> objectListUnder(const Json& reply, const char* key)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array())
        return std::nullopt;
    for (const Json& element : *it)
        if (!element.is_object())
            return std::nullopt;
    return std::vector<Json>(it->begin(), it->end());
}

// A byte scan, not a parse: inside a string, a backslash skips the next byte, so an escaped quote
// does not end the string. For '{"a":[1]}' with maxDepth 1, '{' makes depth 1 and '[' makes 2, so
// the result is false.
bool jsonDepthWithin(const QByteArray& utf8, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

JsonOutcome parseJsonBody(const HttpResult& result)
{
    JsonOutcome outcome;
    if (!result.answered()) {
        outcome.error = result.error;
        return outcome;
    }
    const auto text = decodeBodyText(result.body, result.contentType, &outcome.error);
    if (!text)
        return outcome;
    const QByteArray utf8 = text->toUtf8();
    if (!jsonDepthWithin(utf8, kMaxJsonDepth)) {
        outcome.error = "The reply is nested more than " + QString::number(kMaxJsonDepth) + " levels deep";
        return outcome;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded()) {
        outcome.error = "The reply is not valid JSON";
        return outcome;
    }
    outcome.value = std::move(value);
    return outcome;
}
