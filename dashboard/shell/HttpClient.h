#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

// The outcome of one request: either an HTTP reply (status, body) or a
// failure with a readable text (refused, not found, timed out, ...).
struct HttpResult {
    int status = 0;          // 0 when no HTTP reply arrived
    QByteArray body;
    QString contentType;     // the Content-Type header as received
    QString error;           // empty when an HTTP reply arrived
    bool timedOut = false;

    bool answered() const { return error.isEmpty(); }
    bool ok() const { return answered() && status == 200; }
    // The status code in decimal, or the failure's text.
    QString statusOrError() const { return answered() ? QString::number(status) : error; }
};

// Requests on the event loop. Each request has a time limit that covers all
// of it (connect, headers and body), runs on a connection of its own and
// carries no headers or body of ours. It belongs to a context object: the
// callback runs once, on the event loop, with the context as its receiver;
// when the context is destroyed first, the request is aborted and the
// callback never runs.
namespace Http {

// No reply body may be larger: a week of one-minute history samples is
// about 2 MiB. A larger reply fails the request with a readable text.
inline constexpr qint64 kMaxReplyBytes = qint64(16) << 20;

using Callback = std::function<void(const HttpResult&)>;

void get(QObject* context, const QString& url, std::chrono::milliseconds limit, Callback done);
void post(QObject* context, const QString& url, std::chrono::milliseconds limit, Callback done);

}  // namespace Http

// Percent-encodes text as one URL path segment, so that "/", "?" or "#" in an
// id or name that came from the server cannot change which endpoint is called.
QString pathSegment(const QString& text);

// Whether text can stand as one path segment at all: not empty, and not "."
// or ".." (which URL handling and servers resolve as steps up or in place,
// whatever their encoding). Nothing is sent for an id or name that is not.
bool isUsablePathSegment(const QString& text);
