// Rebooting and shutting down the Kelmo PC, and waking it.
#include "AdminDashboardState.h"
#include "MagicPacket.h"

#include <QHostAddress>
#include <QUdpSocket>

// Everything one confirmed power request needs; it is copied into both callbacks, so it outlives
// the call that built it. refusedPrefix is used when the server answered with a failing status,
// failedPrefix when no answer came.
struct AdminDashboardState::PowerAction {
    Confirmation question;
    QString path;
    QString success;
    QString refusedPrefix;  // followed by the status code
    QString failedPrefix;   // followed by the error's text
};

void AdminDashboardState::_rebootKelmoPC()
{
    runPowerAction({{Confirmation::Tone::Warning, QStringLiteral("Reboot Kelmo PC?"),
                     QStringLiteral("This will restart Kelmo PC. All running processes will be stopped.\n\n"
                                    "Are you sure you want to reboot?"),
                     QStringLiteral("Reboot")},
                    QStringLiteral("/system/reboot"),
                    QStringLiteral("Kelmo PC reboot initiated. System will restart in 5 seconds..."),
                    QStringLiteral("Failed to reboot Kelmo PC: "),
                    QStringLiteral("Failed to send reboot command: ")});
}

// Danger tone, unlike the reboot's Warning; both failure prefixes carry the same text.
void AdminDashboardState::_shutdownKelmoPC()
{
    runPowerAction({{Confirmation::Tone::Danger, QStringLiteral("Shutdown Kelmo PC?"),
                     QStringLiteral("This will completely shut down Kelmo PC. You will need to use Wake-on-LAN to "
                                    "start it again.\n\nAre you sure you want to shutdown?"),
                     QStringLiteral("Shutdown")},
                    QStringLiteral("/system/shutdown"),
                    QStringLiteral("Kelmo PC shutdown initiated. System will power off in 5 seconds..."),
                    QStringLiteral("Failed to shutdown Kelmo PC: "),
                    QStringLiteral("Failed to shutdown Kelmo PC: ")});
}

void AdminDashboardState::runPowerAction(const PowerAction& action)
{
    if (!dialogs_)
        return;  // nobody to ask: no answer, nothing sent
    // The request goes out only after the dialog answers true; false or no answer at all ends
    // here.
    dialogs_->confirm(action.question, this, [this, action](std::optional<bool> answer) {
        // Sent after a yes even if the link dropped while the dialog was open.
        if (disposed_ || answer != true)
            return;
        Http::post(this, apiUrl(action.path), timings_.actionTimeout, [this, action](const HttpResult& result) {
            if (disposed_)
                return;
            // Three outcomes: success shows the message and then calls _disconnect; an answered
            // failure shows the status number, e.g. "Failed to reboot Kelmo PC: 500"; no answer
            // shows the error text.
            if (result.ok()) {
                _showSuccessSnackBar(action.success);
                _disconnect();
            } else if (result.answered()) {
                _showErrorSnackBar(action.refusedPrefix + QString::number(result.status));
            } else {
                _showErrorSnackBar(action.failedPrefix + result.error);
            }
        });
    });
}

// Sends the packet itself over UDP, with no request to the API; each failing step stops with one
// error snack bar.
void AdminDashboardState::_wakeOnLan()
{
    const QString failed = QStringLiteral("Failed to send Wake-on-LAN packet: ");
    const auto packet = magicPacket(settings_.macAddress);
    if (const auto* reason = std::get_if<QString>(&packet)) {
        _showErrorSnackBar(failed + *reason);
        return;
    }
    QUdpSocket socket;
    // Binds to any IPv4 interface on a port the system picks (0).
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        _showErrorSnackBar(failed + socket.errorString());
        return;
    }
    // Qt's UDP sockets may send broadcasts (SO_BROADCAST) from the start.
    QHostAddress target;
    if (!target.setAddress(settings_.wakeBroadcastAddress) || target.protocol() != QAbstractSocket::IPv4Protocol) {
        _showErrorSnackBar(failed + "\"" + settings_.wakeBroadcastAddress + "\" is not an IPv4 address");
        return;
    }
    // writeDatagram returns -1 on failure; success only means the datagram was handed to the
    // system, since UDP brings no reply.
    if (socket.writeDatagram(std::get<QByteArray>(packet), target, settings_.wakePort) < 0) {
        _showErrorSnackBar(failed + socket.errorString());
        return;
    }
    socket.close();
    _showSuccessSnackBar(QStringLiteral("Wake-on-LAN Magic Packet sent to Kelmo PC!"));
}
