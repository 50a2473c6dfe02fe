// The remote-control operations against the simulator: the lists, the
// container and service actions, the logs, reboot, shutdown and wake.
#include "AdminDashboardState.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

using namespace std::chrono;

// Each test gets a fresh simulator, sink, scripted dialogs and state from init, and cleanup drops
// them, so nothing carries over between rows.
class RemoteControlTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    std::unique_ptr<RecordingSink> sink_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<AdminDashboardState> state_;
    Timings timings_;

    // Rebuilds state_ from the given settings and the current timings_, so timings_ must be set
    // before the call; the wake tests call it again to replace the state built in init.
    void makeState(Settings settings)
    {
        // The state keeps the sink and dialogs, so sink_ and dialogs_ must outlive state_; cleanup
        // resets state_ first.
        state_ = std::make_unique<AdminDashboardState>(std::move(settings), timings_, *sink_, dialogs_.get());
    }
    // Waits for the connection and for both lists, then clears the recorded notifications so a
    // test sees only those its own calls cause.
    void connectState()
    {
        state_->_connectToKelmoPC();
        QTRY_VERIFY_WITH_TIMEOUT(state_->isConnected(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(state_->containers() && state_->services(), 3000);
        sink_->posted.clear();
    }
    // Counts the simulator's logged POSTs to path; the bool comparison adds 1 or 0 per request.
    std::size_t posts(const std::string& path) const
    {
        std::size_t n = 0;
        for (const auto& r : sim_->requestsTo(path))
            n += r.method == "POST";
        return n;
    }

private slots:
    void init();
    void cleanup();

    void containerDescriptions_data();
    void containerDescriptions();
    void serviceDescriptions_data();
    void serviceDescriptions();

    void listsFollowTheServer_data();
    void listsFollowTheServer();
    void actionTexts_data();
    void actionTexts();
    void refreshFollowsSuccessOnly();
    void actionSlotHoldsOneKey();
    void containerLogs_data();
    void containerLogs();
    void serviceLogsOpenWithoutRequest();
    void unusableNamesSendNothing();
    void namesReachTheirOwnEndpoint();

    void confirmationAnswers_data();
    void confirmationAnswers();
    void powerSuccessDisconnects_data();
    void powerSuccessDisconnects();
    void powerFailureTexts_data();
    void powerFailureTexts();
    void yesAfterTheLinkDroppedStillSends();
    void wakePacketReachesTheBroadcastAddress();
    void wakeFailures_data();
    void wakeFailures();
};

void RemoteControlTest::init()
{
    // A new simulator per test, so scripts and request logs start empty.
    sim_ = startSim();
    QVERIFY(sim_);
    sink_ = std::make_unique<RecordingSink>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    timings_ = quickTimings();
    timings_.metricsPeriod = milliseconds(60000);  // no poll in the way unless a test wants one
    // The settings list the simulator's URL and a refused URL.
    makeState(settingsFor({baseUrl(*sim_), refusedUrl()}));
}

void RemoteControlTest::cleanup()
{
    // state_ goes before the simulator it talks to.
    state_.reset();
    sim_.reset();
}

void RemoteControlTest::containerDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("description");
    // The netdata name gets a different text than the netdata image gets in the next row, so the
    // name table is checked before the image rules.
    QTest::newRow("name table wins") << "netdata" << "netdata/netdata:latest"
                                     << "Zaawansowany monitoring - wykresy CPU/RAM/Network w czasie rzeczywistym";
    QTest::newRow("image rule") << "monitor" << "netdata/netdata:latest" << "Monitoring systemu w czasie rzeczywistym";
    QTest::newRow("n8n by name") << "n8n" << "x" << "Automatyzacja workflow - łączenie aplikacji i usług";
    // With this name the hello-world image gives a different text than the plain hello-world row
    // below, so the name entry decides.
    QTest::newRow("test container") << "cranky_zorvale" << "hello-world"
                                    << "Testowy kontener (hello-world) - można usunąć";
    QTest::newRow("postgres") << "db" << "postgres:16" << "Baza danych PostgreSQL";
    QTest::newRow("redis") << "cache" << "redis:7" << "Cache i kolejka zadań";
    // No case folding: "Redis:7" matches no rule and falls back to the generic text.
    QTest::newRow("image is case-sensitive") << "cache" << "Redis:7" << "Kontener Docker";
    // The image contains both n8n and postgres, yet gets the automation text rather than the
    // postgres one.
    QTest::newRow("first image rule wins") << "x" << "n8n-with-postgres" << "Platforma automatyzacji workflow";
    QTest::newRow("nginx") << "proxy" << "nginx:1.27" << "Serwer web i reverse proxy";
    QTest::newRow("hello-world") << "x" << "hello-world" << "Testowy kontener Docker";
    QTest::newRow("name is case-sensitive") << "Netdata" << "x" << "Kontener Docker";
}

