// Loading the history and the CPU card's own data against the simulator.
#include "AdminDashboardState.h"
#include "HistoryQuery.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono;

// Drives an AdminDashboardState against the simulated server and checks which history requests go
// out and what the state keeps from each reply.
class HistoryLoadingTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    std::unique_ptr<RecordingSink> sink_;
    // Declared after sim_ and sink_, so it is destroyed before them.
    std::unique_ptr<AdminDashboardState> state_;

    // Connecting starts a history load, so this waits for that load to end as well. Tests that
    // count requests rely on it being finished.
    void connectState()
    {
        state_->_connectToKelmoPC();
        QTRY_VERIFY_WITH_TIMEOUT(state_->isConnected(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!state_->isLoadingHistory(), 3000);
    }
    // Every logged request to the history path, including the one made on connect.
    std::vector<kelmosim::LoggedRequest> historyRequests() const
    {
        return sim_->requestsTo("/metrics/hardware/history");
    }

private slots:
    void init();
    void cleanup();
    void connectLoadsTheChosenSpan();
    void replies_data();
    void replies();
    void onlyTheLatestLoadApplies();
    void sameSpanAgainDoesNothing();
    void nothingWhileDisconnected();
    void replyAfterDisposalChangesNothing();
    void sectionsLoadTheirData_data();
    void sectionsLoadTheirData();
};

void HistoryLoadingTest::init()
{
    sim_ = startSim();
    QVERIFY(sim_);
    sink_ = std::make_unique<RecordingSink>();
    Timings timings = quickTimings();
    // A one-minute metrics poll does not fire within any test's few seconds, so it adds no
    // requests or redraws.
    timings.metricsPeriod = milliseconds(60000);
    state_ = std::make_unique<AdminDashboardState>(settingsFor({baseUrl(*sim_), refusedUrl()}), timings, *sink_);
}

void HistoryLoadingTest::cleanup()
{
    // The state is reset before the simulator, the reverse of the order they were made in.
    state_.reset();
    sim_.reset();
}

void HistoryLoadingTest::connectLoadsTheChosenSpan()
{
    // A fixed clock with a non-zero microsecond part (789123). The expected query is built from
    // the same instant.
    const auto now = system_clock::time_point(seconds(1741611906) + microseconds(789123));
    state_->setClock([now] { return now; });
    connectState();
    const auto requests = historyRequests();
    // Connecting makes exactly one history request, for the 1h span.
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(requests[0].target), historyQuery("1h", now));
    QVERIFY(state_->metricsHistory().has_value());
    // 3600 / 15 gives 240 steps, and the sample at the start makes 241.
    QCOMPARE(int(state_->metricsHistory()->size()), 241);  // an hour of 15-second samples
}

void HistoryLoadingTest::replies_data()
{
    QTest::addColumn<int>("status");  // -1: no answer within the limit
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("samples");  // -1: no history
    QTest::newRow("samples") << 200 << R"([{"cpu": {"usage": 1}}, {}])" << 2;
    QTest::newRow("empty") << 200 << "[]" << 0;
    QTest::newRow("500") << 500 << "[]" << -1;
    QTest::newRow("an object around the array") << 200 << R"({"samples": []})" << -1;
    QTest::newRow("an element that is not an object") << 200 << "[{}, 3]" << -1;
    QTest::newRow("not JSON") << 200 << "[{" << -1;
    QTest::newRow("time-out") << -1 << "" << -1;
}

void HistoryLoadingTest::replies()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, samples);
    connectState();
    QVERIFY(state_->metricsHistory());  // an earlier load's samples
    // A status of -1 scripts no answer at all, so that load can end only through the client's
    // time-out.
    sim_->script("GET", "/metrics/hardware/history", status < 0 ? noAnswer() : reply(status, body.toStdString()));
    state_->_selectTimeRange(QStringLiteral("6h"));
    // The selection sets the loading flag at once, before any reply.
    QVERIFY(state_->isLoadingHistory());
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isLoadingHistory(), 3000);
    // Every failing row leaves no history at all, not the samples the earlier load had.
    QCOMPARE(state_->metricsHistory().has_value(), samples >= 0);
    if (samples >= 0)
        QCOMPARE(int(state_->metricsHistory()->size()), samples);
    QVERIFY(sink_->posted.size() <= 1);  // only the connect's own notice: loads report nothing
}

void HistoryLoadingTest::onlyTheLatestLoadApplies()
{
    connectState();
    // The 6h load answers late, after the 24h one chosen meanwhile.
    sim_->script("GET", "/metrics/hardware/history", delayedReply(400, 200, R"([{}, {}, {}, {}, {}, {}])"), 1);
    // Counts historyChanged only, the signal a chart redraw follows.
    QSignalSpy redraws(state_.get(), &AdminDashboardState::historyChanged);
    state_->_selectTimeRange(QStringLiteral("6h"));
    // The two requests are the connect's and the 6h one.
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests().size(), std::size_t(2), 2000);  // the server holds it
    sim_->script("GET", "/metrics/hardware/history", reply(200, R"([{}, {}])"), 1);
    state_->_selectTimeRange(QStringLiteral("24h"));
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isLoadingHistory(), 2000);
    // The 24h reply of two samples is applied while the 6h reply is still held back.
    QCOMPARE(int(state_->metricsHistory()->size()), 2);
    // The older reply comes and changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(historyRequests().size(), std::size_t(3), 2000);
    // The 600 ms wait outlasts the delay given to the 6h reply, so that reply arrives during it,
    // and the redraw count must not move.
    const int seen = redraws.count();
    QTest::qWait(600);
    QCOMPARE(redraws.count(), seen);
    QCOMPARE(int(state_->metricsHistory()->size()), 2);
    // The stale reply does not bring back its own span either.
    QCOMPARE(state_->selectedTimeRange(), QString("24h"));
}

