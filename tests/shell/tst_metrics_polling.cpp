/*
 * Exercises AdminDashboardState's metrics polling with no window. Each test gives a state object a
 * fresh simulator, connects it, and watches metrics(), isMockData() and isLoadingMetrics() as each
 * tick fetches /metrics/hardware/current. Good replies are stored normalised, and every kind of
 * failure is replaced by the built-in mock metrics without reporting an error to the sink. Ticks
 * start requests regardless of slow replies, a reply that lands after a disconnect is still
 * applied, and one that lands after disposal is ignored.
 */
#include "AdminDashboardState.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono;

class MetricsPollingTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    // state_ is handed *sink_, and members are destroyed in reverse order, so state_ is always
    // gone before the sink.
    std::unique_ptr<RecordingSink> sink_;
    std::unique_ptr<AdminDashboardState> state_;

    void connectState()
    {
        // Starts a connection through the state object's own entry point, then waits until it
        // reports connected.
        state_->_connectToKelmoPC();
        QTRY_VERIFY_WITH_TIMEOUT(state_->isConnected(), 3000);
    }

private slots:
    void init();
    void cleanup();
    void goodReplyIsNormalised();
    void failuresShowMockData_data();
    void failuresShowMockData();
    void goodReplyAfterFailureClearsTheFlag();
    void loadingFlagCoversEachRequest();
    void ticksDoNotWaitForSlowReplies();
    void outcomeAfterLostLinkIsStillApplied();
    void outcomeAfterDisposalChangesNothing();
    void noRequestWhileDisconnected();
};

void MetricsPollingTest::init()
{
    sim_ = startSim();
    QVERIFY(sim_);
    sink_ = std::make_unique<RecordingSink>();
    state_ = std::make_unique<AdminDashboardState>(settingsFor({baseUrl(*sim_), refusedUrl()}), quickTimings(), *sink_);
}

void MetricsPollingTest::cleanup()
{
    state_.reset();
    sim_.reset();
}

void MetricsPollingTest::goodReplyIsNormalised()
{
    sim_->script("GET", "/metrics/hardware/current",
                 reply(200, R"({"cpu": {"usage": 42.5, "temp": 61}, "disk": [{"name": "/dev/sda1", "percent": 10}]})"));
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 3000);
    QVERIFY(!state_->isMockData());
    // Normalising renames the raw cpu "usage" to "usage_percent" and the "disk" list to "disks".
    QCOMPARE((*state_->metrics())["cpu"]["usage_percent"].get<double>(), 42.5);
    QCOMPARE((*state_->metrics())["disks"][0]["name"], Json("/dev/sda1"));
}

void MetricsPollingTest::failuresShowMockData_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("noAnswer");
    QTest::newRow("404") << 404 << R"({"detail":"Not Found"})" << false;
    QTest::newRow("500") << 500 << "{}" << false;
    QTest::newRow("not JSON") << 200 << "<html>oops</html>" << false;
    // This row and the three after it answer 200 with JSON of the wrong shape, which must fail
    // like an error status does.
    QTest::newRow("top-level array") << 200 << "[1, 2]" << false;
    QTest::newRow("disk as object") << 200 << R"({"disk": {"name": "a"}})" << false;
    QTest::newRow("cpu as array") << 200 << R"({"cpu": []})" << false;
    QTest::newRow("number as text") << 200 << R"({"ram": {"percent": "50"}})" << false;
    // About 200 KB: walking it recursively would overflow the stack.
    QTest::newRow("nested 100,000 levels deep")
        << 200 << QString(R"({"top_cpu_processes": )") + QString(100000, '[') + QString(100000, ']') + "}" << false;
    QTest::newRow("time-out") << 200 << "{}" << true;
    // -2 is not a status but selects hugeReply in place of a scripted body.
    QTest::newRow("64 MiB") << -2 << "" << false;
}

void MetricsPollingTest::failuresShowMockData()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, noAnswer);
    kelmosim::ScriptedReply r = status == -2 ? hugeReply() : reply(status, body.toStdString());
    // noAnswer makes the server never reply, so the request ends by time-out.
    r.noAnswer = noAnswer;
    sim_->script("GET", "/metrics/hardware/current", r);
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 3000);
    QVERIFY(state_->isMockData());
    // Comparing dumps checks that the shown data is exactly the mock set.
    QCOMPARE(state_->metrics()->dump(), AdminDashboardState::_createMockMetrics().dump());
    // After a failure the loading flag is cleared, except in the time-out row, where it is allowed
    // to stay set.
    QVERIFY(!state_->isLoadingMetrics() || noAnswer);
    // On every tick, and silently.
    QTRY_VERIFY_WITH_TIMEOUT(sim_->requestsTo("/metrics/hardware/current").size() >= 3, 3000);
    QVERIFY(state_->isMockData());
    // Failures are silent: no errors reach the sink.
    QCOMPARE(sink_->errors(), QStringList{});
}

