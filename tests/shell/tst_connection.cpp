/*
 * Tests AdminDashboardState without widgets, through its underscore-prefixed actions, against
 * simulators given as the two candidate base URLs. Connecting probes /health on the candidates in
 * turn, keeps the first that answers, posts one notification to the RecordingSink and starts the
 * health and metrics timers. The tests check which candidate wins, what counts as no answer, what
 * a lost link and a disconnect clear, the single reconnect attempt, and timer replacement. Each
 * test builds its own state, sink and simulators and waits with QTRY, since outcomes arrive on the
 * event loop.
 */
#include "AdminDashboardState.h"
#include "StateTestSeam.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Four lines, counted by the split in neitherAnswers; posted when no candidate answers.
const QString kConnectFailed =
    "Failed to connect to Kelmo PC. Please ensure:\n- Kelmo PC is running\n- Network is accessible\n"
    "- Firewall allows connections";
// Posted when a health probe fails with a status; a probe that times out drops the link without
// it.
const QString kLost = "Lost connection to Kelmo PC. Attempting reconnect...";

// Counts the requests the simulator logged to /health.
std::size_t healthProbes(const kelmosim::KelmoSim& sim) { return sim.requestsTo("/health").size(); }
}  // namespace

class ConnectionTest final : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void firstCandidateAnswers();
    void secondCandidateAnswersWhenFirstDoesNot_data();
    void secondCandidateAnswersWhenFirstDoesNot();
    void neitherAnswers_data();
    void neitherAnswers();
    void lostLink_data();
    void lostLink();
    void reconnectRestoresTheLink();
    void disconnectClearsSomeFieldsAndKeepsOthers();
    void disposalDuringPendingConnect();
    void reconnectReplacesTimersInsteadOfDoubling();
    void startUpChecksForUpdatesAndSendsNothingToTheServer();
    void closingBeforeTheStartUpDelayChecksNothing();
};

void ConnectionTest::initialState()
{
    RecordingSink sink;
    // Ports 1 and 2 on the loopback address; nothing is contacted, only the starting state is
    // read.
    AdminDashboardState state(settingsFor({"http://127.0.0.1:1", "http://127.0.0.1:2"}), quickTimings(), sink);
    QCOMPARE(state.isConnected(), false);
    QCOMPARE(state.isConnecting(), false);
    // Before any connect, the base URL is the first candidate's.
    QCOMPARE(state.apiBaseUrl(), QString("http://127.0.0.1:1"));
    QVERIFY(!state.healthCheckTimer() && !state.metricsTimer() && !state.updateCheckTimer());
    QCOMPARE(state.appVersion(), QString("1.0.0"));
    QVERIFY(!state.latestVersion() && !state.metrics() && !state.services() && !state.containers());
    QVERIFY(!state.metricsHistory() && !state.serviceActionInProgress() && !state.containerActionInProgress());
    QVERIFY(!state.isCheckingUpdates() && !state.isLoadingMetrics() && !state.showCharts() && !state.isMockData());
    QVERIFY(!state.isLoadingServices() && !state.isLoadingContainers() && !state.isLoadingHistory());
    QCOMPARE(state.selectedTimeRange(), QString("1h"));
    // The built-in settings also hold exactly two candidates.
    QCOMPARE(Settings::compiledIn().candidateBaseUrls.size(), 2);
}