void RemoteControlTest::containerDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, image);
    QFETCH(QString, description);
    QCOMPARE(AdminDashboardState::_getContainerDescription(name, image), description);
}

void RemoteControlTest::serviceDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString api = "Główny serwer API - dostarcza metryki, kontroluje serwisy i Docker";
    QTest::newRow("api") << "talvoro-kelmo-api" << api;
    // The prefixed and bare API names share one text.
    QTest::newRow("api without prefix") << "kelmo-api" << api;
    QTest::newRow("postgresql") << "postgresql" << "Baza danych - przechowuje historię metryk i konfigurację";
    QTest::newRow("nginx") << "nginx" << "Serwer web - proxy dla API i obsługa HTTPS";
    QTest::newRow("docker") << "docker" << "Silnik kontenerów - uruchamia netdata, n8n i inne kontenery";
    QTest::newRow("netdata") << "netdata" << "Zaawansowany monitoring systemowy w czasie rzeczywistym";
    // Neither a ".service" suffix nor a capital is normalised; both fall back to the generic text.
    QTest::newRow("with suffix") << "nginx.service" << "Serwis systemowy";
    QTest::newRow("capital") << "Nginx" << "Serwis systemowy";
}

void RemoteControlTest::serviceDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QCOMPARE(AdminDashboardState::_getServiceDescription(name), description);
}

void RemoteControlTest::listsFollowTheServer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("hasList");
    // size is checked only when hasList is true; status -1 scripts no answer and -2 a huge reply.
    QTest::addColumn<int>("size");
    // An empty object still counts as an entry, giving 2.
    QTest::newRow("containers") << "/docker/containers" << 200 << R"({"containers": [{"id": "a"}, {}]})" << true << 2;
    QTest::newRow("no containers") << "/docker/containers" << 200 << R"({"containers": []})" << true << 0;
    QTest::newRow("containers: 500") << "/docker/containers" << 500 << "{}" << false << 0;
    QTest::newRow("containers: key missing") << "/docker/containers" << 200 << R"({"items": []})" << false << 0;
    // A single non-object entry leaves no list at all rather than a partial one.
    QTest::newRow("containers: not objects") << "/docker/containers" << 200 << R"({"containers": [1]})" << false << 0;
    QTest::newRow("containers: time-out") << "/docker/containers" << -1 << "" << false << 0;
    QTest::newRow("services") << "/services/list" << 200 << R"({"services": [{"name": "a"}]})" << true << 1;
    QTest::newRow("services: 503") << "/services/list" << 503 << "{}" << false << 0;
    // A top-level array has no "services" key, so no list.
    QTest::newRow("services: array") << "/services/list" << 200 << "[]" << false << 0;
    QTest::newRow("services: not JSON") << "/services/list" << 200 << "oops" << false << 0;
    QTest::newRow("containers: 64 MiB") << "/docker/containers" << -2 << "" << false << 0;
    QTest::newRow("services: 64 MiB") << "/services/list" << -2 << "" << false << 0;
}

