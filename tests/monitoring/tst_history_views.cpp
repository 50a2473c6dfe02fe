// The history sections, their charts and the CPU card's events and summary,
// as the user sees them, against the simulator.
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "CpuLoadSections.h"
#include "CpuMonitorCard.h"
#include "HistoryChartView.h"
#include "HistorySection.h"
#include "ProgramLibrary.h"
#include "SegmentedControl.h"
#include "StateTestSeam.h"
#include "SystemMonitorCard.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// n samples; CPU usage and temperature from the given functions of position.
std::string samples(int n, double (*usage)(int), double (*temp)(int))
{
    // Each sample also carries RAM at 40 to 44 percent and GPU temperature at 50 to 52, cycling by
    // position, so the RAM and GPU charts get data too.
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"cpu", {{"usage", usage(i)}, {"temp", temp(i)}}},
                        {"ram", {{"percent", 40 + i % 5}}},
                        {"gpu", {{"temp", 50 + i % 3}}}});
    return list.dump();
}

}  // namespace

class HistoryViewsTest final : public QObject {
    Q_OBJECT

private:
    // Fresh for each test: init starts it and cleanup stops it, so scripted replies and the
    // request log never carry over between tests.
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    std::unique_ptr<AdminDashboard> dashboard_;
    AdminDashboardState& state() { return dashboard_->state(); }
    // Looked up on every call rather than kept, so each check sees whichever card the dashboard
    // holds at that moment.
    SystemMonitorCard* monitor() { return dashboard_->findChild<SystemMonitorCard*>(); }
    HistorySection* cpuHistory() { return monitor()->cpuCard()->history(); }
    HistorySection* ramGpuHistory() { return monitor()->ramGpuHistory(); }

    // Brings each test to the same start: connected with first metrics in, then the monitor
    // expanded and its first history load finished. The toggle comes only after metrics have
    // arrived, and the second wait needs both the CPU card to exist and loading to be over before
    // the sections are used.
    void connectExpanded()
    {
        state()._connectToKelmoPC();
        QTRY_VERIFY_WITH_TIMEOUT(state().isConnected() && state().metrics(), 3000);
        state()._toggleSystemMonitor();
        QTRY_VERIFY_WITH_TIMEOUT(monitor()->cpuCard() && !state().isLoadingHistory(), 3000);
    }

private slots:
    void initTestCase()
    {
        TalvoroAdminApp::setUp(*qApp);
        setProgramLibraryDirectory(TALVORO_CHARTS_DIR);
    }
    void init();
    void cleanup();

    void selectorsStayInStep();
    void segmentsAreRealControls();
    void emptyHistoryShowsTheText();
    void cpuChartLabels();
    void simpleChartsDrawTheirSeries();
    void redrawsDoNotFeedTheCharts();
    void eventsAndSummary();
    void requestsFollowThePageRedraws();
    void failedRequestReplacesWhatWasShown();
    void collapsingForgetsTheOutcomes();
};

void HistoryViewsTest::init()
{
    sim_ = startSim();
    QVERIFY(sim_);
    Timings timings = quickTimings();
    timings.metricsPeriod = std::chrono::milliseconds(60000);  // redraws only when a test makes them
    // No test here waits out a history load, and a long history can take a
    // while to build and decode on a busy machine.
    timings.historyTimeout = std::chrono::milliseconds(3000);
    // The second candidate is a refused address, so only the simulator can answer the connect.
    dashboard_ = std::make_unique<AdminDashboard>(settingsFor({baseUrl(*sim_), refusedUrl()}), timings);
    dashboard_->resize(1100, 900);
    dashboard_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dashboard_.get()));
}

void HistoryViewsTest::cleanup()
{
    // The dashboard is destroyed before the simulator it talks to.
    dashboard_.reset();
    sim_.reset();
}

