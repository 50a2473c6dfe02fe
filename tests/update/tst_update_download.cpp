// Downloading an update: the checks, the failures, and a whole update of a
// throwaway installation by the real updater.
#include "AdminDashboardState.h"
#include "ProgramLibrary.h"
#include "TestSupport.h"
#include "UpdateFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const std::string kFeedPath = "/repos/talvoro/talvoro-admin/releases/latest";
const QString kUpdaterName = QStringLiteral("updater");

kelmosim::ScriptedReply fileReply(const QByteArray& content, const std::string& type = "application/zip")
{
    kelmosim::ScriptedReply r;
    r.status = 200;
    r.body = content.toStdString();
    r.contentType = type;
    return r;
}

QByteArray sha256Hex(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

}  // namespace

class UpdateDownloadTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<kelmosim::KelmoSim> server_;
    std::unique_ptr<RecordingSink> sink_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<AdminDashboardState> state_;
    QTemporaryDir tmp_;
    QString install_;
    QByteArray archive_;

    QString url(const std::string& path) const { return baseUrl(*server_) + QString::fromStdString(path); }
    void makeState(const QString& publicKey = QString(), qint64 maxArchiveBytes = Settings().maxArchiveBytes)
    {
        Settings settings = settingsFor({refusedUrl(), refusedUrl()});
        settings.releaseFeedUrl = url(kFeedPath);
        settings.updatePublicKey = publicKey;
        settings.maxArchiveBytes = maxArchiveBytes;
        state_ = std::make_unique<AdminDashboardState>(settings, quickTimings(), *sink_, dialogs_.get());
    }
    // The feed offers 9.0.0 with the archive (and, when given, digest and signature).
    void publish(const QString& digest = QString(), bool signature = false, bool serveArchive = true)
    {
        server_->clearScripts();
        Json archive = {{"name", "talvoro-admin-9.0.0.zip"}, {"browser_download_url", url("/files/app.zip").toStdString()}};
        if (!digest.isEmpty())
            archive["digest"] = digest.toStdString();
        Json assets = Json::array({{{"name", "notes.txt"}, {"browser_download_url", url("/files/notes").toStdString()}},
                                   archive});
        if (signature)
            assets.push_back({{"name", "talvoro-admin-9.0.0.zip.minisig"},
                              {"browser_download_url", url("/files/app.zip.minisig").toStdString()}});
        server_->script("GET", kFeedPath, reply(200, Json{{"tag_name", "v9.0.0"}, {"assets", assets}}.dump()));
        if (serveArchive)
            server_->script("GET", "/files/app.zip", fileReply(archive_));
    }
    // Checks, answers "Download", and waits for the outcome.
    void checkAndDownload()
    {
        dialogs_->offerAnswer = true;
        state_->_checkForUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(!sink_->posted.isEmpty() || !dialogs_->exits.isEmpty(), 10000);
    }

private slots:
    void init();
    void cleanup();
    void failures_data();
    void failures();
    void digests_data();
    void digests();
    void signatures_data();
    void signatures();
    void webPageOpensInTheBrowser();
    void oneDownloadAtATime();
    void wholeUpdate();
};

void UpdateDownloadTest::init()
{
    setProgramLibraryDirectory(TALVORO_CHARTS_DIR);  // the build's program folder
    server_ = startSim();
    QVERIFY(server_);
    sink_ = std::make_unique<RecordingSink>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    QVERIFY(tmp_.isValid());
    install_ = tmp_.path() + "/install " + QString::number(QRandomGenerator::global()->generate());
    QDir().mkpath(install_);
    dialogs_->program = install_ + "/talvoro_admin";
    QFile::copy(UPDATER_QUICK_PROGRAM, install_ + "/" + kUpdaterName);
    const QString buildDir = tmp_.path() + "/release";
    makeArchive(tmp_.path() + "/app.zip", {{"new.txt", "new version"}, {"bin/", {}}, {"bin/lib.dat", "lib"}});
    archive_ = readFile(tmp_.path() + "/app.zip");
    makeState();
}

void UpdateDownloadTest::cleanup()
{
    state_.reset();
    server_.reset();
}

