/*
 * Tests the conversion of a raw hardware reply into the dashboard's metrics map, and the fixed
 * mock map. The transform renames fields, turns every number into a real, turns bytes into GiB and
 * fills absent values with zeros or "Unknown". A reply that has any field of the wrong JSON type
 * yields no result at all. The key-order checks compare joined key lists, so they depend on Json
 * keeping keys in insertion order.
 */
#include "AdminDashboardState.h"

#include <QtTest>

namespace {
Json parse(const char* text) { return Json::parse(text); }
// Joins an object's keys with commas in iteration order, e.g. {"a":1,"b":2} gives "a,b"; an empty
// object gives "".
std::string keys(const Json& object)
{
    std::string out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out += (out.empty() ? "" : ",") + it.key();
    return out;
}
}  // namespace

class MetricsTransformTest final : public QObject {
    Q_OBJECT

private slots:
    void fullReply();
    void emptyObjectGivesZeros();
    void edgeValues_data();
    void edgeValues();
    void wrongShapesFail_data();
    void wrongShapesFail();
    void mockMap();
};

void MetricsTransformTest::fullReply()
{
    const Json reply = parse(R"({
        "timestamp": "2026-12-15T10:00:00",
        "cpu": {"usage": 23.456789012345, "temp": 51, "cores": 8},
        "ram": {"percent": 47.5, "used": 17179869184, "total": 34359738368},
        "gpu": {"temp": 44.4, "usage": 7},
        "disk": [{"name": "/dev/sda1", "percent": 67.8, "used": 728437885337.6, "total": 1073741824000, "temp": 41},
                 {"percent": 1, "used": 0, "total": 0}],
        "top_cpu_processes": [{"name": "python3", "cpu_percent": 12.5, "memory_mb": 512, "pid": 7}, "odd"]
    })");
    // The result is tested for presence before use because a wrongly shaped reply yields no value.
    const auto result = AdminDashboardState::_transformKelmoMetrics(reply);
    QVERIFY(result);
    const Json& m = *result;
    QCOMPARE(keys(m), std::string("cpu,memory,gpu,disks,top_cpu_processes"));
    // The cpu section carries each value twice, under the reply's names and under the display
    // names, both holding the same number.
    QCOMPARE(keys(m["cpu"]), std::string("usage,temp,usage_percent,temperature"));
    QCOMPARE(keys(m["memory"]), std::string("usage_percent,used_gb,total_gb"));
    QCOMPARE(keys(m["gpu"]), std::string("temperature,usage_percent"));
    QCOMPARE(keys(m["disks"][0]), std::string("name,percent,used_gb,total_gb,temp"));

    QCOMPARE(m["cpu"]["usage"].get<double>(), 23.456789012345);  // full precision
    QCOMPARE(m["cpu"]["usage_percent"].get<double>(), 23.456789012345);
    QVERIFY(m["cpu"]["temp"].is_number_float());  // integers become reals
    QCOMPARE(m["cpu"]["temperature"].get<double>(), 51.0);
    // Bytes divide by 2^30: 17179869184 / 1073741824 = 16.0.
    QCOMPARE(m["memory"]["used_gb"].get<double>(), 16.0);
    QCOMPARE(m["memory"]["total_gb"].get<double>(), 32.0);
    QCOMPARE(m["gpu"]["usage_percent"].get<double>(), 7.0);
    // The division is not rounded, so the expectation repeats the same expression rather than a
    // literal.
    QCOMPARE(m["disks"][0]["used_gb"].get<double>(), 728437885337.6 / 1073741824.0);
    // 1073741824000 / 1073741824 = 1000.0 exactly.
    QCOMPARE(m["disks"][0]["total_gb"].get<double>(), 1000.0);
    // The second disk has no name and no temp, so it gets "Unknown" and 0.0; its total of 0 is
    // still accepted.
    QCOMPARE(m["disks"][1]["name"], Json("Unknown"));
    QCOMPARE(m["disks"][1]["temp"].get<double>(), 0.0);
    // Process entries are copied as they are, including the string "odd" that is not an object.
    QCOMPARE(m["top_cpu_processes"], reply["top_cpu_processes"]);  // untouched
}

void MetricsTransformTest::emptyObjectGivesZeros()
{
    const auto result = AdminDashboardState::_transformKelmoMetrics(Json::object());
    QVERIFY(result);
    const Json expected = parse(R"({
        "cpu": {"usage": 0.0, "temp": 0.0, "usage_percent": 0.0, "temperature": 0.0},
        "memory": {"usage_percent": 0.0, "used_gb": 0.0, "total_gb": 0.0},
        "gpu": {"temperature": 0.0, "usage_percent": 0.0},
        "disks": [], "top_cpu_processes": []})");
    // Comparing dump() text checks key order and number kind together: 0.0 here must be a real,
    // not the integer 0.
    QCOMPARE(result->dump(), expected.dump());
}

