// Renders the dashboard's main states to PNG files, against an in-process
// simulator on loopback, so the program can be seen without a display.
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "KelmoSim.h"
#include "NotificationQueue.h"
#include "TalvoroAdminApp.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTcpServer>

#include <cstdio>
#include <functional>

namespace {

// Pumps the Qt event loop in slices of up to 20 ms until the condition holds, giving up after
// timeoutMs. The condition is tested before any pumping, so one that already holds returns at
// once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Unlike sleeping, this keeps processing events, so pending replies, layouts and repaints land
// before a capture.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Gives a loopback port that was free at the time of the call.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();  // closed again when probe goes away: nothing listens there
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The first argument names the output folder, otherwise "screenshots" under the working
    // folder. A failed mkpath surfaces later as failed saves.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outDir);
    TalvoroAdminApp::setUp(app);

    kelmosim::SimOptions options;
    // Short downtimes keep the run quick wherever a reboot or shutdown happens.
    options.rebootDowntime = options.shutdownDowntime = std::chrono::milliseconds(3000);
    // A fixed seed makes the simulated data, and so the pictures, repeat from run to run.
    kelmosim::KelmoSim sim(options, 7);
    if (!sim.start("127.0.0.1", 0)) {
        std::fprintf(stderr, "screenshots: cannot start the simulator\n");
        return 1;
    }
    Settings settings = Settings::compiledIn();
    settings.candidateBaseUrls = {QString::fromStdString(sim.baseUrl()),
                                  QStringLiteral("http://127.0.0.1:%1").arg(freePort())};
    // The simulator serves the release feed too.
    settings.releaseFeedUrl = QString::fromStdString(sim.baseUrl()) + "/repos/talvoro/talvoro-admin/releases/latest";
    Timings timings;  // the program's own timings

    TalvoroAdminApp window(settings, timings);
    window.resize(1100, 820);
    window.show();
    AdminDashboard& dashboard = window.dashboard();
    AdminDashboardState& state = dashboard.state();
    // Each failed wait or save adds one. The run still goes on, so every later picture is
    // attempted, and the exit status reports whether any step failed.
    int failures = 0;
    // grab captures only what is visible inside the window.
    auto shoot = [&](const QString& name) {
        settle(150);
        const QString path = outDir + "/" + name + ".png";
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    };
    // A timeout is counted and reported but does not stop the run.
    auto step = [&](const char* what, const std::function<bool()>& condition, int timeoutMs = 10000) {
        if (!waitUntil(condition, timeoutMs)) {
            std::fprintf(stderr, "screenshots: gave up waiting for %s\n", what);
            ++failures;
        }
    };

    settle(300);
    shoot("01-disconnected");

    // A /health reply delayed by 1500 ms makes the connecting state last long enough to be waited
    // for and captured.
    sim.script("GET", "/health", {200, "application/json", "{}", std::chrono::milliseconds(1500)}, 1);
    state._connectToKelmoPC();
    step("connecting", [&] { return state.isConnecting(); });
    shoot("02-connecting");
    // Waiting for metrics as well means the connected picture shows data.
    step("connected", [&] { return state.isConnected() && state.metrics().has_value(); });
    shoot("03-connected");