void UpdateDownloadTest::failures_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("text");
    QTest::newRow("404") << "404" << "Update failed: Exception: Download failed: 404";
    QTest::newRow("a web page instead of an archive") << "page" << "Update failed: the download is not a ZIP archive";
    QTest::newRow("no updater beside the program") << "no updater"
                                                   << "Update failed: Exception: Updater.exe not found in app directory";
    QTest::newRow("an entry climbing out") << "zip-slip" << "Update failed: the entry \"../evil.txt\"";
    QTest::newRow("plain http from elsewhere") << "http" << "Update failed: Exception: the download address is not https";
    QTest::newRow("announced size over the cap") << "large" << "Update failed: Exception: the download is larger than 100 bytes";
    QTest::newRow("unannounced size over the cap") << "large, chunked"
                                                   << "Update failed: Exception: the download is larger than 100 bytes";
    QTest::newRow("no reply at all") << "hang"
                                     << "Update failed: Exception: the download stalled: nothing arrived for 0.6 seconds";
    QTest::newRow("stalls halfway") << "stall"
                                    << "Update failed: Exception: the download stalled: nothing arrived for 0.6 seconds";
}

void UpdateDownloadTest::failures()
{
    QFETCH(QString, case_);
    QFETCH(QString, text);
    publish(QString(), false, case_ == "no updater");
    if (case_ == "404") {
        server_->script("GET", "/files/app.zip", reply(404, "{}"));
    } else if (case_ == "page") {
        server_->script("GET", "/files/app.zip", fileReply("<!DOCTYPE html><html>release</html>", "text/html"));
    } else if (case_ == "no updater") {
        QFile::remove(install_ + "/" + kUpdaterName);
    } else if (case_ == "zip-slip") {
        makeArchive(tmp_.path() + "/evil.zip", {{"ok.txt", "ok"}, {"../evil.txt", "evil"}});
        server_->script("GET", "/files/app.zip", fileReply(readFile(tmp_.path() + "/evil.zip")));
    } else if (case_.startsWith("large")) {
        makeState(QString(), 100);
        kelmosim::ScriptedReply big = fileReply(archive_);
        big.chunked = case_.endsWith("chunked");
        server_->script("GET", "/files/app.zip", big);
    } else if (case_ == "hang") {
        server_->script("GET", "/files/app.zip", noAnswer());
    } else if (case_ == "stall") {
        // Headers and a first few bytes, then a pause longer than the stall limit.
        kelmosim::ScriptedReply slow = fileReply(archive_);
        slow.chunkDelay = std::chrono::milliseconds(1500);
        server_->script("GET", "/files/app.zip", slow);
    } else if (case_ == "http") {
        // TEST-NET-1, a documentation address: refused before anything is sent.
        server_->clearScripts();
        server_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v9", "assets": [{"name": "a.zip",
            "browser_download_url": "http://192.0.2.1/a.zip"}]})"));
    }
    checkAndDownload();
    QCOMPARE(sink_->errors().size(), 1);
    QVERIFY2(sink_->errors().first().startsWith(text), qPrintable(sink_->errors().first()));
    QVERIFY(dialogs_->exits.isEmpty());
    QVERIFY(!QFile::exists(QDir::tempPath() + "/evil.txt"));
    if (case_.startsWith("large"))
        QVERIFY(!QFile::exists(QDir::tempPath() + "/talvoro_admin_update.zip"));  // no partial archive is kept
}

void UpdateDownloadTest::digests_data()
{
    QTest::addColumn<QString>("digest");  // "<hash>" stands for the archive's own
    QTest::addColumn<bool>("accepted");
    QTest::newRow("matching") << "sha256:<hash>" << true;
    QTest::newRow("upper case") << "sha256:<HASH>" << true;
    QTest::newRow("another archive's") << "sha256:" + QString::fromLatin1(sha256Hex("other")) << false;
    QTest::newRow("another algorithm: ignored") << "sha512:abc" << true;
    QTest::newRow("absent: ignored") << "" << true;
}

