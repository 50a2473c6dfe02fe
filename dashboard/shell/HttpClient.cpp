#include "HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

QString secondsText(std::chrono::milliseconds limit)
{
    const double seconds = limit.count() / 1000.0;
    const QString number = QString::number(seconds, 'g', 6);
    return number + (seconds == 1.0 ? " second" : " seconds");
}

QString failureText(QNetworkReply* reply)
{
    const QUrl url = reply->url();
    const QString where = url.host() + (url.port() >= 0 ? ":" + QString::number(url.port()) : QString());
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return "Connection refused by " + where;
    case QNetworkReply::HostNotFoundError:
        return "Host not found: " + url.host();
    case QNetworkReply::RemoteHostClosedError:
        return "Connection closed by " + where + " before the reply was complete";
    case QNetworkReply::TimeoutError:
        return "Connection to " + where + " timed out";
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return "Network is not available";
    default:
        return reply->errorString();
    }
}

QString tooLargeText()
{
    return "Reply too large: more than " + QString::number(Http::kMaxReplyBytes >> 20) + " MiB";
}

// Failures below HTTP: the reply, even if a status line arrived, is not whole.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProtocolFailure;
}

}  // namespace

namespace {

void send(QObject* context, bool isPost, const QString& urlText, std::chrono::milliseconds limit,
          Http::Callback done)
{
    const QUrl url = QUrl::fromEncoded(urlText.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        HttpResult result;
        result.error = "Invalid URL: " + urlText;
        QTimer::singleShot(0, context, [done = std::move(done), result] { done(result); });
        return;
    }

    // A manager of its own gives the request a connection of its own. It is
    // a child of the context, so the context's end takes the request with it.
    auto* manager = new QNetworkAccessManager(context);
    manager->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = isPost ? manager->post(request, QByteArray()) : manager->get(request);

    // The body is gathered here as it arrives, so that a reply past the
    // size limit is dropped as soon as it is known to be one. Qt's own
    // buffer is kept small, so that a fast sender cannot queue up more
    // than that before the limit is seen.
    reply->setReadBufferSize(1 << 20);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = [reply] {
        reply->setProperty("talvoroTooLarge", true);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > Http::kMaxReplyBytes)
            tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
        if (reply->property("talvoroTooLarge").toBool())
            return;
        if (body->size() + reply->bytesAvailable() > Http::kMaxReplyBytes)
            return tooLarge();
        body->append(reply->readAll());
    });

    auto* limitTimer = new QTimer(reply);
    limitTimer->setSingleShot(true);
    limitTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(limitTimer, &QTimer::timeout, reply, [reply] {
        reply->setProperty("talvoroTimedOut", true);
        reply->abort();
    });
    limitTimer->start(limit);

    QObject::connect(reply, &QNetworkReply::finished, context, [reply, manager, limit, body, done = std::move(done)] {
        HttpResult result;
        if (reply->property("talvoroTooLarge").toBool()) {
            result.error = tooLargeText();
        } else if (reply->property("talvoroTimedOut").toBool()) {
            result.timedOut = true;
            result.error = "Request timed out after " + secondsText(limit);
        } else {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // A success status with an error means the body did not arrive
            // whole (cut short, or a compressed body that would not unpack).
            const bool brokenBody = status.isValid() && status.toInt() < 400 && reply->error() != QNetworkReply::NoError &&
                                    !isTransportFailure(reply->error());
            if (brokenBody) {
                result.error = "The reply could not be read: " + reply->errorString();
            } else if (status.isValid() && !isTransportFailure(reply->error())) {
                body->append(reply->readAll());
                if (body->size() > Http::kMaxReplyBytes) {
                    result.error = tooLargeText();
                } else {
                    result.status = status.toInt();
                    result.body = std::move(*body);
                    result.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
                }
            } else {
                result.error = failureText(reply);
            }
        }
        manager->deleteLater();
        done(result);
    });
}

}  // namespace

void Http::get(QObject* context, const QString& url, std::chrono::milliseconds limit, Callback done)
{
    send(context, false, url, limit, std::move(done));
}

void Http::post(QObject* context, const QString& url, std::chrono::milliseconds limit, Callback done)
{
    send(context, true, url, limit, std::move(done));
}

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isUsablePathSegment(const QString& text)
{
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..");
}
