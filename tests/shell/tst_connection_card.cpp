/*
 * Drives a shown AdminDashboard window against a simulated server to check the connection card:
 * its labels, the connect/disconnect button, the notification bar and the bundled icon font. init
 * builds a fresh simulator and dashboard before each test, and cleanup destroys them again.
 * Widgets are looked up by object name through small helpers, so each lookup reflects the widget
 * tree as it is at that moment. Tests click or type on the button and then poll labels with
 * timeouts, because connecting and notices complete through the event loop.
 */
#include "AdminDashboard.h"
#include "AdminDashboardState.h"
#include "Icons.h"
#include "NotificationQueue.h"
#include "TalvoroAdminApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class ConnectionCardTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> sim_;
    std::unique_ptr<AdminDashboard> dashboard_;

    // Looked up on every call instead of cached, so a test sees any button the page puts in place;
    // pressSurvivesRedraws compares two lookups to prove the widget was kept.
    QPushButton* button() { return dashboard_->findChild<QPushButton*>("connectButton"); }
    QString text(const char* name) { return dashboard_->findChild<QLabel*>(name)->text(); }
    // isVisible is false whenever the widget or any ancestor is hidden, so this checks what is
    // actually on screen.
    bool shown(const char* name) { return dashboard_->findChild<QWidget*>(name)->isVisible(); }

private slots:
    // Runs once before all tests, so application-wide setup is in place before any dashboard is
    // built.
    void initTestCase() { TalvoroAdminApp::setUp(*qApp); }
    void init();
    void cleanup();
    void disconnectedPage();
    void connectAndDisconnectByClicking();
    void failedConnectShowsTheNotificationBar();
    void pressSurvivesRedraws();
    void keyboardOperatesTheButton();
    void iconFontIsBuiltIn();
};

void ConnectionCardTest::init()
{
    sim_ = startSim();
    QVERIFY(sim_);
    // The settings list two addresses, the simulator and one that refuses connections; the card is
    // expected to end up on the simulator's address.
    dashboard_ = std::make_unique<AdminDashboard>(settingsFor({baseUrl(*sim_), refusedUrl()}), quickTimings());
    dashboard_->resize(1000, 700);
    dashboard_->show();
    // Waiting for the window to be exposed makes visibility checks and synthetic mouse clicks act
    // on a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(dashboard_.get()));
}

void ConnectionCardTest::cleanup()
{
    // The dashboard goes first so it is never left talking to a simulator that is already gone.
    dashboard_.reset();
    sim_.reset();
}

void ConnectionCardTest::disconnectedPage()
{
    QCOMPARE(text("appTitle"), QString("Talvoro Admin"));
    QCOMPARE(text("appVersion"), QString("Version 1.0.0"));
    QCOMPARE(text("connectionStatus"), QString("Disconnected"));
    QVERIFY(!shown("connectionUrl"));
    QVERIFY(!shown("connectedArea"));
    QCOMPARE(button()->text(), QString("Connect"));
    QVERIFY(button()->isEnabled());
    // Nothing is sent to the server until the user asks.
    QTest::qWait(300);
    QVERIFY(sim_->requests().empty());
}

void ConnectionCardTest::connectAndDisconnectByClicking()
{
    // Delaying the health reply keeps the dashboard in its connecting state long enough for the
    // checks right after the click.
    sim_->script("GET", "/health", delayedReply(300), 1);
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(button()->text(), QString("Connecting..."));
    // While the attempt runs the button is disabled, so a second click cannot start another
    // attempt, and the status still reads Disconnected until the reply arrives.
    QVERIFY(!button()->isEnabled());
    QCOMPARE(text("connectionStatus"), QString("Disconnected"));

    QTRY_COMPARE_WITH_TIMEOUT(text("connectionStatus"), QString("Connected"), 3000);
    QCOMPARE(text("connectionUrl"), "URL: " + baseUrl(*sim_));
    QVERIFY(shown("connectionUrl"));
    QVERIFY(shown("connectedArea"));
    QCOMPARE(button()->text(), QString("Disconnect"));
    QVERIFY(button()->isEnabled());
    QVERIFY(shown("notificationBar"));
    QCOMPARE(text("notificationMessage"), "Connected to Kelmo PC at " + baseUrl(*sim_));

    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(text("connectionStatus"), QString("Disconnected"));
    QCOMPARE(button()->text(), QString("Connect"));
    QVERIFY(!shown("connectedArea"));
    QVERIFY(!dashboard_->state().isConnected());
    // The disconnect notice waits for the connect notice to close.
    QTRY_COMPARE_WITH_TIMEOUT(text("notificationMessage"), QString("Disconnected from Kelmo PC"), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!shown("notificationBar"), 2000);
}