void HistoryLoadingTest::sameSpanAgainDoesNothing()
{
    connectState();
    // Drops the connect's request from the log, so only requests from here on are counted.
    sim_->clearLog();
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    state_->_selectTimeRange(QStringLiteral("6h"));
    // A second 6h choice while the first is still loading starts no new request.
    state_->_selectTimeRange(QStringLiteral("6h"));
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isLoadingHistory(), 3000);
    QTest::qWait(100);
    QCOMPARE(historyRequests().size(), std::size_t(1));
    // The one request carries a from= bound, so it is a real history query.
    QCOMPARE(QString::fromStdString(historyRequests()[0].target).contains("from="), true);
    const int seen = redraws.count();
    // Choosing the span already shown, once its load is done, emits no changed signal.
    state_->_selectTimeRange(QStringLiteral("6h"));
    QCOMPARE(redraws.count(), seen);
}

void HistoryLoadingTest::nothingWhileDisconnected()
{
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    // Never connected here: a direct fetch sets no loading flag and emits nothing.
    state_->_fetchMetricsHistory();
    QVERIFY(!state_->isLoadingHistory());
    QCOMPARE(redraws.count(), 0);
    // Choosing a span while disconnected keeps the choice and loads nothing.
    state_->_selectTimeRange(QStringLiteral("7d"));
    QCOMPARE(state_->selectedTimeRange(), QString("7d"));
    QVERIFY(!state_->isLoadingHistory());
    QTest::qWait(100);
    // The simulator has seen no request of any kind.
    QVERIFY(sim_->requests().empty());
}

void HistoryLoadingTest::replyAfterDisposalChangesNothing()
{
    connectState();
    sim_->script("GET", "/metrics/hardware/history", delayedReply(200, 200, "[]"));
    state_->_selectTimeRange(QStringLiteral("7d"));
    // Disposed while the 7d request is in flight. The spy is made afterwards, so it counts only
    // changes after disposal.
    state_->dispose();
    QSignalSpy redraws(state_.get(), &AdminDashboardState::changed);
    QTest::qWait(500);
    QCOMPARE(redraws.count(), 0);
    // The loading flag is still set: the reply after disposal neither applies samples nor clears
    // the flag.
    QVERIFY(state_->isLoadingHistory());
}

void HistoryLoadingTest::sectionsLoadTheirData_data()
{
    QTest::addColumn<bool>("events");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("result");  // events: list size; summary: 1 object, 0 nothing
    QTest::newRow("events") << true << 200 << R"([{}, {}, {}])" << 3;
    QTest::newRow("events: 500") << true << 500 << "[]" << 0;
    QTest::newRow("events: object") << true << 200 << "{}" << 0;
    QTest::newRow("summary") << false << 200 << R"({"avg_cpu": 1})" << 1;
    QTest::newRow("summary: array") << false << 200 << "[]" << 0;
    QTest::newRow("summary: 404") << false << 404 << "{}" << 0;
}

void HistoryLoadingTest::sectionsLoadTheirData()
{
    QFETCH(bool, events);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, result);
    // Passed as the context of both fetches and alive until the test ends.
    QObject context;
    std::optional<int> got;
    // Runs the fetch the row names. Both callbacks write got: the event count, or 1 or 0 for
    // whether a summary came.
    const auto load = [&] {
        if (events)
            state_->_fetchCpuEvents(&context, [&](JsonList list) { got = int(list.size()); });
        else
            state_->_fetchWeeklySummary(&context, [&](std::optional<Json> summary) { got = summary ? 1 : 0; });
    };
    // While disconnected: an empty outcome at once, nothing sent.
    load();
    // QTRY_VERIFY, so the empty outcome may come later through the event loop and not only inside
    // the call.
    QTRY_VERIFY(got.has_value());
    QCOMPARE(*got, 0);
    QVERIFY(sim_->requests().empty());

    connectState();
    sim_->script("GET", events ? "/metrics/events/cpu" : "/metrics/summary/weekly", reply(status, body.toStdString()));
    // Cleared so the wait below sees only the connected load's answer.
    got.reset();
    load();
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 3000);
    // A failing status and a wrong top-level shape both come back as 0: an empty list, or no
    // summary.
    QCOMPARE(*got, result);
    // The last events request asks for at most five events.
    if (events)
        QCOMPARE(sim_->requestsTo("/metrics/events/cpu").back().target, std::string("/metrics/events/cpu?limit=5"));
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(HistoryLoadingTest)
#include "tst_history_loading.moc"
