// The release check: version comparison, the feed's type rules, and what a
// check shows and says, against a scripted feed.
#include "AdminDashboardState.h"
#include "ReleaseFeed.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono;

namespace {
// The same path goes into the state's settings and into every script and request lookup; these
// must match exactly.
const std::string kFeedPath = "/repos/talvoro/talvoro-admin/releases/latest";
}

class ReleaseCheckTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> feed_;
    std::unique_ptr<RecordingSink> sink_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    // Declared last, so on destruction it goes before the sink and dialogs it was given.
    std::unique_ptr<AdminDashboardState> state_;

private slots:
    void init();
    void cleanup();
    void newerVersion_data();
    void newerVersion();
    void releaseFields_data();
    void releaseFields();
    void wrongTypesFail_data();
    void wrongTypesFail();
    void programVersion();
    void checks_data();
    void checks();
    void overlappingChecksEachReport();
    void checkAfterDisposalChangesNothing();
};

void ReleaseCheckTest::init()
{
    // A fresh feed for each test, so scripts and request logs never carry over.
    feed_ = startSim();
    QVERIFY(feed_);
    sink_ = std::make_unique<RecordingSink>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    Settings settings = settingsFor({refusedUrl(), refusedUrl()});
    // Only the release feed points at the live simulation; the two addresses passed to settingsFor
    // come from refusedUrl.
    settings.releaseFeedUrl = baseUrl(*feed_) + QString::fromStdString(kFeedPath);
    state_ = std::make_unique<AdminDashboardState>(settings, quickTimings(), *sink_, dialogs_.get());
}

void ReleaseCheckTest::cleanup()
{
    // The state goes first, while the feed it may still be waiting on is alive.
    state_.reset();
    feed_.reset();
}

void ReleaseCheckTest::newerVersion_data()
{
    // Rows are traced through the expected result: only three dot-separated parts are compared,
    // and a missing or unreadable part counts as 0.
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "1.2.10" << "1.2.9" << true;
    QTest::newRow("older") << "1.2.9" << "1.3.0" << false;
    QTest::newRow("equal") << "2.0.0" << "2.0.0" << false;
    // "1.2" reads as 1.2.0, equal to the current version, so it is not newer.
    QTest::newRow("missing part is 0") << "1.2" << "1.2.0" << false;
    QTest::newRow("fourth part ignored") << "2.0.0.5" << "2.0.0" << false;
    // "3-beta" is not a number and becomes 0, giving 1.2.0 against 1.2.0; the next row shows the
    // second part still decides, 2 over 1.
    QTest::newRow("suffix makes the part 0") << "1.2.3-beta" << "1.2.0" << false;
    QTest::newRow("suffix against 1.1") << "1.2.3-beta" << "1.1.9" << true;
    QTest::newRow("empty is 0.0.0") << "" << "0.0.0" << false;
    QTest::newRow("anything beats empty") << "0.0.1" << "" << true;
    // Blanks around the parts are ignored, so 1.3.0 beats 1.2.9.
    QTest::newRow("blanks") << " 1 . 3 .0" << "1.2.9" << true;
    QTest::newRow("sign") << "+2.0.0" << "1.9.9" << true;
    QTest::newRow("negative") << "-1.0.0" << "0.0.0" << false;
    // 0x10 is read as hexadecimal 16, which beats 15.
    QTest::newRow("hexadecimal") << "0x10.0.0" << "15.0.0" << true;
    // "x" becomes 0, giving 0.9.9 against 0.0.1.
    QTest::newRow("not a number") << "x.9.9" << "0.0.1" << true;
    // One past the largest signed 64-bit value is out of range and becomes 0, so 0.0.0 loses to
    // 1.0.0; the next row shows that the largest value itself still parses.
    QTest::newRow("out of range is 0") << "9223372036854775808.0.0" << "1.0.0" << false;
    QTest::newRow("largest") << "9223372036854775807.0.0" << "1.0.0" << true;
    // "release-1" is not a number and counts as 0, so the tag compares as 0.4.0 against 0.3.0.
    QTest::newRow("release-v1.4 is 0.4.0") << "release-1.4" << "0.3.0" << true;
}

void ReleaseCheckTest::newerVersion()
{
    QFETCH(QString, latest);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    // _isNewerVersion is static and is called here without any state.
    QCOMPARE(AdminDashboardState::_isNewerVersion(latest, current), newer);
}

