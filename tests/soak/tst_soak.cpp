// The whole dashboard, offscreen and expanded, against a hostile server for
// a while: every reply late, cut, garbled, huge or refused at random. It
// must not crash or trip a sanitizer, and once it is gone nothing it started
// may still be running. The resident size and the longest event-loop stall
// are reported, not judged.
//
// TALVORO_SOAK_SECONDS (default 120) sets the length, TALVORO_SOAK_SEED
// (default 1) the server's and the operator's choices.
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "ProgramLibrary.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Every period and limit a tenth of the program's, so that a couple of
// minutes hold what an afternoon would.
Timings soakTimings()
{
    Timings t;
    for (auto* ms : {&t.connectProbeTimeout, &t.healthProbeTimeout, &t.healthCheckPeriod, &t.reconnectDelay,
                     &t.metricsPeriod, &t.metricsTimeout, &t.listTimeout, &t.sectionTimeout, &t.historyTimeout,
                     &t.actionTimeout, &t.refreshDelay, &t.startupUpdateDelay, &t.releaseFeedTimeout,
                     &t.exitDelay, &t.downloadStallTimeout, &t.errorNotification, &t.successNotification})
        *ms /= 10;
    t.updateCheckPeriod = 10s;
    return t;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1 << 20) : 0;
}

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

}  // namespace

class SoakTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TalvoroAdminApp::setUp(*qApp);
        setProgramLibraryDirectory(TALVORO_CHARTS_DIR);  // the charts, beside the program
    }
    void hostileServer();
};

void SoakTest::hostileServer()
{
    const int seconds = envNumber("TALVORO_SOAK_SECONDS", 120);
    const auto seed = unsigned(envNumber("TALVORO_SOAK_SEED", 1));
    const Timings timings = soakTimings();

    // The server runs as a program of its own, so that the resident size
    // measured here is the dashboard's alone.
    QProcess sim;
    qint64 requestCount = 0;
    bool gone = false;         // the dashboard has been destroyed
    QStringList lateRequests;  // what reached the server after that
    QString base;
    connect(&sim, &QProcess::readyReadStandardOutput, this, [&] {
        while (sim.canReadLine()) {
            const QString line = QString::fromUtf8(sim.readLine()).trimmed();
            if (line.startsWith("request ")) {
                ++requestCount;
                if (gone)
                    lateRequests << line.mid(8);
            }
            else if (line.startsWith("kelmo-sim listening on "))
                base = line.mid(23);
        }
    });
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(KELMO_SIM_PROGRAM, {"--port", "0", "--seed", QString::number(seed), "--chaos", QString::number(seed),
                                  "--chaos-limit-ms", QString::number(timings.metricsTimeout.count()),
                                  "--reboot-seconds", "2", "--shutdown-seconds", "2", "--print-requests"});
    QTRY_VERIFY_WITH_TIMEOUT(!base.isEmpty(), 10000);

    Settings settings = settingsFor({base, refusedUrl()});
    settings.releaseFeedUrl = base + "/repos/talvoro/talvoro-admin/releases/latest";
    auto dashboard = std::make_unique<AdminDashboard>(settings, timings);
    dashboard->resize(1100, 900);
    dashboard->show();
    QVERIFY(QTest::qWaitForWindowExposed(dashboard.get()));
    AdminDashboardState& state = dashboard->state();

    // The longest time the event loop kept a 5 ms timer waiting.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    bool measuring = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, this, [&] {
        if (measuring)
            longestStall = std::max(longestStall, sinceTick.elapsed() - 5);
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start(5);

    // The operator, at random: expands the monitor, switches spans, refreshes,
    // starts and stops things, reads logs, closes what opened, reconnects.
    QRandomGenerator operatorChoices(seed);
    QTimer operatorTimer;
    connect(&operatorTimer, &QTimer::timeout, this, [&] {
        for (QDialog* dialog : dashboard->findChildren<QDialog*>())
            if (dialog->isVisible() && operatorChoices.bounded(2))
                dialog->reject();
        if (!state.showCharts())
            state._toggleSystemMonitor();
        const auto pickContainer = [&]() -> QString {
            const auto& list = state.containers();
            if (!list || list->empty())
                return QStringLiteral("abc");
            return textField((*list)[operatorChoices.bounded(int(list->size()))], "id").value_or(QString());
        };
        switch (operatorChoices.bounded(9)) {
        case 0: state._selectTimeRange(QStringList{"1h", "6h", "24h", "7d"}[operatorChoices.bounded(4)]); break;
        case 1: state._fetchContainers(); break;
        case 2: state._fetchServices(); break;
        case 3: state._controlContainer(pickContainer(), operatorChoices.bounded(2) ? "start" : "stop"); break;
        case 4: state._controlService(QStringLiteral("nginx"), QStringLiteral("restart")); break;
        case 5: state._showContainerLogs(pickContainer(), QStringLiteral("web")); break;
        case 6: state._checkForUpdates(); break;
        case 7:
            if (!state.isConnected() && !state.isConnecting())
                state._connectToKelmoPC();
            break;
        default: break;
        }
    });
    operatorTimer.start(700);

    // The resident size now and then, to tell growth from a plateau.
    QElapsedTimer soakClock;
    soakClock.start();
    QTimer residentTimer;
    connect(&residentTimer, &QTimer::timeout, this,
            [&] { qInfo("soak: %lld s, resident %.1f MiB", soakClock.elapsed() / 1000, residentMiB()); });
    residentTimer.start(std::max(10, seconds / 12) * 1000);

    const int warmUp = std::min(20, seconds / 6);
    QTest::qWait(warmUp * 1000);
    const double residentAfterWarmUp = residentMiB();
    measuring = true;
    QTest::qWait((seconds - warmUp) * 1000);
    measuring = false;
    const double residentAtEnd = residentMiB();
    operatorTimer.stop();
    residentTimer.stop();
    tick.stop();

    // Gone: nothing it started may reach the server any more.
    dashboard.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(100);  // what was already on its way
    gone = true;
    QTest::qWait(int((timings.healthCheckPeriod + timings.metricsPeriod + timings.updateCheckPeriod).count()));
    QVERIFY2(lateRequests.isEmpty(), qPrintable("a request after disposal: " + lateRequests.value(0)));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));

    qInfo("soak: %d s, seed %u, %lld requests to the hostile server", seconds, seed, qlonglong(requestCount));
    qInfo("soak: resident %.1f MiB after %d s of warm-up, %.1f MiB at the end; longest event-loop stall %lld ms",
          residentAfterWarmUp, warmUp, residentAtEnd, static_cast<long long>(longestStall));
}

int main(int argc, char** argv)
{
    // Qt's test watchdog ends a test function after five minutes; a soak runs longer.
    const int seconds = envNumber("TALVORO_SOAK_SECONDS", 120);
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((qint64(seconds) + 300) * 1000));
    QApplication app(argc, argv);
    SoakTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_soak.moc"
