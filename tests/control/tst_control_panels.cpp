// The remote-control views: the services and Docker panels, the power
// buttons on the connection card, and the dialogs as real widgets.
#include "ActionButton.h"
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "DockerPanel.h"
#include "ListPanel.h"
#include "ListRow.h"
#include "ServiceLogsWidget.h"
#include "ServicesPanel.h"
#include "StateTestSeam.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Parses a JSON text and copies its top-level elements into a JsonList, the form the state's list
// fields take.
JsonList records(const char* json)
{
    const Json parsed = Json::parse(json);
    return JsonList(parsed.begin(), parsed.end());
}

// Gives the texts of the row's action buttons that would be visible if the row were, in child
// order. Hidden buttons are left out, so the result shows which actions a row offers.
QStringList shownButtons(const ListRow* row)
{
    QStringList texts;
    for (const ActionButton* b : row->findChildren<ActionButton*>())
        if (b->isVisibleTo(const_cast<ListRow*>(row)))
            texts << b->text();
    return texts;
}


}  // namespace

// Drives a real dashboard against a simulator started afresh for each test. StateTestSeam pushes
// patches straight into the dashboard state, so most checks need no network round trip.
class ControlPanelsTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    std::unique_ptr<AdminDashboard> dashboard_;
    AdminDashboardState& state() { return dashboard_->state(); }
    // Each returns the first panel of its type found under the dashboard.
    DockerPanel* docker() { return dashboard_->findChild<DockerPanel*>(); }
    ServicesPanel* services() { return dashboard_->findChild<ServicesPanel*>(); }
    // Looks up a push button by object name; the result is null when no button has that name.
    QPushButton* button(const char* name) { return dashboard_->findChild<QPushButton*>(name); }

private slots:
    // Runs once, before any test, on the global application.
    void initTestCase() { TalvoroAdminApp::setUp(*qApp); }
    void init();
    void cleanup();

    void panelBodies_data();
    void panelBodies();
    void containerRows();
    void serviceRows();
    void rowsKeepTheirWidgetsAndIndicatorWhenReordered();
    void unusableNamesShowNoButtons();
    void powerButtonsFollowTheLink();
    void clickGoesThroughWhilePollsRedraw();
    void confirmationDialogAnswers_data();
    void confirmationDialogAnswers();
    void logDialogs();
};

void ControlPanelsTest::init()
{
    // A failed simulator start stops the test here, before anything uses sim_.
    sim_ = startSim();
    QVERIFY(sim_);
    Timings timings = quickTimings();
    // A busy machine must not turn a slow list reply into "Docker not available".
    timings.listTimeout = std::chrono::milliseconds(20000);
    timings.metricsTimeout = std::chrono::milliseconds(20000);
    // The settings list the simulator's base URL and refusedUrl().
    dashboard_ = std::make_unique<AdminDashboard>(settingsFor({baseUrl(*sim_), refusedUrl()}), timings);
    dashboard_->resize(1100, 900);
    // The window is shown and exposed so that visibility, focus and geometry checks in the tests
    // mean something.
    dashboard_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dashboard_.get()));
}

void ControlPanelsTest::cleanup()
{
    // The dashboard, whose requests go to the simulator, is destroyed first.
    dashboard_.reset();
    sim_.reset();
}

void ControlPanelsTest::panelBodies_data()
{
    QTest::addColumn<bool>("containers");
    QTest::addColumn<bool>("loading");
    // For list, -1 leaves the list unset, 0 gives an empty list and 1 gives a list of one record.
    QTest::addColumn<int>("list");  // -1: none
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("message");
    const int loadingBody = int(ListPanel::Body::Loading), message = int(ListPanel::Body::Message),
              rows = int(ListPanel::Body::Rows);
    QTest::newRow("docker: first load") << true << true << -1 << loadingBody << "";
    QTest::newRow("docker: no list") << true << false << -1 << message << "Docker not available";
    // A refresh with rows already in place keeps showing the rows, not the loading body.
    QTest::newRow("docker: refresh keeps rows") << true << true << 1 << rows << "";
    QTest::newRow("docker: empty") << true << false << 0 << message << "No containers found";
    QTest::newRow("services: first load") << false << true << -1 << loadingBody << "";
    QTest::newRow("services: no list") << false << false << -1 << message << "Services not available";
    QTest::newRow("services: rows") << false << false << 1 << rows << "";
    QTest::newRow("services: empty") << false << false << 0 << message << "No services found";
}