    // The whole page, not only the part inside the window.
    auto shootPage = [&](const QString& name) {
        settle(150);
        // The scroll area's content widget has the page's full size, so rendering it includes the
        // parts scrolled out of view.
        QWidget* page = dashboard.findChild<QScrollArea*>(QStringLiteral("page"))->widget();
        const QString path = outDir + "/" + name + ".png";
        // The page scrolls over the window's gradient; draw it behind the whole page.
        QPixmap picture(page->size());
        {
            QPainter painter(&picture);
            // The gradient spans the page, not the window, so on a long page its colours stretch
            // over the whole height.
            QLinearGradient gradient(0, 0, page->width(), page->height());
            gradient.setColorAt(0, Theme::gradientStart);
            gradient.setColorAt(1, Theme::gradientEnd);
            painter.fillRect(picture.rect(), gradient);
        }
        // DrawChildren without DrawWindowBackground keeps the gradient painted above visible
        // behind the widgets.
        page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        if (!picture.save(path)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    };
    // Counts the polls that ended, so a wait cannot miss a short one.
    int pollsEnded = 0;
    QObject::connect(&state, &AdminDashboardState::metricsChanged, [&] {
        // Only emissions while no metrics load is in progress count as a finished poll.
        if (!state.isLoadingMetrics())
            ++pollsEnded;
    });
    auto nextPoll = [&](const char* what) {
        // The count is read before waiting, so a poll that ends at any point during the wait is
        // seen.
        const int seen = pollsEnded;
        step(what, [&] { return pollsEnded > seen; }, 12000);
    };

    state._toggleSystemMonitor();
    nextPoll("a poll with the card expanded");
    shoot("04-system-monitor");
    // The extra settle afterwards gives the other requests of the expanded view time to answer.
    step("the history", [&] { return !state.isLoadingHistory() && state.metricsHistory(); }, 8000);
    settle(400);  // the events and the summary answer
    shootPage("05-system-monitor-page");
    // The history over each longer span.
    for (const char* span : {"6h", "24h", "7d"}) {
        // Each span loads new history, so the capture waits for that load to finish.
        state._selectTimeRange(QString::fromLatin1(span));
        step("the history", [&] { return !state.isLoadingHistory(); }, 10000);
        shootPage(QStringLiteral("05-system-monitor-page-") + QLatin1String(span));
    }

    // A 404 for the current metrics makes the dashboard show mock data. clearScripts lets live
    // answers through again, and the wait confirms the switch back.
    sim.script("GET", "/metrics/hardware/current", {404, "application/json", R"({"detail":"Not Found"})"});
    step("mock data", [&] { return state.isMockData(); }, 8000);
    shootPage("06-system-monitor-mock-data");
    sim.clearScripts();
    step("live data again", [&] { return !state.isMockData(); }, 8000);

    // The remote-control panels, collapsed monitor, and their dialogs.
    state._toggleSystemMonitor();
    step("the lists", [&] { return state.services() && state.containers(); }, 8000);
    // Waiting for the notification to close keeps it out of the picture.
    step("the notification to close", [&] { return !dashboard.notifications().current(); }, 8000);
    shootPage("09-services-and-docker");

    // A dialog is a window of its own over the dashboard: draw both.
    auto shootDialog = [&](const QString& name, const char* dialogName) {
        settle(200);
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(dialogName))
                dialog = w;
        if (!dialog) {
            std::fprintf(stderr, "screenshots: no dialog %s\n", dialogName);
            ++failures;
            return;
        }
        QPixmap picture = window.grab();
        {
            QPainter painter(&picture);
            // Global coordinates turn the dialog's position into window coordinates.
            const QPoint at = window.mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0)));
            painter.drawPixmap(at, dialog->grab());
        }
        const QString path = outDir + "/" + name + ".png";
        if (!picture.save(path)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
        // reject closes each dialog as cancelled, and then the next one is opened.
        static_cast<QDialog*>(dialog)->reject();
        settle(100);
    };
    state._showContainerLogs(QStringLiteral("3f2a9c1b7d4e"), QStringLiteral("netdata"));
    // The container-log dialog is waited for explicitly. The other dialogs rely on the 200 ms
    // settle inside shootDialog.
    step("the container log", [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("containerLogs"))
                return true;
        return false;
    });
    shootDialog("10-container-logs", "containerLogs");
    state._showServiceLogs(QStringLiteral("nginx"));
    shootDialog("11-service-logs", "serviceLogsDialog");
    state._rebootKelmoPC();
    shootDialog("12-confirm-reboot", "confirmation");
    state._shutdownKelmoPC();
    shootDialog("13-confirm-shutdown", "confirmation");
    state._showUpdateDialog(QStringLiteral("2.0.0"), QStringLiteral("http://127.0.0.1:1/talvoro-admin-2.0.0.zip"));
    shootDialog("14-update-dialog", "updateDialog");
    state._toggleSystemMonitor();

    step("the notification to close", [&] { return !dashboard.notifications().current(); }, 8000);
    state._disconnect();
    step("disconnected", [&] { return !state.isConnected(); });
    shoot("07-disconnected-notification");

    // With the simulator stopped, the connect below has nothing to reach and has to fail.
    sim.stop();
    step("the notification to close", [&] { return !dashboard.notifications().current(); }, 8000);
    state._connectToKelmoPC();
    // Failure is recognized when connecting has ended and a notification is showing.
    step("the connect to fail", [&] { return !state.isConnecting() && dashboard.notifications().current(); }, 15000);
    shoot("08-connect-failed");

    return failures == 0 ? 0 : 1;
}