void ReleaseCheckTest::releaseFields_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("address");  // empty: none
    QTest::newRow("v removed") << R"({"tag_name": "v1.4.0"})" << "1.4.0" << "";
    QTest::newRow("no v") << R"({"tag_name": "1.4.0"})" << "1.4.0" << "";
    // Only the first "v" is removed, wherever it stands, not just a leading one.
    QTest::newRow("first v only") << R"({"tag_name": "release-v1.4v"})" << "release-1.4v" << "";
    // A null tag is accepted and gives an empty version; a tag of the wrong type fails instead
    // (see wrongTypesFail).
    QTest::newRow("no tag") << R"({"tag_name": null})" << "" << "";
    // The first asset whose name ends in ".zip" and that has an address wins; notes.txt is
    // skipped, and html_url is not used once an archive is found.
    QTest::newRow("first zip asset") << R"({"tag_name": "v2", "assets": [
        {"name": "notes.txt", "browser_download_url": "https://h/notes"},
        {"name": "app.zip", "browser_download_url": "https://h/app.zip"},
        {"name": "other.zip", "browser_download_url": "https://h/other.zip"}], "html_url": "https://h/page"})"
                                     << "2" << "https://h/app.zip";
    // The ".zip" test is case-sensitive, so the release page becomes the address.
    QTest::newRow("ZIP in capitals is no archive") << R"({"assets": [{"name": "APP.ZIP",
        "browser_download_url": "https://h/APP.ZIP"}], "html_url": "https://h/page"})" << "" << "https://h/page";
    // An archive without an address is passed over, and the page is used instead.
    QTest::newRow("archive without address") << R"({"assets": [{"name": "a.zip"}], "html_url": "https://h/page"})"
                                             << "" << "https://h/page";
    // With no usable asset and no page, there is no address at all.
    QTest::newRow("unnamed asset") << R"({"assets": [{"browser_download_url": "https://h/x.zip"}]})" << "" << "";
    QTest::newRow("nothing") << R"({"assets": []})" << "" << "";
}

void ReleaseCheckTest::releaseFields()
{
    QFETCH(QString, reply);
    QFETCH(QString, version);
    QFETCH(QString, address);
    const auto parsed = parseRelease(Json::parse(reply.toStdString()));
    // parseRelease gives a Release on success and a message string on failure.
    QVERIFY(std::holds_alternative<Release>(parsed));
    const Release& release = std::get<Release>(parsed);
    QCOMPARE(release.latestVersion, version);
    QCOMPARE(release.downloadAddress.value_or(QString()), address);
}

void ReleaseCheckTest::wrongTypesFail_data()
{
    QTest::addColumn<QString>("reply");
    // Present fields of the wrong type fail the whole parse rather than being skipped; so does a
    // top-level array.
    QTest::newRow("tag a number") << R"({"tag_name": 2})";
    QTest::newRow("assets an object") << R"({"assets": {}})";
    QTest::newRow("asset not an object") << R"({"assets": ["a.zip"]})";
    QTest::newRow("asset name a number") << R"({"assets": [{"name": 1}]})";
    QTest::newRow("address a list") << R"({"assets": [{"name": "a.zip", "browser_download_url": []}]})";
    QTest::newRow("page a number") << R"({"html_url": 5})";
    QTest::newRow("an array") << R"([])";
}

void ReleaseCheckTest::wrongTypesFail()
{
    QFETCH(QString, reply);
    const auto parsed = parseRelease(Json::parse(reply.toStdString()));
    QVERIFY(std::holds_alternative<QString>(parsed));
}

void ReleaseCheckTest::programVersion()
{
    // shownVersion drops everything from "+" onwards.
    QCOMPARE(shownVersion("1.2.3+4"), QString("1.2.3"));
    QCOMPARE(shownVersion("1.2.3"), QString("1.2.3"));
    QSignalSpy redraws(state_.get(), &AdminDashboardState::updatesChanged);
    state_->_loadAppVersion();
    QVERIFY(!state_->appVersion().isEmpty());
    QVERIFY(!state_->appVersion().contains('+'));
}