void ControlPanelsTest::panelBodies()
{
    QFETCH(bool, containers);
    QFETCH(bool, loading);
    QFETCH(int, list);
    QFETCH(int, body);
    QFETCH(QString, message);
    std::optional<JsonList> value;
    if (list >= 0)
        value = list ? records(R"js([{"id": "a", "name": "a"}])js") : JsonList{};
    // Only the chosen panel's list and loading flag are patched; the other panel's fields stay as
    // they were.
    StatePatch patch{.connected = true};
    if (containers) {
        patch.containers = value;
        patch.loadingContainers = loading;
    } else {
        patch.services = value;
        patch.loadingServices = loading;
    }
    StateTestSeam::apply(state(), patch);
    const ListPanel* panel = containers ? docker()->panel() : services()->panel();
    QCOMPARE(int(panel->body()), body);
    QCOMPARE(panel->message(), message);
    QCOMPARE(panel->refreshing(), loading);  // the header's small indicator on every refresh
}

void ControlPanelsTest::containerRows()
{
    // The three records are a capitalised running state, an exited one, and one with no name and a
    // numeric state.
    StateTestSeam::apply(state(), {.connected = true, .containers = records(R"js([
        {"id": "abc123", "name": "netdata", "image": "netdata/netdata:latest", "state": "Running", "status": "Up 3 days"},
        {"id": "def", "name": "web", "image": "nginx:1.27", "state": "exited", "status": "Exited (0)"},
        {"id": "abc", "state": 5}])js")});
    const auto rows = docker()->rows();
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[0]->title(), QString("netdata"));
    // A known name gets a fixed description line ahead of the image and status lines.
    QCOMPARE(rows[0]->line(0), QString("Zaawansowany monitoring - wykresy CPU/RAM/Network w czasie rzeczywistym"));
    QCOMPARE(rows[0]->line(1), QString("Image: netdata/netdata:latest"));
    QCOMPARE(rows[0]->line(2), QString("Up 3 days"));
    QVERIFY(rows[0]->good());
    // The running container offers Stop and Logs; the exited one and the odd one offer Start and
    // Logs.
    QCOMPARE(shownButtons(rows[0]), (QStringList{"Stop", "Logs"}));
    QCOMPARE(shownButtons(rows[1]), (QStringList{"Start", "Logs"}));
    QVERIFY(!rows[1]->good());
    // A record with missing or odd fields: "Unknown", empty lines, not running.
    QCOMPARE(rows[2]->title(), QString("Unknown"));
    QCOMPARE(rows[2]->line(1), QString("Image: "));
    QCOMPARE(shownButtons(rows[2]), (QStringList{"Start", "Logs"}));

    // A start of abc123 runs: its row and the row whose id is a prefix of it show the indicator.
    StateTestSeam::apply(state(), {.containerAction = QString("abc123-start")});
    QVERIFY(rows[0]->busy());
    QVERIFY(!rows[1]->busy());
    QVERIFY(rows[2]->busy());
    // An empty optional clears the running action, and every indicator with it.
    StateTestSeam::apply(state(), {.containerAction = std::optional<QString>()});
    QVERIFY(!rows[0]->busy() && !rows[2]->busy());
}

