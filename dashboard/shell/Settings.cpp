/*
 * Builds server base URLs and the compiled-in settings.
 */
#include "Settings.h"

#include "InstallSettings.h"

QString Settings::baseUrlFor(const QString& host)
{
    const QString h = host.contains(':') && !host.startsWith('[') ? "[" + host + "]" : host;
    return "http://" + h + ":" + QString::number(kServerPort);
}

Settings Settings::compiledIn()
{
    Settings s;
    // The host name is tried before the LAN address.
    s.candidateBaseUrls = {baseUrlFor(QStringLiteral(KELMO_HOST_NAME)), baseUrlFor(QStringLiteral(KELMO_LAN_ADDRESS))};
    s.macAddress = QStringLiteral(KELMO_MAC_ADDRESS);
    s.wakeBroadcastAddress = QStringLiteral(KELMO_WAKE_BROADCAST);
    s.releaseFeedUrl = QStringLiteral(TALVORO_RELEASE_FEED_URL);
    s.updatePublicKey = QStringLiteral(TALVORO_UPDATE_PUBLIC_KEY);
    return s;
}
