#include "HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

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

// Failures below HTTP: the reply, even if a status line arrived, is not whole.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProtocolFailure;
}

}  // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

void HttpClient::get(const QString& url, std::chrono::milliseconds limit, Callback done)
{
    send(false, url, limit, std::move(done));
}

void HttpClient::post(const QString& url, std::chrono::milliseconds limit, Callback done)
{
    send(true, url, limit, std::move(done));
}

void HttpClient::send(bool isPost, const QString& urlText, std::chrono::milliseconds limit, Callback done)
{
    const QUrl url = QUrl::fromEncoded(urlText.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        HttpResult result;
        result.error = "Invalid URL: " + urlText;
        QTimer::singleShot(0, this, [done = std::move(done), result] { done(result); });
        return;
    }

    // A manager of its own gives the request a connection of its own.
    auto* manager = new QNetworkAccessManager(this);
    manager->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = isPost ? manager->post(request, QByteArray()) : manager->get(request);

    auto* limitTimer = new QTimer(reply);
    limitTimer->setSingleShot(true);
    limitTimer->setTimerType(Qt::PreciseTimer);
    connect(limitTimer, &QTimer::timeout, reply, [reply] {
        reply->setProperty("talvoroTimedOut", true);
        reply->abort();
    });
    limitTimer->start(limit);

    connect(reply, &QNetworkReply::finished, this, [reply, manager, limit, done = std::move(done)] {
        HttpResult result;
        if (reply->property("talvoroTimedOut").toBool()) {
            result.timedOut = true;
            result.error = "Request timed out after " + secondsText(limit);
        } else {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && !isTransportFailure(reply->error())) {
                result.status = status.toInt();
                result.body = reply->readAll();
                result.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
            } else {
                result.error = failureText(reply);
            }
        }
        reply->deleteLater();
        manager->deleteLater();
        done(result);
    });
}

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
