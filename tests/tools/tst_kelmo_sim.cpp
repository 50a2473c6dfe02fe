/*
 * Exercises the simulated server that the other tests talk to. Each test starts its own
 * simulation, either through startSim or directly with options, and takes its address from
 * baseUrl. It then drives the simulation with blocking HTTP calls. The tests check four things:
 * the simulated endpoints answer with the expected statuses and JSON shapes; POST actions change
 * what later GETs report; scripted replies take over for a set number of requests and are logged
 * like any other; and a reboot makes the server stop answering for a while before it comes back.
 */
#include "HttpClient.h"
#include "JsonBody.h"
#include "TestSupport.h"

#include <QtTest>

using namespace std::chrono_literals;

class KelmoSimTest final : public QObject {
    Q_OBJECT

private:
    // post picks POST over GET; every call passes sendAndWait a three-second limit, so a silent
    // server fails the check instead of hanging the test.
    HttpResult call(bool post, const QString& url) { return sendAndWait(post, url, 3s); }
    // A body that does not parse yields a default Json rather than an error, so a broken reply
    // shows up in the field checks that follow.
    Json json(const HttpResult& r) { return parseJsonBody(r).value.value_or(Json()); }

private slots:
    void servesEveryEndpoint();
    void actionsChangeState();
    void scriptedRepliesAndLog();
    void goesDownAndComesBack();
};

void KelmoSimTest::servesEveryEndpoint()
{
    auto sim = startSim();
    QVERIFY(sim);
    const QString base = baseUrl(*sim);
    QCOMPARE(call(false, base + "/health").status, 200);

    const Json metrics = json(call(false, base + "/metrics/hardware/current"));
    QVERIFY(metrics["cpu"]["usage"].is_number());
    QCOMPARE(metrics["disk"].size(), std::size_t(3));
    QVERIFY(metrics["top_cpu_processes"].size() >= 6);

    const Json history =
        json(call(false, base + "/metrics/hardware/history?from=2025-03-09T14:05:06.789&to=2025-03-10T14:05:06.789"));
    QVERIFY(history.is_array() && history.size() >= 60);
    QVERIFY(history[0]["ram"]["percent"].is_number());
    // Bounds that cannot be read as times are rejected with 422 rather than treated as an empty
    // range.
    QCOMPARE(call(false, base + "/metrics/hardware/history?from=x&to=y").status, 422);

    QCOMPARE(json(call(false, base + "/metrics/events/cpu?limit=5")).size(), std::size_t(5));
    QVERIFY(json(call(false, base + "/metrics/summary/weekly"))["high_load_count"].is_number_integer());
    QVERIFY(json(call(false, base + "/docker/containers"))["containers"].size() >= 5);
    QVERIFY(json(call(false, base + "/services/list"))["services"].size() >= 5);
    QVERIFY(json(call(false, base + "/docker/3f2a9c1b7d4e/logs"))["logs"].size() > 10);
    // An unknown container id and an unknown path both give 404, so the log route checks the id
    // and does not just match the pattern.
    QCOMPARE(call(false, base + "/docker/nope/logs").status, 404);
    QCOMPARE(call(false, base + "/no/such/path").status, 404);
}

void KelmoSimTest::actionsChangeState()
{
    auto sim = startSim();
    QVERIFY(sim);
    const QString base = baseUrl(*sim);
    QCOMPARE(call(true, base + "/services/nginx/stop").status, 200);
    QCOMPARE(call(true, base + "/docker/9d3c7b1a5e22/start").status, 200);
    // An unknown service name is a 404 even on a POST action.
    QCOMPARE(call(true, base + "/services/unknown/stop").status, 404);
    // Starts true, so a list that lacks nginx altogether also fails the check below.
    bool nginxActive = true;
    const Json services = json(call(false, base + "/services/list"));
    for (const Json& s : services["services"])
        if (s["name"] == "nginx")
            nginxActive = s["active"].get<bool>();
    QVERIFY(!nginxActive);
    // Starts empty, so a missing container fails the comparison instead of passing by default.
    std::string state;
    const Json containers = json(call(false, base + "/docker/containers"));
    for (const Json& c : containers["containers"])
        if (c["id"] == "9d3c7b1a5e22")
            state = c["state"].get<std::string>();
    QCOMPARE(state, std::string("running"));
}

void KelmoSimTest::scriptedRepliesAndLog()
{
    auto sim = startSim();
    QVERIFY(sim);
    const QString base = baseUrl(*sim);
    // The scripted reply stands in for the simulation on the next two GET /health requests only;
    // the third falls through to the normal answer.
    sim->script("GET", "/health", reply(503, "down", "text/plain"), 2);
    QCOMPARE(call(false, base + "/health").status, 503);
    const HttpResult second = call(false, base + "/health");
    QCOMPARE(second.status, 503);
    QCOMPARE(second.body, QByteArray("down"));
    QCOMPARE(second.contentType, QString("text/plain"));
    QCOMPARE(call(false, base + "/health").status, 200);  // used up: back to the simulation

    const auto log = sim->requests();
    // All three /health calls are logged, the two scripted ones included.
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(log[0].method, std::string("GET"));
    QCOMPARE(log[0].target, std::string("/health"));
    // Log entries are in arrival order, so the times never decrease.
    QVERIFY(log[0].time <= log[2].time);
    call(false, base + "/metrics/events/cpu?limit=5");
    // requestsTo matches on the path alone, while the logged target keeps the query string.
    QCOMPARE(sim->requestsTo("/metrics/events/cpu").at(0).target, std::string("/metrics/events/cpu?limit=5"));
}

void KelmoSimTest::goesDownAndComesBack()
{
    kelmosim::SimOptions options;
    // Short downtimes keep the down-and-up cycle within the polling limits below.
    options.rebootDowntime = options.shutdownDowntime = 300ms;
    kelmosim::KelmoSim sim(options, 1);
    // Port 0 lets the system pick a free port; baseUrl reads back the one actually bound.
    QVERIFY(sim.start("127.0.0.1", 0));
    const QString base = baseUrl(sim);
    QCOMPARE(call(true, base + "/system/reboot").status, 200);
    // Polls for up to 2000 ms until a health call goes unanswered, which shows the reboot really
    // took the server down.
    QTRY_VERIFY_WITH_TIMEOUT(!call(false, base + "/health").answered(), 2000);
    // Then polls for up to 3000 ms until it answers 200 again.
    QTRY_COMPARE_WITH_TIMEOUT(call(false, base + "/health").status, 200, 3000);
}

QTEST_GUILESS_MAIN(KelmoSimTest)
#include "tst_kelmo_sim.moc"