void ConnectionTest::firstCandidateAnswers()
{
    auto first = startSim();
    auto second = startSim();
    QVERIFY(first && second);
    RecordingSink sink;
    AdminDashboardState state(settingsFor({baseUrl(*first), baseUrl(*second)}), quickTimings(), sink);
    // Created before connecting, so the redraw from the connect call itself is counted.
    QSignalSpy redraws(&state, &AdminDashboardState::changed);

    state._connectToKelmoPC();
    QVERIFY(state.isConnecting());
    QVERIFY(!state.isConnected());
    // Connecting redraws exactly once, straight away, before any answer.
    QCOMPARE(redraws.count(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    QVERIFY(!state.isConnecting());
    QCOMPARE(state.apiBaseUrl(), baseUrl(*first));
    QCOMPARE(sink.successes().value(0), "Connected to Kelmo PC at " + baseUrl(*first));
    QVERIFY(state.healthCheckTimer() && state.healthCheckTimer()->isActive());
    QVERIFY(state.metricsTimer() && state.metricsTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!first->requestsTo("/metrics/hardware/current").empty(), 3000);
    // The second simulator saw no request at all: probing stops at the first candidate that
    // answers.
    QVERIFY(second->requests().empty());
}

void ConnectionTest::secondCandidateAnswersWhenFirstDoesNot_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("500") << "500";
    // 204 and 404 fail like 500, so an empty or not-found answer does not count.
    QTest::newRow("204 counts as no answer") << "204";
    QTest::newRow("404 counts as no answer") << "404";
    QTest::newRow("time-out") << "timeout";
    QTest::newRow("refused") << "refused";
}

void ConnectionTest::secondCandidateAnswersWhenFirstDoesNot()
{
    QFETCH(QString, failure);
    auto first = startSim();
    auto second = startSim();
    QVERIFY(first && second);
    // For the time-out row the first candidate never answers; for the refused row its URL is
    // swapped for one that refuses; other rows reply with that status code.
    if (failure == "timeout")
        first->script("GET", "/health", noAnswer());
    else if (failure != "refused")
        first->script("GET", "/health", reply(failure.toInt(), ""));
    const QString firstUrl = failure == "refused" ? refusedUrl() : baseUrl(*first);
    const Timings timings = quickTimings();
    RecordingSink sink;
    AdminDashboardState state(settingsFor({firstUrl, baseUrl(*second)}), timings, sink);

    QElapsedTimer clock;
    clock.start();
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 4000);
    if (failure == "timeout")
        QVERIFY(clock.elapsed() >= timings.connectProbeTimeout.count() - 20);
    QCOMPARE(state.apiBaseUrl(), baseUrl(*second));
    // One notification only: a failed candidate before the winner posts nothing.
    QCOMPARE(sink.posted.size(), 1);
    QCOMPARE(sink.successes().value(0), "Connected to Kelmo PC at " + baseUrl(*second));
    // Every later request goes to the second candidate.
    QTRY_VERIFY_WITH_TIMEOUT(!second->requestsTo("/metrics/hardware/current").empty(), 3000);
    QVERIFY(first->requestsTo("/metrics/hardware/current").empty());
}

void ConnectionTest::neitherAnswers_data()
{
    QTest::addColumn<bool>("firstTimesOut");
    QTest::newRow("both refused") << false;
    QTest::newRow("time-out, then 503") << true;
}

void ConnectionTest::neitherAnswers()
{
    QFETCH(bool, firstTimesOut);
    auto first = startSim();
    auto second = startSim();
    QVERIFY(first && second);
    RecordingSink sink;
    AdminDashboardState state(settingsFor({baseUrl(*first), baseUrl(*second)}), quickTimings(), sink);
    // Connect once on the second candidate, so "unchanged" is visible.
    first->script("GET", "/health", reply(500, ""), 1);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    QCOMPARE(state.apiBaseUrl(), baseUrl(*second));
    state._disconnect();
    // Drops the connect and disconnect notifications, so only the failed attempt's are counted.
    sink.posted.clear();

    if (firstTimesOut) {
        first->script("GET", "/health", noAnswer());
        second->script("GET", "/health", reply(503, ""));
    } else {
        // Stopped simulators refuse both probes.
        first->stop();
        second->stop();
    }
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(!state.isConnecting(), 4000);
    QVERIFY(!state.isConnected());
    // After the failure the base URL is still the second candidate's.
    QCOMPARE(state.apiBaseUrl(), baseUrl(*second));
    // A failure on both candidates posts exactly one error.
    QCOMPARE(sink.posted.size(), 1);
    QCOMPARE(sink.errors().value(0), kConnectFailed);
    QCOMPARE(kConnectFailed.split('\n').size(), 4);
}

void ConnectionTest::lostLink_data()
{
    QTest::addColumn<bool>("byStatus");
    QTest::newRow("503: reported") << true;
    QTest::newRow("time-out: silent") << false;
}