void ConnectionCardTest::failedConnectShowsTheNotificationBar()
{
    // With the simulator stopped the connect attempt fails, and the bar must list what to check.
    sim_->stop();
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown("notificationBar"), 3000);
    QCOMPARE(text("notificationMessage"),
             QString("Failed to connect to Kelmo PC. Please ensure:\n- Kelmo PC is running\n"
                     "- Network is accessible\n- Firewall allows connections"));
    auto* bar = dashboard_->findChild<QWidget*>("notificationBar");
    // The bar's accessible name mirrors its message, so assistive tools announce the same text.
    QCOMPARE(bar->accessibleName(), text("notificationMessage"));
    // Messages carry server text: never read as markup.
    QCOMPARE(dashboard_->findChild<QLabel*>("notificationMessage")->textFormat(), Qt::PlainText);
    // Floating above the bottom edge, inside the window.
    QVERIFY(bar->geometry().bottom() < dashboard_->height());
    // With the window 700 pixels high, the bar's bottom edge must fall between 660 and 699.
    QVERIFY(bar->geometry().bottom() > dashboard_->height() - 40);
    QCOMPARE(button()->text(), QString("Connect"));
}

void ConnectionCardTest::pressSurvivesRedraws()
{
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dashboard_->state().isConnected(), 3000);
    QPushButton* before = button();
    // The spy is tied to the first button, so it counts a click only if that same widget receives
    // both press and release.
    QSignalSpy clicked(before, &QPushButton::clicked);
    QTest::mousePress(before, Qt::LeftButton);
    // Polls redraw the page several times while the button is held down.
    QSignalSpy redraws(&dashboard_->state(), &AdminDashboardState::changed);
    QTRY_VERIFY_WITH_TIMEOUT(redraws.count() >= 4, 3000);
    QCOMPARE(button(), before);
    QTest::mouseRelease(before, Qt::LeftButton);
    // Exactly one click arrives after the redraws, and it disconnects.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!dashboard_->state().isConnected());
}

void ConnectionCardTest::keyboardOperatesTheButton()
{
    button()->setFocus();
    // Space on a focused push button clicks it, just as a mouse click would.
    QTest::keyClick(button(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(dashboard_->state().isConnected(), 3000);
    // The TabFocus bit means keyboard users can reach the button with Tab.
    QVERIFY(button()->focusPolicy() & Qt::TabFocus);
}

void ConnectionCardTest::iconFontIsBuiltIn()
{
    // The font ships as a Qt resource inside the program.
    QVERIFY(QFile::exists(":/fonts/MaterialIcons-Regular.ttf"));
    QVERIFY(Icons::loadFont());
    // Our own copy, even where the system has a Material Icons font of its own.
    QCOMPARE(QFontInfo(Icons::font(24)).family(), QString("Talvoro Icons"));
    // Every glyph the program draws is in it.
    const QFontMetrics metrics(Icons::font(24));
    for (const char16_t glyph : Icon::all)
        QVERIFY2(metrics.inFont(QChar(glyph)), qPrintable(QString::number(glyph, 16)));
}

// QTEST_MAIN creates a QApplication, which the shown widgets need.
QTEST_MAIN(ConnectionCardTest)
#include "tst_connection_card.moc"