void RemoteControlTest::listsFollowTheServer()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, hasList);
    QFETCH(int, size);
    // -2 picks hugeReply, any other negative noAnswer, otherwise a plain reply with the row's
    // status and body.
    sim_->script("GET", path.toStdString(),
                 status == -2 ? hugeReply() : status < 0 ? noAnswer() : reply(status, body.toStdString()));
    const bool containers = path.startsWith("/docker");
    const auto list = [&] { return containers ? state_->containers() : state_->services(); };
    const auto loading = [&] { return containers ? state_->isLoadingContainers() : state_->isLoadingServices(); };
    bool sawLoading = false;
    // sawLoading records that a change signal fired while loading, so the wait below cannot pass
    // on the idle state before the fetch has even started.
    connect(state_.get(), containers ? &AdminDashboardState::containersChanged : &AdminDashboardState::servicesChanged,
            this, [&] { sawLoading = sawLoading || loading(); });
    state_->_connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state_->isConnected(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(sawLoading && !loading(), 3000);
    // Every failing row leaves the optional empty, not an empty list.
    QCOMPARE(list().has_value(), hasList);
    if (hasList)
        QCOMPARE(int(list()->size()), size);
    QVERIFY(sink_->errors().isEmpty());  // background refreshes report nothing
}

void RemoteControlTest::actionTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");  // -1: no answer within the limit
    QTest::addColumn<QString>("text");
    QTest::newRow("container started") << "container" << "e04b6d2f9a17" << "start" << 200
                                       << "Container started successfully";
    QTest::newRow("container stopped") << "container" << "3f2a9c1b7d4e" << "stop" << 200
                                       << "Container stopped successfully";
    QTest::newRow("container start refused") << "container" << "e04b6d2f9a17" << "start" << 404
                                             << "Failed to start container: 404";
    QTest::newRow("container stop timed out") << "container" << "3f2a9c1b7d4e" << "stop" << -1
                                              << "Failed to stop container: Request timed out after 0.6 seconds";
    QTest::newRow("service restarted") << "service" << "nginx" << "restart" << 200
                                       << "Service nginx restarted successfully";
    QTest::newRow("service started") << "service" << "bluetooth" << "start" << 200
                                     << "Service bluetooth started successfully";
    QTest::newRow("service stopped") << "service" << "nginx" << "stop" << 200 << "Service nginx stopped successfully";
    QTest::newRow("service stop refused") << "service" << "nginx" << "stop" << 500 << "Failed to stop nginx: 500";
    QTest::newRow("service timed out") << "service" << "nginx" << "restart" << -1
                                       << "Failed to restart nginx: Request timed out after 0.6 seconds";
}

void RemoteControlTest::actionTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, text);
    connectState();
    // For example "/docker/e04b6d2f9a17/start" or "/services/nginx/restart".
    const std::string path = (kind == "container" ? "/docker/" : "/services/") + target.toStdString() + "/" +
                             action.toStdString();
    // Successful rows are not scripted and rely on the simulator's own reply.
    if (status != 200)
        sim_->script("POST", path, status < 0 ? noAnswer() : reply(status, "{}"));
    if (kind == "container")
        state_->_controlContainer(target, action);
    else
        state_->_controlService(target, action);
    // The key is set at once, before any reply, as target plus "-" plus action, for example
    // "nginx-restart".
    const auto key = kind == "container" ? state_->containerActionInProgress() : state_->serviceActionInProgress();
    QCOMPARE(key.value_or(QString()), target + "-" + action);
    // Exactly one notification, and its text depends on the outcome and on the timings from init;
    // the 0.6 seconds in the time-out texts comes from them.
    QTRY_COMPARE_WITH_TIMEOUT(sink_->messages(), QStringList{text}, 3000);
    QCOMPARE(sink_->posted.first().kind, status == 200 ? Notification::Kind::Success : Notification::Kind::Error);
    // The slot clears after failures as well as successes.
    QTRY_VERIFY_WITH_TIMEOUT(!state_->containerActionInProgress() && !state_->serviceActionInProgress(), 3000);
}

