/*
 * Builds the Wake-on-LAN packet from a dash-separated MAC address, checking every group before the
 * count of groups.
 */
#include "MagicPacket.h"

#include <QStringList>

std::variant<QByteArray, QString> magicPacket(const QString& macAddress)
{
    const QStringList pieces = macAddress.split('-');
    QByteArray bytes;
    for (const QString& piece : pieces) {
        // An empty group, as in "AA--BB", counts as not hexadecimal.
        bool hex = !piece.isEmpty();
        for (const QChar c : piece)
            hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!hex)
            return "the MAC address part \"" + piece + "\" is not a hexadecimal number";
        // The low 8 bits of the number: its last two digits.
        bytes.append(static_cast<char>(piece.right(2).toUInt(nullptr, 16)));
    }
    // Example: "AA-BB-CC-DD-EE-FF" yields six bytes, and the packet grows to 6 + 16 × 6 = 102
    // bytes.
    if (bytes.size() < 6)
        return "the MAC address \"" + macAddress + "\" has fewer than six parts";
    QByteArray packet(6, static_cast<char>(0xFF));
    for (int copy = 0; copy < 16; ++copy)
        packet.append(bytes.left(6));
    return packet;
}
