// The real periods of the link, checked with the program's own timings.
#include "AdminDashboardState.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono;

class RealPeriodsTest final : public QObject {
    Q_OBJECT

private slots:
    void healthProbesEveryTenSecondsAndMetricsEveryFive();
    void firstUpdateCheckThreeSecondsAfterStart();
};

// Uses the program's default Timings, so this test runs for about 25 seconds.
void RealPeriodsTest::healthProbesEveryTenSecondsAndMetricsEveryFive()
{
    auto server = startSim();
    QVERIFY(server);
    RecordingSink sink;
    // The second candidate refuses connections, so the state can only connect to the simulator.
    AdminDashboardState state(settingsFor({baseUrl(*server), refusedUrl()}), Timings{}, sink);
    state._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state.isConnected(), 5000);
    // The first /health request is the connect probe, taken as the moment of connection.
    const auto connectedAt = server->requestsTo("/health").at(0).time;

    // Waiting for three health requests covers two full 10-second periods, with slack.
    QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/health").size(), std::size_t(3), 25000);
    const auto probes = server->requestsTo("/health");
    const auto gap1 = duration_cast<milliseconds>(probes[1].time - connectedAt).count();
    const auto gap2 = duration_cast<milliseconds>(probes[2].time - probes[1].time).count();
    QVERIFY2(gap1 >= 9900 && gap1 < 11000, qPrintable(QString::number(gap1)));
    QVERIFY2(gap2 >= 9800 && gap2 < 10500, qPrintable(QString::number(gap2)));

    const auto polls = server->requestsTo("/metrics/hardware/current");
    QVERIFY(polls.size() >= 4);  // at connect, then every 5 seconds
    // Starting at index 2 skips the gap between the poll made at connect and the first periodic
    // poll.
    for (std::size_t i = 2; i < polls.size(); ++i) {
        const auto gap = duration_cast<milliseconds>(polls[i].time - polls[i - 1].time).count();
        QVERIFY2(gap >= 4900 && gap < 5250, qPrintable(QString::number(gap)));
    }
}

void RealPeriodsTest::firstUpdateCheckThreeSecondsAfterStart()
{
    RecordingSink sink;
    // Both candidates refuse, showing that the first update check does not wait for a connection.
    AdminDashboardState state(settingsFor({refusedUrl(), refusedUrl()}), Timings{}, sink);
    QSignalSpy checks(&state, &AdminDashboardState::updateCheckStarted);
    QElapsedTimer clock;
    clock.start();
    state.start();
    // The repeating period is one hour; only the first check comes after the 3-second start delay.
    QCOMPARE(state.updateCheckTimer()->intervalAsDuration(), milliseconds(3600000));
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 1, 5000);
    QVERIFY2(clock.elapsed() >= 2990 && clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(RealPeriodsTest)
#include "tst_real_periods.moc"