void ReleaseCheckTest::checks_data()
{
    // -1 makes the feed not answer at all, so the check runs into its time limit.
    QTest::addColumn<int>("status");  // -1: no answer within the limit
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("latest");  // "-": none after the check
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("notification");
    // A newer release with an archive address brings the offer dialog and no notification.
    QTest::newRow("newer: the dialog") << 200 << R"({"tag_name": "v2.0.0", "assets": [{"name": "a.zip",
        "browser_download_url": "https://h/a.zip"}]})" << "2.0.0" << 1 << "";
    QTest::newRow("same version") << 200 << R"({"tag_name": "v1.0.0"})" << "1.0.0" << 0
                                  << "You are running the latest version!";
    QTest::newRow("older") << 200 << R"({"tag_name": "0.9.9"})" << "0.9.9" << 0 << "You are running the latest version!";
    // A newer release with neither archive nor page gives no dialog and no message, yet
    // latestVersion is still set.
    QTest::newRow("newer without any address") << 200 << R"({"tag_name": "v3"})" << "3" << 0 << "";
    // HTTP errors leave latestVersion unset ("-") and post a single failure message.
    QTest::newRow("403") << 403 << "{}" << "-" << 0 << "Failed to check for updates: Exception: Failed to fetch releases: 403";
    QTest::newRow("404") << 404 << "{}" << "-" << 0 << "Failed to check for updates: Exception: Failed to fetch releases: 404";
    QTest::newRow("not JSON") << 200 << "<html>" << "-" << 0 << "Failed to check for updates: The reply is not valid JSON";
    QTest::newRow("wrong type") << 200 << R"({"tag_name": 1})" << "-" << 0
                                << "Failed to check for updates: the release feed's \"tag_name\" is not a text";
    // The expected text names a 0.6-second limit.
    QTest::newRow("time-out") << -1 << "" << "-" << 0 << "Failed to check for updates: Request timed out after 0.6 seconds";
}

void ReleaseCheckTest::checks()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, latest);
    QFETCH(int, dialogs);
    QFETCH(QString, notification);
    feed_->script("GET", kFeedPath, status < 0 ? noAnswer() : reply(status, body.toStdString()));
    state_->_checkForUpdates();
    // The checking flag is set as soon as the call returns, and no version is known until the
    // reply arrives.
    QVERIFY(state_->isCheckingUpdates());
    QVERIFY(!state_->latestVersion());
    QTRY_VERIFY_WITH_TIMEOUT(!state_->isCheckingUpdates(), 3000);
    QCOMPARE(state_->latestVersion().value_or("-"), latest);
    // Polled, because the dialog may appear after the flag has cleared.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->offers.size(), dialogs, 1000);
    if (dialogs)
        QCOMPARE(dialogs_->offers.first(), (QPair<QString, QString>{state_->appVersion(), latest}));
    // A short wait lets late notifications arrive, so an extra message still fails the comparison
    // below.
    QTest::qWait(50);
    QCOMPARE(sink_->messages(), notification.isEmpty() ? QStringList{} : QStringList{notification});
    QVERIFY(feed_->requestsTo(kFeedPath).front().method == "GET");
}

void ReleaseCheckTest::overlappingChecksEachReport()
{
    // The first takes longer; the second ends first and clears the flag while the first still runs.
    feed_->script("GET", kFeedPath, delayedReply(300, 200, R"({"tag_name": "v9.0.0", "html_url": "https://h/p"})"), 1);
    feed_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v9.0.0", "html_url": "https://h/p"})"), 1);
    state_->_checkForUpdates();
    // Waits until the first request has reached the feed, so that the second check's request is
    // the one that gets the immediate script.
    QTRY_COMPARE_WITH_TIMEOUT(feed_->requestsTo(kFeedPath).size(), std::size_t(1), 2000);
    state_->_checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->offers.size(), 1, 2000);
    // The fast check has finished and cleared the flag, even though the slow one is still pending.
    QVERIFY(!state_->isCheckingUpdates());
    // The slow check still reports, opening a second dialog.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->offers.size(), 2, 2000);  // a dialog over a dialog
}

void ReleaseCheckTest::checkAfterDisposalChangesNothing()
{
    // A 403 that arrives after 200 ms.
    feed_->script("GET", kFeedPath, delayedReply(200, 403));
    state_->_checkForUpdates();
    // Disposed before the reply arrives.
    state_->dispose();
    // 500 ms is well past the 200 ms delay, so the reply has come and gone.
    QTest::qWait(500);
    // The flag stays set, because the finished check was not applied after disposal.
    QVERIFY(state_->isCheckingUpdates());
    // The 403 posts no message either.
    QVERIFY(sink_->posted.isEmpty());
}

QTEST_GUILESS_MAIN(ReleaseCheckTest)
#include "tst_release_check.moc"