void MetricsTransformTest::edgeValues_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("value");
    // A total of 0 does not stop used_gb from being computed from used alone: 1073741824 bytes
    // gives 1.0.
    QTest::newRow("1 GiB used of 0") << R"({"ram": {"used": 1073741824, "total": 0}})" << "/memory/used_gb" << 1.0;
    QTest::newRow("total 0") << R"({"ram": {"used": 1073741824, "total": 0}})" << "/memory/total_gb" << 0.0;
    QTest::newRow("integer usage") << R"({"cpu": {"usage": 12, "temp": null}})" << "/cpu/usage_percent" << 12.0;
    QTest::newRow("null temp") << R"({"cpu": {"usage": 12, "temp": null}})" << "/cpu/temperature" << 0.0;
    // A null section counts as absent, so every value in it defaults to 0.0.
    QTest::newRow("null cpu") << R"({"cpu": null})" << "/cpu/usage" << 0.0;
    // Values outside 0 to 100 or below zero are passed through unclamped.
    QTest::newRow("negative passes") << R"({"gpu": {"temp": -5.5}})" << "/gpu/temperature" << -5.5;
    QTest::newRow("over 100 passes") << R"({"ram": {"percent": 150}})" << "/memory/usage_percent" << 150.0;
    QTest::newRow("null disk number") << R"({"disk": [{"name": "a", "percent": null}]})" << "/disks/0/percent" << 0.0;
    QTest::newRow("exponent") << R"({"cpu": {"usage": 1.5e1}})" << "/cpu/usage" << 15.0;
}

void MetricsTransformTest::edgeValues()
{
    QFETCH(QString, reply);
    QFETCH(QString, path);
    QFETCH(double, value);
    const auto result = AdminDashboardState::_transformKelmoMetrics(Json::parse(reply.toStdString()));
    QVERIFY(result);
    // The path is a JSON pointer, e.g. "/disks/0/percent" reaches the first disk's percent.
    const Json& at = result->at(Json::json_pointer(path.toStdString()));
    // Every row also checks the type, so integer 12 must come out as the real 12.0.
    QVERIFY(at.is_number_float());
    QCOMPARE(at.get<double>(), value);
}

void MetricsTransformTest::wrongShapesFail_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("top-level array") << "[]";
    QTest::newRow("top-level number") << "5";
    QTest::newRow("disk as object") << R"({"disk": {"name": "a"}})";
    QTest::newRow("cpu as array") << R"({"cpu": [1, 2]})";
    QTest::newRow("ram as text") << R"({"ram": "full"})";
    // Digits inside a string are not accepted as a number; one such field rejects the whole reply.
    QTest::newRow("number as text") << R"({"cpu": {"usage": "12"}})";
    QTest::newRow("number as boolean") << R"({"gpu": {"temp": true}})";
    QTest::newRow("number as object") << R"({"ram": {"percent": {}}})";
    // Each disk entry must be an object, unlike process entries, which are copied without checks.
    QTest::newRow("disk element not object") << R"({"disk": [5]})";
    QTest::newRow("disk name a number") << R"({"disk": [{"name": 3}]})";
    QTest::newRow("disk number as text") << R"({"disk": [{"name": "a", "used": "1"}]})";
    QTest::newRow("processes as object") << R"({"top_cpu_processes": {}})";
}

void MetricsTransformTest::wrongShapesFail()
{
    QFETCH(QString, reply);
    QVERIFY(!AdminDashboardState::_transformKelmoMetrics(Json::parse(reply.toStdString())));
}

void MetricsTransformTest::mockMap()
{
    // The mock map holds only the display names (no cpu usage or temp) and no process list.
    const Json mock = AdminDashboardState::_createMockMetrics();
    const Json expected = parse(R"({
        "cpu": {"usage_percent": 35.5, "temperature": 62.0},
        "memory": {"usage_percent": 58.2, "used_gb": 18.6, "total_gb": 32.0},
        "gpu": {"temperature": 55.0, "usage_percent": 12.0},
        "disks": [
            {"name": "/dev/sda1", "percent": 67.8, "used_gb": 678.4, "total_gb": 1000.0, "temp": 42.0},
            {"name": "/dev/sdb1", "percent": 45.2, "used_gb": 452.0, "total_gb": 1000.0, "temp": 38.0}]})");
    QCOMPARE(mock.dump(), expected.dump());
    QVERIFY(!mock.contains("top_cpu_processes"));
}

QTEST_GUILESS_MAIN(MetricsTransformTest)
#include "tst_metrics_transform.moc"
