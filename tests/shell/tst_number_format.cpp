/*
 * Tests formatFixed, which writes a double with a fixed number of decimals and rounds an exact
 * half away from zero. Rounding is decided on the stored binary value, with no digit grouping and
 * no exponent form. Also tests ownTextForm, which gives a JSON value's own text: integers stay
 * integers, reals keep a decimal point, and strings lose their quotes.
 */
#include "NumberFormat.h"

#include <QtTest>

#include <cmath>

class NumberFormatTest final : public QObject {
    Q_OBJECT

private slots:
    void fixed_data();
    void fixed();
    void ownText_data();
    void ownText();
};

void NumberFormatTest::fixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // 58.25 is exactly representable in binary, so this is a true half and rounds up to 58.3.
    QTest::newRow("exact half up") << 58.25 << 1 << "58.3";
    QTest::newRow("below half") << 58.24 << 1 << "58.2";
    QTest::newRow("87.25") << 87.25 << 1 << "87.3";
    QTest::newRow("no decimals rounds") << 64.6 << 0 << "65";
    QTest::newRow("no decimals, whole") << 55.0 << 0 << "55";
    QTest::newRow("whole with one decimal") << 62.0 << 1 << "62.0";
    QTest::newRow("exact half, 0 decimals") << 2.5 << 0 << "3";
    // 0.125 is exact as well, so it rounds away from zero to 0.13 rather than to the even 0.12.
    QTest::newRow("exact half, 2 decimals") << 0.125 << 2 << "0.13";
    QTest::newRow("negative half away from zero") << -58.25 << 1 << "-58.3";
    QTest::newRow("negative -2.5") << -2.5 << 0 << "-3";
    // 1.005 and 0.95 are stored just below the half; 0.05 just above.
    QTest::newRow("binary just below half") << 1.005 << 2 << "1.00";
    QTest::newRow("0.95 is below half") << 0.95 << 1 << "0.9";
    QTest::newRow("0.05 is above half") << 0.05 << 1 << "0.1";
    // One step above or below 58.25 decides the direction, so the rounding reads the stored value
    // exactly.
    QTest::newRow("next double above 58.25") << std::nextafter(58.25, 100.0) << 1 << "58.3";
    QTest::newRow("next double below 58.25") << std::nextafter(58.25, 0.0) << 1 << "58.2";
    QTest::newRow("large, no grouping") << 1234567.891 << 1 << "1234567.9";
    // Large values are written out in full digits, never in exponent form.
    QTest::newRow("very large") << 1e21 << 1 << "1000000000000000000000.0";
    QTest::newRow("zero") << 0.0 << 1 << "0.0";
    QTest::newRow("disk used") << 678.4 << 1 << "678.4";
    QTest::newRow("temperature 104") << 104.0 << 0 << "104";
}

void NumberFormatTest::fixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(formatFixed(value, decimals), text);
}

void NumberFormatTest::ownText_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << "512" << "512";
    QTest::newRow("real with .0") << "512.0" << "512.0";
    QTest::newRow("real with fraction") << "1536.75" << "1536.75";
    QTest::newRow("shortest form") << "0.1" << "0.1";
    // A real given in exponent form comes out in plain decimal with a trailing ".0".
    QTest::newRow("exponent") << "1.5e3" << "1500.0";
    QTest::newRow("negative integer") << "-3" << "-3";
    // 2^53 + 1 cannot be held by a double, so the integer must be kept as an integer to print
    // exactly.
    QTest::newRow("large integer") << "9007199254740993" << "9007199254740993";
    QTest::newRow("text unchanged") << "\"1.5 GB\"" << "1.5 GB";
}

void NumberFormatTest::ownText()
{
    QFETCH(QString, json);
    QFETCH(QString, text);
    QCOMPARE(ownTextForm(Json::parse(json.toStdString())), text);
}

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "tst_number_format.moc"
