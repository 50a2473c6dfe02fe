#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// The Wake-on-LAN magic packet for a MAC address written as hexadecimal
// groups joined by "-": six 0xFF bytes, then the first six groups' bytes
// sixteen times (102 bytes). Every group must be hexadecimal, the seventh and
// later ones included (they are not used); fewer than six fail. Gives the
// packet, or the reason it cannot be made.
std::variant<QByteArray, QString> magicPacket(const QString& macAddress);