void ConnectionTest::lostLink()
{
    QFETCH(bool, byStatus);
    auto server = startSim();
    auto other = startSim();  // the second candidate; only connect attempts reach it
    QVERIFY(server && other);
    // The second candidate answers 503, so the reconnect attempt after the loss fails on both.
    other->script("GET", "/health", reply(503, ""));
    const Timings timings = quickTimings();
    RecordingSink sink;
    AdminDashboardState state(settingsFor({baseUrl(*server), baseUrl(*other)}), timings, sink);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    // Waits for the first metrics too, so their clearing on loss can be checked.
    QTRY_VERIFY_WITH_TIMEOUT(state.metrics().has_value(), 3000);
    sink.posted.clear();

    // Only the health probes change: the byStatus row answers 503, the other row never answers.
    server->script("GET", "/health", byStatus ? reply(503, "") : noAnswer());
    QTRY_VERIFY_WITH_TIMEOUT(!state.isConnected(), 4000);
    QVERIFY(!state.metrics());
    QVERIFY(!state.metricsTimer());
    QVERIFY(state.healthCheckTimer());  // probes go on without effect
    if (byStatus)
        QCOMPARE(sink.errors(), QStringList{kLost});
    else
        QVERIFY(sink.posted.isEmpty());

    // One reconnect attempt after the delay; it fails on both candidates.
    QTRY_COMPARE_WITH_TIMEOUT(other->requestsTo("/health").size(), std::size_t(1), 4000);
    QTRY_VERIFY_WITH_TIMEOUT(sink.errors().contains(kConnectFailed), 4000);
    QVERIFY(!state.isConnected());

    // No further attempts, while health probes keep going out without effect.
    const std::size_t probesBefore = healthProbes(*server);
    // Three health periods should bring at least two more probes, yet no second reconnect and only
    // one connect-failed error.
    QTest::qWait(3 * timings.healthCheckPeriod.count());
    QCOMPARE(other->requestsTo("/health").size(), std::size_t(1));
    QVERIFY(healthProbes(*server) >= probesBefore + 2);
    QVERIFY(!state.isConnected());
    QCOMPARE(sink.errors().count(kConnectFailed), 1);
}

void ConnectionTest::reconnectRestoresTheLink()
{
    auto server = startSim();
    QVERIFY(server);
    RecordingSink sink;
    AdminDashboardState state(settingsFor({baseUrl(*server), refusedUrl()}), quickTimings(), sink);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    // One failing probe drops the link; the reconnect then finds the same server answering again.
    server->script("GET", "/health", reply(500, ""), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!state.isConnected(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    // The full message order: connected, lost, connected again.
    QCOMPARE(sink.messages(), (QStringList{"Connected to Kelmo PC at " + baseUrl(*server), kLost,
                                           "Connected to Kelmo PC at " + baseUrl(*server)}));
    QVERIFY(state.metricsTimer());
}

void ConnectionTest::disconnectClearsSomeFieldsAndKeepsOthers()
{
    auto server = startSim();
    QVERIFY(server);
    RecordingSink sink;
    AdminDashboardState state(settingsFor({refusedUrl(), baseUrl(*server)}), quickTimings(), sink);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected() && state.metrics(), 3000);
    // Fills the fields that disconnect must either clear or keep.
    StateTestSeam::apply(state, {.showCharts = true,
                                 .services = JsonList{Json{{"name", "nginx"}}},
                                 .containers = JsonList{Json{{"id", "abc"}}},
                                 .history = JsonList{Json::object()},
                                 .timeRange = "6h"});
    QSignalSpy redraws(&state, &AdminDashboardState::changed);

    state._disconnect();
    // One redraw for the whole disconnect.
    QCOMPARE(redraws.count(), 1);
    QVERIFY(!state.isConnected());
    QVERIFY(!state.metrics());
    QVERIFY(!state.services());
    QVERIFY(!state.healthCheckTimer() && !state.metricsTimer());
    // Containers and history survive the disconnect, as do the base URL, expansion and span.
    QCOMPARE(state.containers()->size(), std::size_t(1));
    QCOMPARE(state.metricsHistory()->size(), std::size_t(1));
    QCOMPARE(state.apiBaseUrl(), baseUrl(*server));
    QVERIFY(!state.isConnecting());
    QVERIFY(state.showCharts());
    QCOMPARE(state.selectedTimeRange(), QString("6h"));
    QCOMPARE(sink.posted.last(), (Notification{Notification::Kind::Success, "Disconnected from Kelmo PC"}));

    // Nothing polls any more.
    server->clearLog();
    // A second with no timers left, in which the server sees nothing.
    QTest::qWait(1000);
    QVERIFY(server->requests().empty());
}

void ConnectionTest::disposalDuringPendingConnect()
{
    auto server = startSim();
    QVERIFY(server);
    // The health reply is held 200 ms, so dispose runs while the connect is in flight.
    server->script("GET", "/health", delayedReply(200));
    RecordingSink sink;
    AdminDashboardState state(settingsFor({baseUrl(*server), refusedUrl()}), quickTimings(), sink);
    state._connectToKelmoPC();
    // Created after the connect call, so only changes caused by the late reply would count.
    QSignalSpy redraws(&state, &AdminDashboardState::changed);
    state.dispose();
    // The probe still reaches the server.
    QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/health").size(), std::size_t(1), 2000);
    // Time for the held reply to come back; it must neither redraw, notify nor connect.
    QTest::qWait(600);
    QCOMPARE(redraws.count(), 0);
    QVERIFY(sink.posted.isEmpty());
    QVERIFY(!state.isConnected());
    QVERIFY(!state.healthCheckTimer() && !state.metricsTimer());
}

void ConnectionTest::reconnectReplacesTimersInsteadOfDoubling()
{
    auto server = startSim();
    QVERIFY(server);
    RecordingSink sink;
    const Timings timings = quickTimings();
    AdminDashboardState state(settingsFor({baseUrl(*server), refusedUrl()}), timings, sink);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 3000);
    // A second connect while the first link's timers still run.
    state._connectToKelmoPC();
    QTRY_COMPARE_WITH_TIMEOUT(sink.successes().size(), 2, 3000);
    // Counts active timers by interval, so the health and metrics timers are told apart by their
    // periods.
    const auto activeTimers = [&](std::chrono::milliseconds period) {
        int n = 0;
        for (QTimer* t : state.findChildren<QTimer*>())
            if (t->isActive() && t->intervalAsDuration() == period)
                ++n;
        return n;
    };
    // One of each: the second connect replaced the first link's timers.
    QTRY_COMPARE_WITH_TIMEOUT(activeTimers(timings.healthCheckPeriod), 1, 1000);
    QCOMPARE(activeTimers(timings.metricsPeriod), 1);
}