void ControlPanelsTest::serviceRows()
{
    // Only a boolean true counts: the last record's "yes" and 1 leave it stopped and not shown as
    // enabled.
    StateTestSeam::apply(state(), {.connected = true, .services = records(R"js([
        {"name": "nginx", "active": true, "enabled": true},
        {"name": "ngin", "active": true, "enabled": false},
        {"name": "cups"},
        {"name": "odd", "active": "yes", "enabled": 1}])js")});
    const auto rows = services()->rows();
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(rows[0]->line(0), QString("Serwer web - proxy dla API i obsługa HTTPS"));
    // "(enabled)" is added only when the service is also enabled, so the second record shows plain
    // Running.
    QCOMPARE(rows[0]->line(1), QString("Running (enabled)"));
    QCOMPARE(rows[1]->line(1), QString("Running"));
    QCOMPARE(rows[2]->line(1), QString("Stopped"));
    QCOMPARE(rows[3]->line(1), QString("Stopped"));
    QCOMPARE(shownButtons(rows[0]), (QStringList{"Stop", "Restart", "Logs"}));
    // Restart is offered whether the service runs or not.
    QCOMPARE(shownButtons(rows[2]), (QStringList{"Start", "Restart", "Logs"}));
    QVERIFY(rows[0]->good() && !rows[2]->good());

    StateTestSeam::apply(state(), {.serviceAction = QString("nginx-restart")});
    QVERIFY(rows[0]->busy());
    QVERIFY(rows[1]->busy());  // "ngin" is a prefix of the key
    QVERIFY(!rows[2]->busy());
}

void ControlPanelsTest::rowsKeepTheirWidgetsAndIndicatorWhenReordered()
{
    // Both containers are listed, with a stop of b2 already running.
    StateTestSeam::apply(state(), {.connected = true, .containers = records(R"js([
        {"id": "a1", "name": "one", "state": "running"}, {"id": "b2", "name": "two", "state": "running"}])js"),
                                   .containerAction = QString("b2-stop")});
    const auto before = docker()->rows();
    QVERIFY(before[1]->busy());
    // The Logs button of the first row; it keeps focus through the update below.
    ActionButton* logs = before[0]->button(2);
    logs->setFocus();
    QTRY_VERIFY(logs->hasFocus());
    // The next list has them the other way round, with changed texts.
    StateTestSeam::apply(state(), {.containers = records(R"js([
        {"id": "b2", "name": "two", "state": "running", "status": "Up 1 second"},
        {"id": "a1", "name": "one", "state": "exited"}])js")});
    const auto after = docker()->rows();
    // Rows are matched by id and moved, not rebuilt: the same widget objects appear in the new
    // order, and the indicator and focus go with them.
    QCOMPARE(after[0], before[1]);
    QCOMPARE(after[1], before[0]);
    QVERIFY(after[0]->busy());
    QVERIFY(!after[1]->busy());
    QVERIFY(logs->hasFocus());
    // Texts and buttons still follow the new records.
    QCOMPARE(after[0]->line(2), QString("Up 1 second"));
    QCOMPARE(shownButtons(after[1]), (QStringList{"Start", "Logs"}));
}

void ControlPanelsTest::unusableNamesShowNoButtons()
{
    // Names "..", ".", a missing or numeric name, a container id ".." and a missing id each leave
    // the row without actions.
    StateTestSeam::apply(state(), {.connected = true,
                                   .services = records(R"js([{"name": ".."}, {"name": "."}, {"active": true}, {"name": 7}])js"),
                                   .containers = records(R"js([{"id": "..", "name": "up"}, {"name": "no id"}])js")});
    for (const ListRow* row : services()->rows())
        QCOMPARE(shownButtons(row), QStringList{});
    for (const ListRow* row : docker()->rows())
        QCOMPARE(shownButtons(row), QStringList{});
}

void ControlPanelsTest::powerButtonsFollowTheLink()
{
    // Uses isVisible, not isVisibleTo, so the button must really be on screen.
    const auto shown = [this](const char* name) { return button(name)->isVisible(); };
    // Disconnected: wake only.
    QVERIFY(shown("wakeButton") && !shown("shutdownButton") && !shown("rebootButton"));
    QCOMPARE(button("wakeButton")->text(), QString("Wake Kelmo PC (WOL)"));
    // Connecting: none of the three.
    sim_->script("GET", "/health", delayedReply(300), 1);
    state()._connectToKelmoPC();
    QVERIFY(!shown("wakeButton") && !shown("shutdownButton") && !shown("rebootButton"));
    // Connected: shutdown above reboot.
    QTRY_VERIFY_WITH_TIMEOUT(state().isConnected(), 3000);
    QVERIFY(!shown("wakeButton") && shown("shutdownButton") && shown("rebootButton"));
    QCOMPARE(button("shutdownButton")->text(), QString("Shutdown Kelmo PC"));
    QCOMPARE(button("rebootButton")->text(), QString("Reboot Kelmo PC"));
    // A smaller y means higher on the card.
    QVERIFY(button("shutdownButton")->y() < button("rebootButton")->y());
}

void ControlPanelsTest::clickGoesThroughWhilePollsRedraw()
{
    // This test uses real polling against the simulator, with no patches, so the lists keep being
    // refreshed.
    state()._connectToKelmoPC();
    // Both lists in place first: a list that arrives later moves the panel
    // below it, and a pressed button that moves away from the pointer lets go.
    QTRY_VERIFY_WITH_TIMEOUT(state().containers() && !state().containers()->empty() && state().services(), 5000);
    // A short pause lets the layout settle after both lists arrive.
    QTest::qWait(100);
    // A QPointer turns null if its widget is deleted, and the checks below rely on that.
    QPointer<ListRow> row = docker()->rows().front();  // netdata, running
    QPointer<ActionButton> stop = row->button(1);
    QVERIFY(stop->isVisible());
    // The button is held down, not clicked: the release comes only after several refreshes.
    QTest::mousePress(stop, Qt::LeftButton);
    // Polls refresh the list (and redraw the page) while the button is held down.
    QSignalSpy redraws(&state(), &AdminDashboardState::containersChanged);
    // Waits for at least four list refreshes while the button is pressed, within ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(redraws.count() >= 4, 10000);
    QVERIFY(row && stop);  // the same widgets, never rebuilt
    QCOMPARE(docker()->rows().front(), row.data());
    // The press survives the redraws, so the release below still completes a click.
    QVERIFY(stop->isDown() && stop->isVisible());
    QTest::mouseRelease(stop, Qt::LeftButton);
    // Exactly one stop request for the first container reaches the simulator.
    QTRY_COMPARE_WITH_TIMEOUT(sim_->requestsTo("/docker/3f2a9c1b7d4e/stop").size(), std::size_t(1), 3000);
    // After the refresh the container offers Start.
    QTRY_COMPARE_WITH_TIMEOUT(shownButtons(docker()->rows().front()), (QStringList{"Start", "Logs"}), 5000);
}

void ControlPanelsTest::confirmationDialogAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("sends");
    // Only the confirming button sends the request; Cancel, Escape and a click beside the dialog
    // each close it without one.
    QTest::newRow("Reboot") << "confirm" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("click outside") << "outside" << false;
}