void RemoteControlTest::refreshFollowsSuccessOnly()
{
    connectState();
    // Success: the row's indicator stays until the list refresh starts, one
    // refresh delay after the reply.
    sim_->clearLog();
    // Timed from the success notice, so the check below measures only the refresh delay.
    QElapsedTimer clock;
    state_->_controlContainer(QStringLiteral("3f2a9c1b7d4e"), QStringLiteral("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(posts("/docker/3f2a9c1b7d4e/stop"), std::size_t(1), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(sink_->successes().size(), 1, 2000);
    clock.start();
    // After a success the key is still held while the refresh waits.
    QVERIFY(state_->containerActionInProgress());
    QTRY_COMPARE_WITH_TIMEOUT(sim_->requestsTo("/docker/containers").size(), std::size_t(1), 2000);
    // The refresh may not start before refreshDelay; 5 ms of slack absorbs timer rounding.
    QVERIFY(clock.elapsed() >= timings_.refreshDelay.count() - 5);
    QTRY_VERIFY_WITH_TIMEOUT(!state_->containerActionInProgress(), 1000);
    // The refreshed list shows the container stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isLoadingContainers(), 2000);
    // The first container in the simulator's list is the one just stopped.
    const Json& netdata = state_->containers()->front();
    // The stop took effect on the simulator, so the refreshed list reports the container as
    // exited.
    QCOMPARE(netdata["state"], Json("exited"));

    // Failure: no refresh at all.
    sim_->clearLog();
    sim_->script("POST", "/services/nginx/stop", reply(500, "{}"));
    state_->_controlService(QStringLiteral("nginx"), QStringLiteral("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(sink_->errors().size(), 1, 2000);
    // On failure the slot is already clear when the error is posted; there is no delay.
    QVERIFY(!state_->serviceActionInProgress());
    // Four refresh delays give any wrongly scheduled refresh ample time to show up.
    QTest::qWait(int(timings_.refreshDelay.count()) * 4);
    QVERIFY(sim_->requestsTo("/services/list").empty());
}

void RemoteControlTest::actionSlotHoldsOneKey()
{
    connectState();
    // The first stop answers after 400 ms, the second after 100 ms, so they finish in reverse
    // order.
    sim_->script("POST", "/docker/3f2a9c1b7d4e/stop", delayedReply(400), 1);
    sim_->script("POST", "/docker/8b1e44c0a9f2/stop", delayedReply(100), 1);
    state_->_controlContainer(QStringLiteral("3f2a9c1b7d4e"), QStringLiteral("stop"));
    state_->_controlContainer(QStringLiteral("8b1e44c0a9f2"), QStringLiteral("stop"));
    // The second replaces the key; the first row has its buttons again.
    QCOMPARE(*state_->containerActionInProgress(), QString("8b1e44c0a9f2-stop"));
    // The second ends first (after its refresh delay) and clears the slot while the first still runs.
    QTRY_VERIFY_WITH_TIMEOUT(!state_->containerActionInProgress(), 2000);
    // When the slot clears only the second has reported; the first one's late success must not
    // bring a key back.
    QCOMPARE(sink_->successes().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(sink_->successes().size(), 2, 2000);
}

void RemoteControlTest::containerLogs_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");  // the dialog's lines
    QTest::addColumn<QString>("error");      // or the notification
    QTest::newRow("lines") << 200 << R"({"logs": ["one", "two"]})" << QStringList{"one", "two"} << QString();
    QTest::newRow("empty") << 200 << R"({"logs": []})" << QStringList{} << QString();
    // A single string instead of a list is refused, not wrapped into one line.
    QTest::newRow("a single text") << 200 << R"({"logs": "one"})" << QStringList{}
                                   << "Failed to fetch logs: the reply holds no list of log lines";
    QTest::newRow("not texts") << 200 << R"({"logs": [1]})" << QStringList{}
                               << "Failed to fetch logs: the reply holds no list of log lines";
    QTest::newRow("not JSON") << 200 << "oops" << QStringList{} << "Failed to fetch logs: The reply is not valid JSON";
    QTest::newRow("404") << 404 << "{}" << QStringList{} << "Failed to fetch logs: 404";
    // A reply over the 16 MiB limit is refused before parsing.
    QTest::newRow("64 MiB") << -2 << "" << QStringList{} << "Failed to fetch logs: Reply too large: more than 16 MiB";
}

void RemoteControlTest::containerLogs()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    connectState();
    sim_->script("GET", "/docker/abc/logs", status == -2 ? hugeReply() : reply(status, body.toStdString()));
    // The id "abc" selects the endpoint; the name "web" titles the dialog.
    state_->_showContainerLogs(QStringLiteral("abc"), QStringLiteral("web"));
    if (error.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->containerLogs.size(), 1, 3000);
        QCOMPARE(dialogs_->containerLogs.first().first, QString("web"));
        QCOMPARE(dialogs_->containerLogs.first().second, lines);
        QVERIFY(sink_->posted.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(sink_->errors(), QStringList{error}, 3000);
        QVERIFY(dialogs_->containerLogs.isEmpty());
    }
}

void RemoteControlTest::serviceLogsOpenWithoutRequest()
{
    connectState();
    sim_->clearLog();
    // The dialog opens at once with only the service name.
    state_->_showServiceLogs(QStringLiteral("nginx"));
    QCOMPARE(dialogs_->serviceLogs, QStringList{"nginx"});
    QTest::qWait(100);
    // No request was made, even after 100 ms.
    QVERIFY(sim_->requests().empty());
}

void RemoteControlTest::unusableNamesSendNothing()
{
    connectState();
    sim_->clearLog();
    // An empty name, "." and ".." would make an empty path segment or a dot segment, so none of
    // them sends a request or takes the action slot.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        state_->_controlService(name, QStringLiteral("stop"));
        state_->_controlContainer(name, QStringLiteral("stop"));
        state_->_showContainerLogs(name, name);
    }
    QVERIFY(!state_->serviceActionInProgress() && !state_->containerActionInProgress());
    QTest::qWait(200);
    QVERIFY(sim_->requests().empty());
}

void RemoteControlTest::namesReachTheirOwnEndpoint()
{
    connectState();
    sim_->clearLog();
    // Holds a slash, '?', '#', spaces, a literal "%2F" and a non-ASCII letter, each of which could
    // change the request path if sent unescaped.
    const QString name = QString::fromUtf8("a/b?c#d %2F ż");
    state_->_controlService(name, QStringLiteral("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(sink_->errors().size(), 1, 3000);  // no such service: 404
    // The error text shows the name as given, not encoded.
    QCOMPARE(sink_->errors().first(), "Failed to stop " + name + ": 404");
    const auto log = sim_->requests();
    QCOMPARE(log.size(), std::size_t(1));
    // Each special character is percent-encoded: '/' %2F, '?' %3F, '#' %23, ' ' %20, '%' %25 (so
    // "%2F" becomes "%252F"), and 'ż' as its UTF-8 bytes %C5%BC.
    QCOMPARE(log[0].target, std::string("/services/a%2Fb%3Fc%23d%20%252F%20%C5%BC/stop"));
    // The odd name did not take the simulator down.
    QVERIFY(!sim_->isDown());
}

void RemoteControlTest::confirmationAnswers_data()
{
    QTest::addColumn<bool>("reboot");
    QTest::addColumn<int>("answer");  // 1 yes, 0 no, -1 dismissed
    QTest::newRow("reboot: yes") << true << 1;
    QTest::newRow("reboot: no") << true << 0;
    QTest::newRow("reboot: dismissed") << true << -1;
    QTest::newRow("shutdown: yes") << false << 1;
    QTest::newRow("shutdown: no") << false << 0;
    QTest::newRow("shutdown: dismissed") << false << -1;
}

void RemoteControlTest::confirmationAnswers()
{
    QFETCH(bool, reboot);
    QFETCH(int, answer);
    connectState();
    const std::string path = reboot ? "/system/reboot" : "/system/shutdown";
    sim_->script("POST", path, reply(500, "{}"));  // keeps the simulator up
    // -1 becomes nullopt (dialog dismissed), 1 true and 0 false.
    dialogs_->answer = answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
    reboot ? state_->_rebootKelmoPC() : state_->_shutdownKelmoPC();

    // The question is asked at once, exactly once, before any request.
    QCOMPARE(dialogs_->asked.size(), 1);
    const Confirmation& q = dialogs_->asked.first();
    if (reboot) {
        QCOMPARE(q.title, QString("Reboot Kelmo PC?"));
        QCOMPARE(q.text, QString("This will restart Kelmo PC. All running processes will be stopped.\n\n"
                                 "Are you sure you want to reboot?"));
        QCOMPARE(q.confirmText, QString("Reboot"));
        QCOMPARE(q.tone, Confirmation::Tone::Warning);
    } else {
        QCOMPARE(q.title, QString("Shutdown Kelmo PC?"));
        QCOMPARE(q.text, QString("This will completely shut down Kelmo PC. You will need to use Wake-on-LAN to "
                                 "start it again.\n\nAre you sure you want to shutdown?"));
        QCOMPARE(q.confirmText, QString("Shutdown"));
        QCOMPARE(q.tone, Confirmation::Tone::Danger);
    }
    if (answer == 1) {
        QTRY_COMPARE_WITH_TIMEOUT(posts(path), std::size_t(1), 2000);
    } else {
        // 300 ms is enough for a wrongly sent POST to reach the log; declining or dismissing also
        // posts no notification.
        QTest::qWait(300);
        QCOMPARE(posts(path), std::size_t(0));
        QVERIFY(sink_->posted.isEmpty());
    }
}

void RemoteControlTest::powerSuccessDisconnects_data()
{
    QTest::addColumn<bool>("reboot");
    QTest::newRow("reboot") << true;
    QTest::newRow("shutdown") << false;
}

void RemoteControlTest::powerSuccessDisconnects()
{
    QFETCH(bool, reboot);
    connectState();
    // Not scripted, so the simulator handles the command itself.
    dialogs_->answer = true;
    reboot ? state_->_rebootKelmoPC() : state_->_shutdownKelmoPC();
    // Two notifications: the initiation text, then the disconnect.
    QTRY_COMPARE_WITH_TIMEOUT(sink_->posted.size(), 2, 3000);
    QCOMPARE(sink_->successes(),
             (QStringList{reboot ? "Kelmo PC reboot initiated. System will restart in 5 seconds..."
                                 : "Kelmo PC shutdown initiated. System will power off in 5 seconds...",
                          "Disconnected from Kelmo PC"}));
    QVERIFY(!state_->isConnected());
    // Disconnecting stops both timers and drops the service list.
    QVERIFY(!state_->healthCheckTimer() && !state_->metricsTimer());
    QVERIFY(!state_->services());
    // Nothing reconnects by itself.
    QTest::qWait(int(timings_.reconnectDelay.count() + timings_.healthCheckPeriod.count()));
    QVERIFY(!state_->isConnected() && !state_->isConnecting());
}

void RemoteControlTest::powerFailureTexts_data()
{
    QTest::addColumn<bool>("reboot");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("reboot refused") << true << 500 << "Failed to reboot Kelmo PC: 500";
    // Reboot uses a different prefix for a time-out than for a refusal; shutdown uses one prefix
    // for both.
    QTest::newRow("reboot timed out") << true << -1 << "Failed to send reboot command: Request timed out after 0.6 seconds";
    QTest::newRow("shutdown refused") << false << 403 << "Failed to shutdown Kelmo PC: 403";
    QTest::newRow("shutdown timed out") << false << -1 << "Failed to shutdown Kelmo PC: Request timed out after 0.6 seconds";
}

void RemoteControlTest::powerFailureTexts()
{
    QFETCH(bool, reboot);
    QFETCH(int, status);
    QFETCH(QString, text);
    connectState();
    sim_->script("POST", reboot ? "/system/reboot" : "/system/shutdown", status < 0 ? noAnswer() : reply(status, "{}"));
    dialogs_->answer = true;
    reboot ? state_->_rebootKelmoPC() : state_->_shutdownKelmoPC();
    QTRY_COMPARE_WITH_TIMEOUT(sink_->errors(), QStringList{text}, 3000);
    // A failed power command keeps the connection.
    QVERIFY(state_->isConnected());
}

void RemoteControlTest::yesAfterTheLinkDroppedStillSends()
{
    connectState();
    sim_->script("POST", "/system/reboot", reply(500, "{}"));
    // The dialog stays open until answerHeld supplies the answer.
    dialogs_->hold = true;
    state_->_rebootKelmoPC();
    state_->_disconnect();  // the link goes while the dialog is open
    dialogs_->answerHeld(true);
    // The confirmed reboot is sent even though the state disconnected while the dialog was open.
    QTRY_COMPARE_WITH_TIMEOUT(posts("/system/reboot"), std::size_t(1), 2000);
}

void RemoteControlTest::wakePacketReachesTheBroadcastAddress()
{
    // 127.255.255.255 is a broadcast address: the send works only with
    // broadcast enabled, as on a real LAN.
    QUdpSocket receiver;
    // Port 0 lets the system pick a free port, which becomes the wake port.
    QVERIFY(receiver.bind(QHostAddress::AnyIPv4, 0));
    Settings settings = settingsFor({baseUrl(*sim_), refusedUrl()});
    // Seven parts in mixed case: the seventh is ignored and case does not matter, as in
    // magicPacket.
    settings.macAddress = QStringLiteral("0a-1B-2c-3D-4e-5F-99");
    settings.wakeBroadcastAddress = QStringLiteral("127.255.255.255");
    settings.wakePort = receiver.localPort();
    makeState(settings);
    sim_->clearLog();
    state_->_wakeOnLan();
    // The success notice is posted at once, before the datagram is read.
    QCOMPARE(sink_->successes(), QStringList{"Wake-on-LAN Magic Packet sent to Kelmo PC!"});
    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasPendingDatagrams(), 2000);
    // The buffer is sized to the waiting datagram so readDatagram takes it whole.
    QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    QCOMPARE(datagram.size(), 102);
    QCOMPARE(datagram.left(6), QByteArray(6, char(0xFF)));
    for (int copy = 0; copy < 16; ++copy)
        QCOMPARE(datagram.mid(6 + copy * 6, 6), QByteArray::fromHex("0a1b2c3d4e5f"));
    QVERIFY(!receiver.hasPendingDatagrams());  // one datagram only
    QVERIFY(sim_->requests().empty());         // the server is not involved
}

void RemoteControlTest::wakeFailures_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("broadcast");
    QTest::newRow("five parts") << "01-02-03-04-05" << "127.255.255.255";
    QTest::newRow("not hexadecimal") << "01-02-03-04-05-0g" << "127.255.255.255";
    // Only an IPv4 literal is accepted; a host name is not resolved.
    QTest::newRow("not an IPv4 address") << "01-02-03-04-05-06" << "kelmo.local";
    // IPv6 is refused even though it is a valid address.
    QTest::newRow("IPv6") << "01-02-03-04-05-06" << "::1";
}

void RemoteControlTest::wakeFailures()
{
    QFETCH(QString, mac);
    QFETCH(QString, broadcast);
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::AnyIPv4, 0));
    Settings settings = settingsFor({baseUrl(*sim_), refusedUrl()});
    settings.macAddress = mac;
    settings.wakeBroadcastAddress = broadcast;
    settings.wakePort = receiver.localPort();
    makeState(settings);
    state_->_wakeOnLan();
    // Exactly one error, posted at once.
    QCOMPARE(sink_->errors().size(), 1);
    QVERIFY(sink_->errors().first().startsWith("Failed to send Wake-on-LAN packet: "));
    QVERIFY(sink_->successes().isEmpty());
    QTest::qWait(100);
    // A failed wake sends no datagram at all.
    QVERIFY(!receiver.hasPendingDatagrams());
}

// The tests need an event loop for network replies and timers, but no GUI.
QTEST_GUILESS_MAIN(RemoteControlTest)
#include "tst_remote_control.moc"