void ConnectionTest::startUpChecksForUpdatesAndSendsNothingToTheServer()
{
    auto server = startSim();
    QVERIFY(server);
    RecordingSink sink;
    Timings timings = quickTimings();
    // A short delay and period, so three checks fit in about a second.
    timings.startupUpdateDelay = std::chrono::milliseconds(200);
    timings.updateCheckPeriod = std::chrono::milliseconds(500);
    AdminDashboardState state(settingsFor({baseUrl(*server), baseUrl(*server)}), timings, sink);
    QSignalSpy checks(&state, &AdminDashboardState::updateCheckStarted);
    QElapsedTimer clock;
    clock.start();
    state.start();
    // start() creates the update timer at once, with the period as its interval; the first check
    // comes from the separate start-up delay.
    QVERIFY(state.updateCheckTimer() && state.updateCheckTimer()->isActive());
    QCOMPARE(state.updateCheckTimer()->intervalAsDuration(), timings.updateCheckPeriod);

    // Timers never fire early; how late they fire depends on the machine's load.
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 1, 5000);  // the start-up delay (200 ms)
    const qint64 first = clock.elapsed();
    // Each expected time allows 5 ms of slack.
    QVERIFY2(first >= 195, qPrintable(QString::number(first)));
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 2, 5000);  // the periodic one, 500 ms after start
    QVERIFY2(clock.elapsed() >= 495, qPrintable(QString::number(clock.elapsed())));
    // It is the period's tick, not a second start-up delay: one more follows a period later.
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 3, 5000);
    QVERIFY2(clock.elapsed() >= 995, qPrintable(QString::number(clock.elapsed())));
    // Update checks send nothing to the dashboard's server, and start() does not connect.
    QVERIFY(server->requests().empty());
    QVERIFY(!state.isConnected() && !state.isConnecting());

    state.dispose();
    // dispose removes the update timer.
    QVERIFY(!state.updateCheckTimer());
}

void ConnectionTest::closingBeforeTheStartUpDelayChecksNothing()
{
    RecordingSink sink;
    Timings timings = quickTimings();
    timings.startupUpdateDelay = std::chrono::milliseconds(200);
    // A long period, so only the start-up delay could fire during the wait.
    timings.updateCheckPeriod = std::chrono::milliseconds(60000);
    AdminDashboardState state(settingsFor({refusedUrl(), refusedUrl()}), timings, sink);
    QSignalSpy checks(&state, &AdminDashboardState::updateCheckStarted);
    state.start();
    // Disposed right after start, well before the 200 ms delay.
    state.dispose();
    // Waits twice the delay.
    QTest::qWait(2 * timings.startupUpdateDelay.count());
    QCOMPARE(checks.count(), 0);
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