void ControlPanelsTest::confirmationDialogAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, sends);
    state()._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state().isConnected(), 3000);
    // The reboot endpoint answers with an error; the test only counts the requests that reach it.
    sim_->script("POST", "/system/reboot", reply(500, "{}"));
    QTest::mouseClick(button("rebootButton"), Qt::LeftButton);
    QPointer<QDialog> dialog = openDialog("confirmation");
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QString("Reboot Kelmo PC?"));
    QCOMPARE(dialog->findChild<QLabel*>("confirmationText")->text(),
             QString("This will restart Kelmo PC. All running processes will be stopped.\n\n"
                     "Are you sure you want to reboot?"));
    // buttons[0] is Cancel and buttons[1] is Reboot, as the clicks below assume.
    const auto buttons = dialog->findChildren<ActionButton*>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QString("Cancel"));
    QCOMPARE(buttons[1]->text(), QString("Reboot"));
    // The page below keeps going while the dialog is open.
    QSignalSpy redraws(&state(), &AdminDashboardState::changed);
    QTRY_VERIFY_WITH_TIMEOUT(redraws.count() >= 2, 3000);

    if (how == "confirm")
        QTest::mouseClick(buttons[1], Qt::LeftButton);
    else if (how == "cancel")
        QTest::mouseClick(buttons[0], Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else {
        // Whatever lies at that point of the window gets the click: the dimming layer.
        const QPoint point(5, dashboard_->height() - 5);
        // The point near the bottom-left corner lies outside the dialog; the click is sent in that
        // widget's own coordinates.
        QWidget* below = dashboard_->childAt(point);
        QTest::mouseClick(below, Qt::LeftButton, {}, below->mapFrom(dashboard_.get(), point));
    }
    // The QPointer clears once the dialog is deleted, not merely hidden.
    QTRY_VERIFY(!dialog);  // closed and deleted
    if (sends) {
        QTRY_COMPARE_WITH_TIMEOUT(sim_->requestsTo("/system/reboot").size(), std::size_t(1), 3000);
    } else {
        // Waits 300 ms so that a late request would have time to arrive before checking that none
        // came.
        QTest::qWait(300);
        QVERIFY(sim_->requestsTo("/system/reboot").empty());
    }
}