void HistoryViewsTest::selectorsStayInStep()
{
    connectExpanded();
    // Both sections start on the 1h span.
    QCOMPARE(cpuHistory()->selector()->selected(), QString("1h"));
    QCOMPARE(ramGpuHistory()->selector()->selected(), QString("1h"));
    sim_->clearLog();
    // One reply, held 300 ms, keeps the load running long enough to check the spinners and click
    // again. The log is cleared first, so only this load's requests are counted.
    sim_->script("GET", "/metrics/hardware/history", delayedReply(300, 200, "[{}, {}]"), 1);
    QTest::mouseClick(cpuHistory()->selector()->segment("24h"), Qt::LeftButton);
    // Both selectors move, and both sections show the spinner while it loads.
    QCOMPARE(ramGpuHistory()->selector()->selected(), QString("24h"));
    QCOMPARE(cpuHistory()->selector()->selected(), QString("24h"));
    QVERIFY(cpuHistory()->showsSpinner() && ramGpuHistory()->showsSpinner());
    QVERIFY(ramGpuHistory()->selector()->segment("24h")->isChecked());
    QVERIFY(!ramGpuHistory()->selector()->segment("1h")->isChecked());
    // Still enabled during the load; the chosen span again sends nothing.
    QVERIFY(ramGpuHistory()->selector()->segment("24h")->isEnabled());
    QTest::mouseClick(ramGpuHistory()->selector()->segment("24h"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingHistory(), 3000);
    // Exactly one history request for the two clicks: the second click on the span already chosen
    // sent nothing.
    QCOMPARE(sim_->requestsTo("/metrics/hardware/history").size(), std::size_t(1));
    QVERIFY(!cpuHistory()->showsSpinner());
    QVERIFY(cpuHistory()->selector()->segment("24h")->isChecked());
}

void HistoryViewsTest::segmentsAreRealControls()
{
    connectExpanded();
    QPushButton* week = ramGpuHistory()->selector()->segment("7d");
    // Each segment is a real push button: reachable by Tab, named for assistive tools with a name
    // ending in its span, and pressed by the space key, which selects the span in the state.
    QVERIFY(week->focusPolicy() & Qt::TabFocus);
    QVERIFY(week->accessibleName().endsWith("7d"));
    week->setFocus();
    QTest::keyClick(week, Qt::Key_Space);
    QCOMPARE(state().selectedTimeRange(), QString("7d"));
}

void HistoryViewsTest::emptyHistoryShowsTheText()
{
    // Scripted before connecting and with no count, so every history load in this test gets an
    // empty list.
    sim_->script("GET", "/metrics/hardware/history", reply(200, "[]"));
    connectExpanded();
    QVERIFY(cpuHistory()->showsEmptyText() && ramGpuHistory()->showsEmptyText());
    // An empty history builds no chart at all.
    QVERIFY(!cpuHistory()->firstChart());
    // A server error is shown the same way as an empty list.
    sim_->script("GET", "/metrics/hardware/history", reply(500, "[]"));
    state()._selectTimeRange(QStringLiteral("6h"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingHistory(), 3000);
    QVERIFY(cpuHistory()->showsEmptyText() && ramGpuHistory()->showsEmptyText());
}

void HistoryViewsTest::cpuChartLabels()
{
    // 35 samples: usage 18-25, temperature 55-63 on one scale from 18 to 63.
    sim_->script("GET", "/metrics/hardware/history",
                 reply(200, samples(35, [](int i) { return 18.0 + i % 8; }, [](int i) { return 55.0 + i % 9; })), 1);
    connectExpanded();
    HistoryChartView* chart = cpuHistory()->firstChart();
    QVERIFY(chart);
    // Five labels over 18 to 63 step by 11.25: 18, 29.25, 40.5, 51.75, 63. Each is cut to a whole
    // number, so 51.75 shows as 51, not 52.
    QCOMPARE(chart->leftLabels(), (QStringList{"18", "29", "40", "51", "63"}));
    QCOMPARE(chart->rightLabels(), chart->leftLabels());
    // A tick every ten samples over indices 0 to 34, with none past the last sample.
    QCOMPARE(chart->bottomTicks(), (QList<double>{0, 10, 20, 30}));
    QCOMPARE(chart->bottomLabels(), (QStringList{"0", "10", "20", "30"}));
    // Series 0 is usage and series 1 is temperature; x is the sample index, so the last
    // temperature point is at 34 with 55 + 34 % 9 = 62.
    QCOMPARE(chart->seriesPoints(0).first(), QPointF(0, 18));
    QCOMPARE(chart->seriesPoints(1).last(), QPointF(34, 55 + 34 % 9));

    // A top at 59.6 is labelled 59.
    sim_->script("GET", "/metrics/hardware/history",
                 reply(200, samples(12, [](int i) { return i ? 20.0 : 0.0; }, [](int) { return 59.6; })), 1);
    // Changing the span loads the second script into the chart object already shown.
    state()._selectTimeRange(QStringLiteral("6h"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingHistory(), 3000);
    // The scale now runs from 0 to 59.6; the top is cut to 59, as 51.75 was cut above.
    QCOMPARE(chart->leftLabels().last(), QString("59"));
    QCOMPARE(chart->leftLabels().first(), QString("0"));
}

void HistoryViewsTest::simpleChartsDrawTheirSeries()
{
    sim_->script("GET", "/metrics/hardware/history",
                 reply(200, R"([{"ram": {"percent": 41}, "gpu": {"temp": 64}}, {"gpu": {"temp": 66}}])"), 1);
    connectExpanded();
    HistoryChartView* ram = ramGpuHistory()->firstChart();
    HistoryChartView* gpu = ramGpuHistory()->secondChart();
    QVERIFY(ram && gpu);
    // Each chart is named for assistive tools by its title and unit.
    QCOMPARE(ram->accessibleName(), QString("RAM Usage (%)"));
    QCOMPARE(gpu->accessibleName(), QString("GPU Temp (°C)"));
    // The RAM and GPU charts are 250 px tall, the CPU chart 300.
    QCOMPARE(ram->height(), 250);
    QCOMPARE(ram->seriesPoints(0), (QList<QPointF>{{0, 41}, {1, 0}}));  // a sample without "ram" drops to 0
    QCOMPARE(gpu->seriesPoints(0), (QList<QPointF>{{0, 64}, {1, 66}}));
    QCOMPARE(cpuHistory()->firstChart()->height(), 300);
}

void HistoryViewsTest::redrawsDoNotFeedTheCharts()
{
    connectExpanded();
    HistoryChartView* chart = cpuHistory()->firstChart();
    QVERIFY(chart);
    // Baseline after the first load; timesFed counts how often the chart was given samples.
    const int fed = chart->timesFed();
    // Polls redraw the page; the samples stay the same.
    for (int i = 0; i < 3; ++i)
        state()._fetchMetrics();
    QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingMetrics(), 3000);
    // Same chart object, and the poll redraws did not feed it again.
    QCOMPARE(cpuHistory()->firstChart(), chart);
    QCOMPARE(chart->timesFed(), fed);
    // A new load feeds it again, in place.
    state()._selectTimeRange(QStringLiteral("6h"));
    QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingHistory(), 3000);
    QCOMPARE(cpuHistory()->firstChart(), chart);
    // Exactly one more feed for the new span, into the same chart.
    QCOMPARE(chart->timesFed(), fed + 1);
}

void HistoryViewsTest::eventsAndSummary()
{
    // Eight events that differ only in duration and process name, so each box can be told apart.
    Json events = Json::array();
    for (int i = 0; i < 8; ++i)
        events.push_back({{"start_time", "2025-01-05T07:03:09-05:00"}, {"duration_secs", 45 + i},
                          {"peak_cpu", 92.34}, {"peak_temp", 87.25}, {"top_process", "p" + std::to_string(i)}});
    sim_->script("GET", "/metrics/events/cpu", reply(200, events.dump()));
    sim_->script("GET", "/metrics/summary/weekly",
                 reply(200, R"({"avg_cpu": 23.46, "peak_cpu": 99.6, "avg_temp": 51.25, "peak_temp": 89.75,
                                "high_load_count": 12})"));
    connectExpanded();
    CpuEventsSection* section = monitor()->cpuCard()->events();
    // Only the first five events get a box.
    QTRY_COMPARE_WITH_TIMEOUT(section->boxes().size(), std::size_t(5), 3000);
    // Values keep one decimal (92.34 becomes 92.3%, 87.25 becomes 87.3°C) and the duration is
    // whole seconds. The start time 07:03 at offset -05:00 is expected as 12:03.
    QCOMPARE(section->boxes()[0], (QStringList{"45s @ 92.3%", "87.3°C", "2025-01-05 12:03", "Process: p0"}));
    QCOMPARE(section->boxes()[4][3], QString("Process: p4"));
    // With events present there is no empty text.
    QCOMPARE(section->emptyText(), QString());
    WeeklySummarySection* summary = monitor()->cpuCard()->weeklySummary();
    // Averages and peaks keep one decimal: 23.46 becomes 23.5, 51.25 becomes 51.3 and 89.75
    // becomes 89.8.
    QTRY_COMPARE_WITH_TIMEOUT(summary->values(), (QStringList{"23.5%", "99.6%", "51.3°C", "89.8°C"}), 3000);
    QCOMPARE(summary->note(), QString("12 high-load samples this week"));
}

void HistoryViewsTest::requestsFollowThePageRedraws()
{
    connectExpanded();
    // Lets the requests from expanding settle before the log is cleared, so only the polls below
    // are counted.
    QTest::qWait(300);
    sim_->clearLog();
    // Each changed emission is one page redraw.
    QSignalSpy redraws(&state(), &AdminDashboardState::changed);
    // A few polls' worth of redraws.
    for (int i = 0; i < 3; ++i) {
        state()._fetchMetrics();
        QTRY_VERIFY_WITH_TIMEOUT(!state().isLoadingMetrics(), 3000);
    }
    QTest::qWait(500);  // every outcome arrives; none starts anything
    const int pageRedraws = redraws.count();
    // Three polls are expected to give at least two redraws each.
    QVERIFY(pageRedraws >= 6);
    // Each redraw sends one events request and one summary request, so both counts equal the
    // redraw count exactly.
    QCOMPARE(int(sim_->requestsTo("/metrics/events/cpu").size()), pageRedraws);
    QCOMPARE(int(sim_->requestsTo("/metrics/summary/weekly").size()), pageRedraws);
    QTest::qWait(500);
    QCOMPARE(redraws.count(), pageRedraws);  // no feedback loop
}

void HistoryViewsTest::failedRequestReplacesWhatWasShown()
{
    connectExpanded();
    CpuEventsSection* events = monitor()->cpuCard()->events();
    WeeklySummarySection* summary = monitor()->cpuCard()->weeklySummary();
    QTRY_VERIFY_WITH_TIMEOUT(!events->boxes().empty() && !summary->values().isEmpty(), 3000);
    // A server error for the events, and for the summary a 200 whose body is a list instead of an
    // object; both must drop what was shown.
    sim_->script("GET", "/metrics/events/cpu", reply(500, "[]"));
    sim_->script("GET", "/metrics/summary/weekly", reply(200, "[]"));
    state()._fetchMetrics();
    // The failed events request brings back the no-events text in place of the boxes.
    QTRY_COMPARE_WITH_TIMEOUT(events->emptyText(), QString("No high-load events in the last 7 days"), 3000);
    // The unusable summary goes back to the waiting text.
    QTRY_COMPARE_WITH_TIMEOUT(summary->waitingText(), QString("Loading weekly summary..."), 3000);
    QVERIFY(events->boxes().empty());
    QVERIFY(summary->values().isEmpty());
}

void HistoryViewsTest::collapsingForgetsTheOutcomes()
{
    connectExpanded();
    WeeklySummarySection* summary = monitor()->cpuCard()->weeklySummary();
    QTRY_VERIFY_WITH_TIMEOUT(!summary->values().isEmpty(), 3000);
    state()._toggleSystemMonitor();  // collapse
    // Cleared at once, with no wait.
    QVERIFY(summary->values().isEmpty());
    // Expanded again: the waiting text until a new outcome comes.
    sim_->script("GET", "/metrics/summary/weekly", delayedReply(300, 200, R"({"avg_cpu": 1})"));
    state()._toggleSystemMonitor();
    // Checked right after expanding, before the held reply arrives.
    QCOMPARE(summary->waitingText(), QString("Loading weekly summary..."));
    QTRY_VERIFY_WITH_TIMEOUT(!summary->values().isEmpty(), 3000);
    // A disconnect clears the metrics: the sections forget too.
    state()._disconnect();
    // Cleared right after the call, with no wait.
    QVERIFY(summary->values().isEmpty());
}

QTEST_MAIN(HistoryViewsTest)
#include "tst_history_views.moc"
