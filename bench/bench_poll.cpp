// One poll's work on a realistic reply: decode and normalise the current
// metrics, redraw the expanded page (4 disks, 5 processes) at the poll's start
// and its end, and repaint what changed; and a full repaint of that page.
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "HistorySeries.h"
#include "HistoryChartView.h"
#include "HistorySection.h"
#include "ProgramLibrary.h"
#include "SimModel.h"
#include "JsonBody.h"
#include "StateTestSeam.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

namespace {

// A week of one-minute history samples (10,080), as the simulator serves them:
// a daily rhythm, an hourly wobble and noise.
Json weekOfSamples()
{
    kelmosim::SimModel model(7);
    return *model.history("2026-12-08T12:00:00.000", "2026-12-15T11:59:00.000");
}

const char* kReply = R"({
  "timestamp": "2026-12-15T17:15:48.000",
  "cpu": {"usage": 24.8, "temp": 50.2, "cores": 8},
  "ram": {"percent": 47.8, "used": 16415607481, "total": 34359738368},
  "gpu": {"temp": 42.0, "usage": 7.3, "name": "GeForce GTX 1660"},
  "disk": [
    {"name": "/dev/nvme0n1p2", "percent": 33.5, "used": 335438292064, "total": 1000190509056, "temp": 41.4},
    {"name": "/dev/sda1", "percent": 76.3, "used": 1526545611741, "total": 2000381018112, "temp": 36.6},
    {"name": "/dev/sdb1", "percent": 77.6, "used": 3103347708441, "total": 4000762036224, "temp": 32.5},
    {"name": "/dev/sdc1", "percent": 12.1, "used": 121045611741, "total": 1000190509056, "temp": 30.0}],
  "top_cpu_processes": [
    {"pid": 1000, "name": "python3 /opt/talvoro/kelmo_api/main.py --host 0.0.0.0 --port 8080", "cpu_percent": 18.2, "memory_mb": 187.4},
    {"pid": 1137, "name": "postgres: checkpointer", "cpu_percent": 6.9, "memory_mb": 512},
    {"pid": 1274, "name": "netdata", "cpu_percent": 9.4, "memory_mb": 236.75},
    {"pid": 1411, "name": "node /usr/local/bin/n8n", "cpu_percent": 8.0, "memory_mb": 1536.75},
    {"pid": 1548, "name": "dockerd", "cpu_percent": 6.1, "memory_mb": 98}]
})";
}  // namespace

class PollBenchmark final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TalvoroAdminApp::setUp(*qApp);
        setProgramLibraryDirectory(TALVORO_CHARTS_DIR);
    }
    void transformOnly();
    void fullPoll();
    void fullRepaint();
    void applyWeekOfHistory();
    void decodeWeekOfHistory();

private:
    static HttpResult reply()
    {
        HttpResult result;
        result.status = 200;
        result.contentType = "application/json";
        result.body = kReply;
        return result;
    }
    static void showExpandedPage(AdminDashboard& dashboard, const HttpResult& result);
};

void PollBenchmark::transformOnly()
{
    const HttpResult result = reply();
    QBENCHMARK {
        const JsonOutcome parsed = parseJsonBody(result);
        const auto metrics = AdminDashboardState::_transformKelmoMetrics(*parsed.value);
        QVERIFY(metrics);
    }
}

// The page as a poll leaves it: connected, expanded, real metrics.
void PollBenchmark::showExpandedPage(AdminDashboard& dashboard, const HttpResult& result)
{
    dashboard.resize(1100, 820);
    dashboard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dashboard));
    StateTestSeam::apply(dashboard.state(),
                         {.connected = true,
                          .metrics = *AdminDashboardState::_transformKelmoMetrics(*parseJsonBody(result).value),
                          .showCharts = true});
    QCoreApplication::processEvents();
}

// One poll as the program runs it: the poll starts (spinner), the reply is
// decoded and applied, and the window repaints what changed.
void PollBenchmark::fullPoll()
{
    AdminDashboard dashboard(settingsFor({refusedUrl(), refusedUrl()}), quickTimings());
    const HttpResult result = reply();
    showExpandedPage(dashboard, result);
    AdminDashboardState& state = dashboard.state();

    int step = 0;
    QBENCHMARK {
        StateTestSeam::apply(state, {.loadingMetrics = true});
        const JsonOutcome parsed = parseJsonBody(result);
        auto metrics = AdminDashboardState::_transformKelmoMetrics(*parsed.value);
        // Values move from poll to poll, as they do for real.
        (*metrics)["cpu"]["usage_percent"] = 20.0 + (step % 50);
        (*metrics)["memory"]["usage_percent"] = 40.0 + (step++ % 30);
        StateTestSeam::apply(state, {.metrics = std::move(metrics), .loadingMetrics = false});
        QCoreApplication::processEvents();  // layout and the repaint of what changed
    }
}

// The whole expanded page, with a week of history in its charts, painted
// again (a resize, or the window uncovered).
void PollBenchmark::fullRepaint()
{
    AdminDashboard dashboard(settingsFor({refusedUrl(), refusedUrl()}), quickTimings());
    showExpandedPage(dashboard, reply());
    const Json week = weekOfSamples();
    StateTestSeam::apply(dashboard.state(), {.history = JsonList(week.begin(), week.end())});
    dashboard.resize(1100, 2600);  // the whole page in view, charts included
    QCoreApplication::processEvents();
    for (auto* section : dashboard.findChildren<HistorySection*>())
        if (HistoryChartView* chart = section->firstChart())
            qInfo("chart %s: %lld points, %d wide", qPrintable(chart->accessibleName()),
                  qlonglong(chart->seriesPoints(0).size()), chart->width());
    QBENCHMARK {
        dashboard.repaint();
    }
}

// A week of one-minute samples (10,080): decoded, then both history sections'
// charts fed.
void PollBenchmark::applyWeekOfHistory()
{
    AdminDashboard dashboard(settingsFor({refusedUrl(), refusedUrl()}), quickTimings());
    showExpandedPage(dashboard, reply());
    HttpResult result;
    result.status = 200;
    result.contentType = "application/json";
    result.body = QByteArray::fromStdString(weekOfSamples().dump());
    qInfo("history reply: %lld bytes", qlonglong(result.body.size()));
    QBENCHMARK {
        const JsonOutcome parsed = parseJsonBody(result);
        StateTestSeam::apply(dashboard.state(),
                             {.history = JsonList(parsed.value->begin(), parsed.value->end())});
        QCoreApplication::processEvents();
    }
}

// The decoding part of the above alone: what could leave the event loop.
void PollBenchmark::decodeWeekOfHistory()
{
    HttpResult result;
    result.status = 200;
    result.contentType = "application/json";
    result.body = QByteArray::fromStdString(weekOfSamples().dump());
    QBENCHMARK {
        const auto samples = decodeHistoryReply(result);
        QVERIFY(samples && samples->size() == 10080);
    }
}

QTEST_MAIN(PollBenchmark)
#include "bench_poll.moc"