void ControlPanelsTest::logDialogs()
{
    state()._connectToKelmoPC();
    QTRY_VERIFY_WITH_TIMEOUT(state().isConnected(), 3000);
    std::string many = R"({"logs": [)";
    for (int i = 0; i < 200; ++i)
        many += (i ? ",\"line " : "\"line ") + std::to_string(i) + "\"";
    sim_->script("GET", "/docker/abc/logs", reply(200, many + "]}"));
    state()._showContainerLogs(QStringLiteral("abc"), QStringLiteral("web"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialog("containerLogs"), 3000);
    // The wait above only proves the dialog exists; this fetches it for inspection.
    QDialog* logs = openDialog("containerLogs");
    QCOMPARE(logs->findChild<QLabel*>("dialogTitle")->text(), QString("Container Logs: web"));
    auto* text = logs->findChild<QPlainTextEdit*>("containerLogText");
    QCOMPARE(text->size(), QSize(600, 400));
    QVERIFY(text->isReadOnly());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(text->font().pointSize(), 12);
    // Either the font asks for fixed pitch or the font actually resolved is fixed-pitch.
    QVERIFY(text->font().fixedPitch() || QFontInfo(text->font()).fixedPitch());
    // The 200 lines, joined by newlines, split back into exactly 200.
    QCOMPARE(text->toPlainText().split('\n').size(), 200);
    QCOMPARE(text->verticalScrollBar()->value(), 0);  // opens at its top
    // A poll while it is open leaves it open.
    QSignalSpy redraws(&state(), &AdminDashboardState::changed);
    QTRY_VERIFY_WITH_TIMEOUT(redraws.count() >= 2, 3000);
    QVERIFY(openDialog("containerLogs"));
    // The last action button closes the dialog.
    QTest::mouseClick(logs->findChildren<ActionButton*>().last(), Qt::LeftButton);
    QTRY_VERIFY(!openDialog("containerLogs"));

    state()._showServiceLogs(QStringLiteral("nginx"));
    QDialog* service = openDialog("serviceLogsDialog");
    QVERIFY(service);
    QCOMPARE(service->findChild<QLabel*>("dialogTitle")->text(), QString("Service Logs: nginx"));
    auto* viewer = service->findChild<ServiceLogsWidget*>();
    QCOMPARE(viewer->size(), QSize(600, 400));
    QCOMPARE(viewer->serviceName, QString("nginx"));
    // The service log viewer shows seven fixed lines, one of them naming the service.
    const QStringList lines = viewer->state()._logs;
    QCOMPARE(lines, (QStringList{"[INFO] Connected to service logs", "[INFO] Showing last 100 lines...", "",
                                 "Use \"journalctl -u nginx -f\" for full logs", "",
                                 "Note: Real-time WebSocket streaming requires",
                                 "additional implementation in Kelmo API"}));
    auto* list = viewer->findChild<QListView*>();
    QCOMPARE(list->model()->rowCount(), 7);
    // The state scrolls through the list view's own vertical scroll bar.
    QCOMPARE(viewer->state()._scrollController, list->verticalScrollBar());
    QTest::keyClick(service, Qt::Key_Escape);
    QTRY_VERIFY(!openDialog("serviceLogsDialog"));
}

// Creates the application and runs each private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(ControlPanelsTest)
#include "tst_control_panels.moc"
