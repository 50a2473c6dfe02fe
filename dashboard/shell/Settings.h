#pragma once

#include <QString>
#include <QStringList>

// Fixed values of one installation: where the server is, how to wake it and
// where releases come from. The program uses the values compiled in; tests
// pass their own.
struct Settings {
    // Base URLs tried in order on every connect, without a trailing "/".
    QStringList candidateBaseUrls;
    QString macAddress;
    QString wakeBroadcastAddress;
    QString releaseFeedUrl;
    QString updatePublicKey;
    // The Wake-on-LAN port: 9, the discard port, where wake packets go. Tests
    // use another one, since only a privileged program may listen on 9.
    quint16 wakePort = 9;

    // The largest update archive the dashboard downloads. Tests lower it.
    qint64 maxArchiveBytes = qint64(1) << 30;

    static constexpr int kServerPort = 8080;

    // "http://" + host + ":8080"; an IPv6 literal is put in brackets.
    static QString baseUrlFor(const QString& host);
    static Settings compiledIn();
};
