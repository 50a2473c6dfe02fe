// The updates card and the update dialog as the user sees them.
#include "ActionButton.h"
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QtTest>

namespace {
// The path the simulator answers for the release feed; init joins it to the simulator's base URL.
const std::string kFeedPath = "/repos/talvoro/talvoro-admin/releases/latest";

}  // namespace

class UpdatesCardTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> feed_;
    std::unique_ptr<AdminDashboard> dashboard_;
    // Widgets are looked up by object name on every call, and label() searches only inside the
    // updates card.
    QWidget* card() { return dashboard_->findChild<QWidget*>("updatesCard"); }
    QPushButton* button() { return dashboard_->findChild<QPushButton*>("checkForUpdates"); }
    QLabel* label(const char* name) { return card()->findChild<QLabel*>(name); }

private slots:
    void initTestCase() { TalvoroAdminApp::setUp(*qApp); }
    void init();
    void cleanup();
    void threeStates();
    void dialogButtons();
};

void UpdatesCardTest::init()
{
    feed_ = startSim();
    QVERIFY(feed_);
    // Both URLs given to settingsFor come from refusedUrl(); only the release feed is pointed at
    // the simulator.
    Settings settings = settingsFor({refusedUrl(), refusedUrl()});
    settings.releaseFeedUrl = baseUrl(*feed_) + QString::fromStdString(kFeedPath);
    // quickTimings() is passed alongside the settings when the dashboard is built.
    dashboard_ = std::make_unique<AdminDashboard>(settings, quickTimings());
    dashboard_->resize(1100, 800);
    dashboard_->show();
    // Waits until the window is exposed, so visibility and position checks see real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(dashboard_.get()));
}

void UpdatesCardTest::cleanup()
{
    // The dashboard is destroyed before the simulator it sends requests to.
    dashboard_.reset();
    feed_.reset();
}

void UpdatesCardTest::threeStates()
{
    // No result: the button, no version lines; in the top row beside the connection card.
    QVERIFY(card()->isVisible());
    QCOMPARE(card()->y(), dashboard_->findChild<QWidget*>("connectionCard")->y());
    QCOMPARE(button()->text(), QString("Check for Updates"));
    QVERIFY(button()->isEnabled());
    QVERIFY(!label("latestVersion")->isVisible());

    // Checking.
    feed_->script("GET", kFeedPath, delayedReply(300, 200, R"({"tag_name": "v1.0.0"})"), 1);
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(button()->text(), QString("Checking..."));
    QVERIFY(!button()->isEnabled());
    QVERIFY(!label("latestVersion")->isVisible());

    // Result, not newer: "Latest:" grey.
    QTRY_COMPARE_WITH_TIMEOUT(button()->text(), QString("Check for Updates"), 3000);
    QVERIFY(button()->isEnabled());
    QVERIFY(label("latestVersion")->isVisible());
    QCOMPARE(label("currentVersion")->text(), dashboard_->state().appVersion());
    QCOMPARE(label("latestVersion")->text(), QString("1.0.0"));
    QCOMPARE(label("latestVersion")->palette().color(QPalette::WindowText), QColor(0x75, 0x75, 0x75));

    // Newer: green. A failed check goes back to no result.
    feed_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v2.0.0"})"), 1);
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(label("latestVersion")->text(), QString("2.0.0"), 3000);
    QCOMPARE(label("latestVersion")->palette().color(QPalette::WindowText), QColor(0x4C, 0xAF, 0x50));
    // A 404 makes the check fail. The button text after the check is the same as before the click,
    // so the wait below polls isCheckingUpdates instead of the text.
    feed_->script("GET", kFeedPath, reply(404, "{}"), 1);
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard_->state().isCheckingUpdates(), 3000);
    QVERIFY(!label("latestVersion")->isVisible());
}

void UpdatesCardTest::dialogButtons()
{
    feed_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v2.0.0", "html_url": "http://127.0.0.1:1/r"})"));
    // Starts the check directly instead of through the button.
    dashboard_->state()._checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(openDialog("updateDialog"), 3000);
    QDialog* dialog = openDialog("updateDialog");
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QString("Update Available"));
    QCOMPARE(dialog->findChild<QLabel*>("dialogCurrentVersion")->text(), dashboard_->state().appVersion());
    QCOMPARE(dialog->findChild<QLabel*>("dialogLatestVersion")->text(), QString("2.0.0"));
    const auto buttons = dialog->findChildren<ActionButton*>();
    // Exactly two action buttons, checked in the order findChildren returns them: "Later" first,
    // "Download" second.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QString("Later"));
    QCOMPARE(buttons[1]->text(), QString("Download"));
    // "Later" closes it and nothing else happens.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTRY_VERIFY(!openDialog("updateDialog"));
    // Gives a late notification 100 ms to appear before the check below.
    QTest::qWait(100);
    // Passes when there is no notification at all, or when the current one is not an update
    // failure.
    QVERIFY(!dashboard_->notifications().current() ||
            !dashboard_->notifications().current()->message.startsWith("Update failed"));
}

QTEST_MAIN(UpdatesCardTest)
#include "tst_updates_card.moc"