void UpdateDownloadTest::digests()
{
    QFETCH(QString, digest);
    QFETCH(bool, accepted);
    digest.replace("<hash>", QString::fromLatin1(sha256Hex(archive_)));
    digest.replace("<HASH>", QString::fromLatin1(sha256Hex(archive_).toUpper()));
    publish(digest);
    checkAndDownload();
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
    } else {
        QCOMPARE(sink_->errors(), QStringList{"Update failed: Exception: the archive's SHA-256 does not match the "
                                              "release's digest"});
    }
}

void UpdateDownloadTest::signatures_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("error");  // empty: the update goes ahead
    QTest::newRow("good") << "good" << "";
    QTest::newRow("missing") << "missing" << "Update failed: Exception: the release carries no signature";
    QTest::newRow("another key") << "wrong key" << "Update failed: Exception: the signature does not match";
    QTest::newRow("tampered archive") << "tampered" << "Update failed: Exception: the signature does not match";
}

void UpdateDownloadTest::signatures()
{
    QFETCH(QString, case_);
    QFETCH(QString, error);
    const KeyPair publisher;
    const KeyPair other;
    makeState((case_ == "wrong key" ? other : publisher).publicKey());
    publish(QString(), case_ != "missing", case_ != "tampered");
    server_->script("GET", "/files/app.zip.minisig", fileReply(publisher.sign(archive_), "application/octet-stream"));
    if (case_ == "tampered") {
        QByteArray changed = archive_;
        changed[changed.size() - 1] = char(changed.back() ^ 1);
        server_->script("GET", "/files/app.zip", fileReply(changed));
    }
    checkAndDownload();
    if (error.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
    } else {
        QCOMPARE(sink_->errors().size(), 1);
        QVERIFY2(sink_->errors().first().startsWith(error), qPrintable(sink_->errors().first()));
    }
}

void UpdateDownloadTest::webPageOpensInTheBrowser()
{
    server_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v9", "html_url": "https://releases.example/v9"})"));
    dialogs_->offerAnswer = true;
    state_->_checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->browsed, QStringList{"https://releases.example/v9"}, 3000);
    QVERIFY(sink_->posted.isEmpty());
}

void UpdateDownloadTest::oneDownloadAtATime()
{
    publish();
    auto slow = fileReply(archive_);
    slow.delay = std::chrono::milliseconds(400);
    server_->script("GET", "/files/app.zip", slow);
    state_->_downloadUpdate(url("/files/app.zip"));
    state_->_downloadUpdate(url("/files/app.zip"));
    QCOMPARE(sink_->errors(), QStringList{"Update failed: Exception: an update is already being downloaded"});
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
}

void UpdateDownloadTest::wholeUpdate()
{
    // The installation: the program (a probe that says when it starts), an
    // old file and the installed updater.
    QFile::copy(RESTART_PROBE, dialogs_->program);
    QFile::setPermissions(dialogs_->program, QFile::permissions(dialogs_->program) | QFileDevice::ExeOwner);
    QFile old(install_ + "/new.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old version");
    old.close();
    // The archive also holds an updater of its own: it never runs.
    makeArchive(tmp_.path() + "/app.zip", {{"new.txt", "new version"}, {"bin/lib.dat", "lib"}, {kUpdaterName, "not me"}});
    archive_ = readFile(tmp_.path() + "/app.zip");
    publish("sha256:" + QString::fromLatin1(sha256Hex(archive_)));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(tmp_.path());  // where the restarted probe writes
    checkAndDownload();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
    QCOMPARE(sink_->successes(), QStringList{"Update starting... App will restart."});
    // The updater replaced the files and started the program again.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(install_ + "/new.txt"), QByteArray("new version"), 10000);
    QCOMPARE(readFile(install_ + "/bin/lib.dat"), QByteArray("lib"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmp_.path() + "/restarted.txt"), 10000);
    QCOMPARE(readFile(install_ + "/" + kUpdaterName), readFile(UPDATER_QUICK_PROGRAM));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QDir::tempPath() + "/talvoro_admin_extracted"), 10000);
    QDir::setCurrent(previous);
}

QTEST_GUILESS_MAIN(UpdateDownloadTest)
#include "tst_update_download.moc"