void MetricsPollingTest::goodReplyAfterFailureClearsTheFlag()
{
    // The test relies on the 404 being used only for the first request, so the next tick gets the
    // simulator's normal answer.
    sim_->script("GET", "/metrics/hardware/current", reply(404, "{}"), 1);
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->isMockData(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isMockData(), 3000);
    QVERIFY((*state_->metrics()).contains("top_cpu_processes"));
}

void MetricsPollingTest::loadingFlagCoversEachRequest()
{
    // A 150 ms delay leaves a window in which loading is visible before any metrics exist.
    sim_->script("GET", "/metrics/hardware/current", delayedReply(150, 200, "{}"));
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->isLoadingMetrics(), 1000);
    QVERIFY(!state_->metrics());
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 2000);
    QVERIFY(!state_->isLoadingMetrics());
    // The next tick sets it again.
    QTRY_VERIFY_WITH_TIMEOUT(state_->isLoadingMetrics(), 2000);
    // Earlier metrics stay in place while the next request loads.
    QVERIFY(state_->metrics().has_value());
}

void MetricsPollingTest::ticksDoNotWaitForSlowReplies()
{
    // A reply that takes four periods: the next requests still start on their
    // ticks, one period apart, instead of waiting for it.
    Timings timings = quickTimings();
    // The time limit is raised so the four-period reply is not cut off as a time-out.
    timings.metricsTimeout = milliseconds(5000);
    state_ = std::make_unique<AdminDashboardState>(settingsFor({baseUrl(*sim_), refusedUrl()}), timings, *sink_);
    sim_->script("GET", "/metrics/hardware/current", delayedReply(4 * int(timings.metricsPeriod.count()), 200, "{}"));
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(sim_->requestsTo("/metrics/hardware/current").size() >= 4, 5000);
    const auto polls = sim_->requestsTo("/metrics/hardware/current");
    for (std::size_t i = 2; i < polls.size(); ++i) {
        const auto gap = duration_cast<milliseconds>(polls[i].time - polls[i - 1].time).count();
        // Each gap, from the third request on, must be at least one period (less 40 ms of slack)
        // and under three; a tick that waited for the slow reply would leave a gap of about four.
        QVERIFY2(gap >= timings.metricsPeriod.count() - 40 && gap < 3 * timings.metricsPeriod.count(),
                 qPrintable(QString::number(gap)));
    }
}

void MetricsPollingTest::outcomeAfterLostLinkIsStillApplied()
{
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 3000);
    sim_->script("GET", "/metrics/hardware/current", delayedReply(200, 200, R"({"cpu": {"usage": 77}})"));
    QTRY_VERIFY_WITH_TIMEOUT(state_->isLoadingMetrics(), 2000);
    state_->_disconnect();
    // Disconnecting clears the metrics at once.
    QVERIFY(!state_->metrics());
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 2000);
    // The reply that was already in flight still lands after the disconnect and sets the metrics.
    QCOMPARE((*state_->metrics())["cpu"]["usage"].get<double>(), 77.0);
    QVERIFY(!state_->isLoadingMetrics());
}

void MetricsPollingTest::outcomeAfterDisposalChangesNothing()
{
    connectState();
    QTRY_VERIFY_WITH_TIMEOUT(state_->metrics().has_value(), 3000);
    sim_->script("GET", "/metrics/hardware/current", delayedReply(200, 404));
    QTRY_VERIFY_WITH_TIMEOUT(state_->isLoadingMetrics(), 2000);
    // Disposing while a 404 is in flight: the reply must then change nothing.
    state_->dispose();
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    QTest::qWait(500);
    QCOMPARE(redraws.count(), 0);
    QVERIFY(!state_->isMockData());
    // No change signal, no switch to mock data, and the loading flag stays as it was when disposal
    // happened.
    QVERIFY(state_->isLoadingMetrics());
}

void MetricsPollingTest::noRequestWhileDisconnected()
{
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    // Fetching while disconnected sends no request and emits no change.
    state_->_fetchMetrics();
    QTest::qWait(200);
    QCOMPARE(redraws.count(), 0);
    QVERIFY(sim_->requests().empty());
}

QTEST_GUILESS_MAIN(MetricsPollingTest)
#include "tst_metrics_polling.moc"
