/*
 * Checks magicPacket on address strings. Each accepted address yields a QByteArray of 102 bytes:
 * six 0xFF bytes, then the six address bytes sixteen times (6 + 16 × 6 = 102). Each refused
 * address yields a non-empty QString error instead. The rows show that parts are dash-separated
 * hexadecimal, case does not matter, a hexadecimal seventh part is ignored, and a part longer than
 * two digits contributes only its low 8 bits.
 */
#include "MagicPacket.h"

#include <QtTest>

class MagicPacketTest final : public QObject {
    Q_OBJECT

private slots:
    void packetBytes_data();
    void packetBytes();
    void refusedAddresses_data();
    void refusedAddresses();
};

void MagicPacketTest::packetBytes_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lower case") << "0a-1b-2c-3d-4e-5f" << QByteArray::fromHex("0a1b2c3d4e5f");
    QTest::newRow("upper case") << "AA-BB-CC-DD-EE-FF" << QByteArray::fromHex("aabbccddeeff");
    QTest::newRow("seventh part unused") << "01-02-03-04-05-06-07" << QByteArray::fromHex("010203040506");
    // 0x1ff keeps its low byte 0xff, so the first packet byte is ff.
    QTest::newRow("low 8 bits of a longer number") << "1ff-2-3-4-5-6" << QByteArray::fromHex("ff0203040506");
}

void MagicPacketTest::packetBytes()
{
    QFETCH(QString, mac);
    QFETCH(QByteArray, bytes);
    const auto made = magicPacket(mac);
    QVERIFY(std::holds_alternative<QByteArray>(made));
    const QByteArray packet = std::get<QByteArray>(made);
    QCOMPARE(packet.size(), 102);
    QCOMPARE(packet.left(6), QByteArray(6, char(0xFF)));
    // Copy k starts at offset 6 + 6k, so copy 15 covers bytes 96 to 101, the last of the 102.
    for (int copy = 0; copy < 16; ++copy)
        QCOMPARE(packet.mid(6 + 6 * copy, 6), bytes);
}

void MagicPacketTest::refusedAddresses_data()
{
    QTest::addColumn<QString>("mac");
    QTest::newRow("five parts") << "01-02-03-04-05";
    QTest::newRow("not hexadecimal") << "01-02-03-04-05-zz";
    // The seventh part is ignored only when it is hexadecimal; a bad one still refuses the
    // address.
    QTest::newRow("seventh part not hexadecimal") << "01-02-03-04-05-06-xy";
    QTest::newRow("empty part") << "01--03-04-05-06";
    // Only dashes separate parts, so a colon-separated address is refused.
    QTest::newRow("colons") << "01:02:03:04:05:06";
    QTest::newRow("empty") << "";
}

void MagicPacketTest::refusedAddresses()
{
    QFETCH(QString, mac);
    const auto made = magicPacket(mac);
    QVERIFY(std::holds_alternative<QString>(made));
    QVERIFY(!std::get<QString>(made).isEmpty());
}

QTEST_GUILESS_MAIN(MagicPacketTest)
#include "tst_magic_packet.moc"
