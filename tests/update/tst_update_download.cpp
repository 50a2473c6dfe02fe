// Downloading an update: the checks, the failures, and a whole update of a
// throwaway installation by the real updater.
#include "AdminDashboardState.h"
#include "ProgramLibrary.h"
#include "TestSupport.h"
#include "UpdateFixtures.h"
#include "UpdateFolder.h"
#include "UpdateLog.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must match the path the state is given in makeState, or the feed scripts are never hit.
const std::string kFeedPath = "/repos/talvoro/talvoro-admin/releases/latest";
// The file name the updater is copied under, beside the program; the "no updater" case removes it.
const QString kUpdaterName = QStringLiteral("updater");

// A 200 reply carrying the given bytes; the type defaults to a ZIP, and the failure tests override
// it with a web page.
kelmosim::ScriptedReply fileReply(const QByteArray& content, const std::string& type = "application/zip")
{
    kelmosim::ScriptedReply r;
    r.status = 200;
    r.body = content.toStdString();
    r.contentType = type;
    return r;
}

// Lowercase hex, as written into the release's "sha256:" digests.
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
    // Lasts for the whole test object, so init makes randomly named subfolders in it for each
    // test.
    QTemporaryDir tmp_;
    QString install_;
    QByteArray archive_;
    QString temp_;          // the temporary folder the state and the updater see
    // The TMPDIR value from before init; a null value means it was unset, and cleanup restores it
    // either way.
    QByteArray savedTmpDir_;
    QString readOnlyMount_; // unmounted at cleanup

    QString url(const std::string& path) const { return baseUrl(*server_) + QString::fromStdString(path); }
    // The size cap defaults to that of a default Settings. With no key, as init makes it, the
    // tests expect updates to go ahead without any signature.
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
        // Drops earlier scripts, so each publish fully defines what the server offers.
        server_->clearScripts();
        Json archive = {{"name", "talvoro-admin-9.0.0.zip"}, {"browser_download_url", url("/files/app.zip").toStdString()}};
        if (!digest.isEmpty())
            archive["digest"] = digest.toStdString();
        // notes.txt comes first, so the archive is picked by its name and not by its position.
        Json assets = Json::array({{{"name", "notes.txt"}, {"browser_download_url", url("/files/notes").toStdString()}},
                                   archive});
        if (signature)
            assets.push_back({{"name", "talvoro-admin-9.0.0.zip.minisig"},
                              {"browser_download_url", url("/files/app.zip.minisig").toStdString()}});
        server_->script("GET", kFeedPath, reply(200, Json{{"tag_name", "v9.0.0"}, {"assets", assets}}.dump()));
        // With serveArchive false, /files/app.zip has no script, so the caller can script its own
        // answer.
        if (serveArchive)
            server_->script("GET", "/files/app.zip", fileReply(archive_));
    }
    // Checks, answers "Download", and waits for the outcome.
    void checkAndDownload()
    {
        // Answers the offer dialog with "Download".
        dialogs_->offerAnswer = true;
        state_->_checkForUpdates();
        // Done once any notification is posted or the program has been asked to exit; either one
        // ends the flow.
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
    void readOnlyInstallationStays();
    void unsafeUpdateFolderIsRefused_data();
    void unsafeUpdateFolderIsRefused();
    void failedRunIsReportedOnce();
    void updateLogReading_data();
    void updateLogReading();
    void perUserInstallationUpdatesItself();
};

void UpdateDownloadTest::init()
{
    setProgramLibraryDirectory(TALVORO_CHARTS_DIR);  // the build's program folder
    server_ = startSim();
    QVERIFY(server_);
    sink_ = std::make_unique<RecordingSink>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    QVERIFY(tmp_.isValid());
    // A temporary folder of our own, shared like /tmp (writable by all,
    // sticky), so that the update uses its private folder inside.
    temp_ = tmp_.path() + "/temp " + QString::number(QRandomGenerator::global()->generate());
    QVERIFY(QDir().mkpath(temp_));
    QVERIFY(::chmod(QFile::encodeName(temp_).constData(), 01777) == 0);
    savedTmpDir_ = qgetenv("TMPDIR");
    // Points the state and the updater at temp_, so their private update folder is made inside it.
    qputenv("TMPDIR", QFile::encodeName(temp_));
    install_ = tmp_.path() + "/install " + QString::number(QRandomGenerator::global()->generate());
    QDir().mkpath(install_);
    // The program path that the dialogs report; the update is applied beside it, where the updater
    // must also lie.
    dialogs_->program = install_ + "/talvoro_admin";
    QFile::copy(UPDATER_QUICK_PROGRAM, install_ + "/" + kUpdaterName);
    const QString buildDir = tmp_.path() + "/release";
    // A file, a directory entry and a file inside that directory, so extraction must create
    // folders.
    makeArchive(tmp_.path() + "/app.zip", {{"new.txt", "new version"}, {"bin/", {}}, {"bin/lib.dat", "lib"}});
    archive_ = readFile(tmp_.path() + "/app.zip");
    makeState();
}

void UpdateDownloadTest::cleanup()
{
    state_.reset();
    server_.reset();
    // Only a test run as root sets this; unmounting lets later tests and QTemporaryDir write there
    // again.
    if (!readOnlyMount_.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {readOnlyMount_});
    readOnlyMount_.clear();
    // Null and empty differ here: null means TMPDIR was not set before.
    if (savedTmpDir_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmpDir_);
}

void UpdateDownloadTest::failures_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("text");
    QTest::newRow("404") << "404" << "Update failed: Exception: Download failed: 404";
    QTest::newRow("a web page instead of an archive") << "page" << "Update failed: the download is not a ZIP archive";
    QTest::newRow("no updater beside the program") << "no updater"
                                                   << "Update failed: Exception: Updater.exe not found in app directory";
    // The error starts with the offending entry's name; failures compares by prefix only.
    QTest::newRow("an entry climbing out") << "zip-slip" << "Update failed: the entry \"../evil.txt\"";
    QTest::newRow("plain http from elsewhere") << "http" << "Update failed: Exception: the download address is not https";
    // The cap is set to 100 bytes in this case; the "chunked" variant sends no length, so the cap
    // has to be enforced while reading.
    QTest::newRow("announced size over the cap") << "large" << "Update failed: Exception: the download is larger than 100 bytes";
    QTest::newRow("unannounced size over the cap") << "large, chunked"
                                                   << "Update failed: Exception: the download is larger than 100 bytes";
    // Both an absent reply and a pause mid-body run into the same 0.6-second stall limit.
    QTest::newRow("no reply at all") << "hang"
                                     << "Update failed: Exception: the download stalled: nothing arrived for 0.6 seconds";
    QTest::newRow("stalls halfway") << "stall"
                                    << "Update failed: Exception: the download stalled: nothing arrived for 0.6 seconds";
}

void UpdateDownloadTest::failures()
{
    QFETCH(QString, case_);
    QFETCH(QString, text);
    // Only the "no updater" case serves the normal archive; every other case scripts its own
    // reply, or none at all.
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
        // A 100-byte cap, below the size of the archive served here, so the download has to be
        // refused.
        makeState(QString(), 100);
        kelmosim::ScriptedReply big = fileReply(archive_);
        big.chunked = case_.endsWith("chunked");
        server_->script("GET", "/files/app.zip", big);
    } else if (case_ == "hang") {
        server_->script("GET", "/files/app.zip", noAnswer());
    } else if (case_ == "stall") {
        // Headers and a first few bytes, then a pause longer than the stall limit.
        kelmosim::ScriptedReply slow = fileReply(archive_);
        // 1500 ms between chunks is longer than the 0.6-second stall limit in the expected
        // message.
        slow.chunkDelay = std::chrono::milliseconds(1500);
        server_->script("GET", "/files/app.zip", slow);
    } else if (case_ == "http") {
        // TEST-NET-1, a documentation address: refused before anything is sent.
        server_->clearScripts();
        // Replaces the feed with a release whose archive address is plain http on another host.
        server_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v9", "assets": [{"name": "a.zip",
            "browser_download_url": "http://192.0.2.1/a.zip"}]})"));
    }
    checkAndDownload();
    // Exactly one error, so a failure is not reported twice along different paths.
    QCOMPARE(sink_->errors().size(), 1);
    QVERIFY2(sink_->errors().first().startsWith(text), qPrintable(sink_->errors().first()));
    QVERIFY(dialogs_->exits.isEmpty());
    // The climbing entry left nothing in the shared temporary folder.
    QVERIFY(!QFile::exists(temp_ + "/evil.txt"));
    if (case_.startsWith("large"))
        QVERIFY(!QFile::exists(updateFolder(false).path + "/talvoro_admin_update.zip"));  // no partial archive is kept
}

void UpdateDownloadTest::digests_data()
{
    QTest::addColumn<QString>("digest");  // "<hash>" stands for the archive's own
    QTest::addColumn<bool>("accepted");
    QTest::newRow("matching") << "sha256:<hash>" << true;
    // Upper-case hex is accepted, so the comparison ignores case.
    QTest::newRow("upper case") << "sha256:<HASH>" << true;
    QTest::newRow("another archive's") << "sha256:" + QString::fromLatin1(sha256Hex("other")) << false;
    // A digest of another algorithm is skipped, not treated as a mismatch.
    QTest::newRow("another algorithm: ignored") << "sha512:abc" << true;
    QTest::newRow("absent: ignored") << "" << true;
}

void UpdateDownloadTest::digests()
{
    QFETCH(QString, digest);
    QFETCH(bool, accepted);
    // Fills the placeholders with the archive's real hash, in lower and in upper case.
    digest.replace("<hash>", QString::fromLatin1(sha256Hex(archive_)));
    digest.replace("<HASH>", QString::fromLatin1(sha256Hex(archive_).toUpper()));
    publish(digest);
    checkAndDownload();
    if (accepted) {
        // An exit request with code 0 means the update was handed to the updater.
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
    // With "wrong key", the state trusts other's key while the signature is made by publisher.
    makeState((case_ == "wrong key" ? other : publisher).publicKey());
    // "missing" publishes no signature asset; "tampered" skips the normal archive so that a
    // changed one can be scripted below.
    publish(QString(), case_ != "missing", case_ != "tampered");
    // The signature is always made over the original archive, so the tampered bytes do not match
    // it.
    server_->script("GET", "/files/app.zip.minisig", fileReply(publisher.sign(archive_), "application/octet-stream"));
    if (case_ == "tampered") {
        QByteArray changed = archive_;
        // Flips the lowest bit of the last byte, a one-bit change.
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
    // Only a release page and no assets, so accepting the offer opens the page instead of
    // downloading anything.
    server_->script("GET", kFeedPath, reply(200, R"({"tag_name": "v9", "html_url": "https://releases.example/v9"})"));
    dialogs_->offerAnswer = true;
    state_->_checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->browsed, QStringList{"https://releases.example/v9"}, 3000);
    // Opening the page posts no notification.
    QVERIFY(sink_->posted.isEmpty());
}

void UpdateDownloadTest::oneDownloadAtATime()
{
    publish();
    auto slow = fileReply(archive_);
    // The 400 ms delay keeps the first download running while the second one is asked for.
    slow.delay = std::chrono::milliseconds(400);
    server_->script("GET", "/files/app.zip", slow);
    state_->_downloadUpdate(url("/files/app.zip"));
    // The second request is refused at once: the error is already recorded on the next line, with
    // no waiting.
    state_->_downloadUpdate(url("/files/app.zip"));
    QCOMPARE(sink_->errors(), QStringList{"Update failed: Exception: an update is already being downloaded"});
    // The first download still completes and asks for an exit.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
}

void UpdateDownloadTest::wholeUpdate()
{
    // The installation: the program (a probe that says when it starts), an
    // old file and the installed updater.
    QFile::copy(RESTART_PROBE, dialogs_->program);
    // The updater has to be able to start the probe again, so it must be executable.
    QFile::setPermissions(dialogs_->program, QFile::permissions(dialogs_->program) | QFileDevice::ExeOwner);
    // Old contents, so the test can see them replaced.
    QFile old(install_ + "/new.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old version");
    old.close();
    // The archive also holds an updater of its own: it never runs.
    makeArchive(tmp_.path() + "/app.zip", {{"new.txt", "new version"}, {"bin/lib.dat", "lib"}, {kUpdaterName, "not me"}});
    archive_ = readFile(tmp_.path() + "/app.zip");
    // A matching digest, so this run also passes the digest check.
    publish("sha256:" + QString::fromLatin1(sha256Hex(archive_)));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(tmp_.path());  // where the restarted probe writes
    checkAndDownload();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
    // The only success message is the restart notice.
    QCOMPARE(sink_->successes(), QStringList{"Update starting... App will restart."});
    // The updater replaced the files and started the program again.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(install_ + "/new.txt"), QByteArray("new version"), 10000);
    QCOMPARE(readFile(install_ + "/bin/lib.dat"), QByteArray("lib"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmp_.path() + "/restarted.txt"), 10000);
    // The installed updater is kept; the "not me" file from the archive never replaces it.
    QCOMPARE(readFile(install_ + "/" + kUpdaterName), readFile(UPDATER_QUICK_PROGRAM));
    const QString folder = updateFolder(false).path;
    QCOMPARE(folder, temp_ + "/" + privateUpdateFolderName());  // the shared folder holds nothing of ours
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The private folder grants nothing to group or others.
    QCOMPARE(QFile::permissions(folder) & others, QFileDevice::Permissions());
    // The extracted files are removed once the update is done.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder + "/talvoro_admin_extracted"), 10000);
    QDir::setCurrent(previous);
    // The run is logged, and a successful one shows nothing at the next start.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(folder + "/talvoro_admin_update.log").contains("--- exit code 0"), 10000);
    makeState();
    // A fresh state reads that log when it starts; a successful run produces no error.
    state_->start();
    QTest::qWait(200);
    QVERIFY(sink_->errors().isEmpty());
}

void UpdateDownloadTest::readOnlyInstallationStays()
{
    // A folder the operator may not write to, as a package manager's is.
    // Root may write anywhere, but not on a read-only mount.
    if (::geteuid() == 0) {
        // Binds the folder onto itself so it can be remounted read-only, because root ignores
        // permission bits.
        if (QProcess::execute("mount", {"--bind", install_, install_}) != 0)
            QSKIP("cannot make a read-only mount here");
        // Recorded before the remount, so cleanup unmounts the bind even if the remount fails.
        readOnlyMount_ = install_;
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", install_}), 0);
    } else {
        // Without root, taking away the owner's write permission is enough.
        QVERIFY(QFile::setPermissions(install_, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    publish();
    checkAndDownload();
    QCOMPARE(sink_->errors(), QStringList{"Update failed: Exception: the installation folder is read-only; install the "
                                          "update with your package manager"});
    QVERIFY(sink_->successes().isEmpty());
    // Waits so that a late exit request would still be caught.
    QTest::qWait(300);
    QVERIFY(dialogs_->exits.isEmpty());  // the window stays
    // Gives write permission back, so the temporary directory can be deleted.
    if (::geteuid() != 0)
        QFile::setPermissions(install_, QFile::permissions(install_) | QFileDevice::WriteOwner);
}

void UpdateDownloadTest::unsafeUpdateFolderIsRefused_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a planted link") << "link" << "is a symbolic link";
    QTest::newRow("a folder of another user") << "foreign" << "belongs to another user";
}

void UpdateDownloadTest::unsafeUpdateFolderIsRefused()
{
    QFETCH(QString, case_);
    QFETCH(QString, reason);
    // Set only in the rerun child; its value is the path of the folder the planted link points to.
    const bool unprivileged = qEnvironmentVariableIsSet("TALVORO_TEST_UNPRIVILEGED");
    if (::geteuid() == 0 && !unprivileged) {
        // Root could write anywhere: the case runs again as an unprivileged
        // user (nobody), whose private folder another user (root) planted as
        // a link or owns, in a shared folder nobody can reach.
        const QString systemTemp = savedTmpDir_.isEmpty() ? QStringLiteral("/tmp") : QString::fromLocal8Bit(savedTmpDir_);
        // QTemporaryDir replaces the XXXXXX with a unique suffix.
        QTemporaryDir base(systemTemp + "/talvoro-unprivileged-XXXXXX");
        QVERIFY(base.isValid());
        // 0755 lets the unprivileged child pass through base but not write in it.
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString shared = base.path() + "/temp", elsewhere = base.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString folder = shared + "/talvoro_admin-65534";
        // The link case plants a link to elsewhere; the other case makes a folder owned by root,
        // which is another user for the child.
        QVERIFY(case_ == "link" ? QFile::link(elsewhere, folder) : QDir().mkpath(folder));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", shared);
        env.insert("HOME", shared);
        env.insert("TALVORO_TEST_UNPRIVILEGED", elsewhere);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary as nobody, restricted to this test function and the current
        // data row.
        child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                QCoreApplication::applicationFilePath(),
                                "unsafeUpdateFolderIsRefused:" + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // The child must exit with 0 and report this function as passed; its output is shown if it
        // does not.
        QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : UpdateDownloadTest::unsafeUpdateFolderIsRefused("),
                 output.constData());
        // Nothing was written through the planted link.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
        return;
    }

    QString folder, elsewhere;
    if (unprivileged) {
        // The child: the shared folder and what lies in it come from root.
        qputenv("TMPDIR", savedTmpDir_);
        folder = QString::fromLocal8Bit(savedTmpDir_) + "/" + privateUpdateFolderName();
        elsewhere = qEnvironmentVariable("TALVORO_TEST_UNPRIVILEGED");
    } else {
        folder = temp_ + "/" + privateUpdateFolderName();
        elsewhere = tmp_.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        // Without root, no folder can be given to another user, so only the link case runs.
        if (case_ != "link")
            QSKIP("only root can give a folder to another user");
        QVERIFY(QFile::link(elsewhere, folder));
    }
    publish();
    checkAndDownload();
    QCOMPARE(sink_->errors().size(), 1);
    QCOMPARE(sink_->errors().first(),
             "Update failed: Exception: the private update folder " + folder + " " + reason);
    // The folder is refused before any download starts.
    QCOMPARE(server_->requestsTo("/files/app.zip").size(), std::size_t(0));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

void UpdateDownloadTest::failedRunIsReportedOnce()
{
    // A run that cannot update (its source is missing), as the dashboard
    // would have started it.
    QProcess updater;
    // The arguments are source, destination and program to restart; the source does not exist, so
    // the run must fail.
    updater.start(UPDATER_QUICK_PROGRAM, {temp_ + "/missing", tmp_.path() + "/dest", install_ + "/talvoro_admin"});
    QVERIFY(updater.waitForFinished(10000));
    QCOMPARE(updater.exitCode(), 1);
    // Only the first line of the updater's stderr is compared.
    const QString error = QString::fromUtf8(updater.readAllStandardError()).trimmed().split('\n').first();
    QVERIFY2(error.startsWith("Error updating files: "), qPrintable(error));

    state_->start();
    // The first start shows that failure once, with a prefix added.
    QTRY_COMPARE_WITH_TIMEOUT(sink_->errors(), QStringList{"The last update failed: " + error}, 3000);
    // The next start knows it was shown.
    sink_ = std::make_unique<RecordingSink>();
    makeState();
    state_->start();
    QTest::qWait(200);
    // After the failure has been shown once, the next start stays silent.
    QVERIFY(sink_->errors().isEmpty());
}

void UpdateDownloadTest::updateLogReading_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("failure");  // empty: nothing to report
    const QByteArray failed = "2026-12-15 10:00:00 --- updater run\n"
                              "2026-12-15 10:00:00 Talvoro Updater\n"
                              "2026-12-15 10:00:02 Error updating files: Permission denied\n"
                              "2026-12-15 10:00:02 Rolled back: a.txt\n"
                              "2026-12-15 10:00:02 --- exit code 1\n";
    const QByteArray succeeded = "2026-12-15 11:00:00 --- updater run\n"
                                 "2026-12-15 11:00:03 Update complete!\n"
                                 "2026-12-15 11:00:04 --- exit code 0\n";
    QTest::newRow("no log") << QByteArray() << "";
    QTest::newRow("a failed run") << failed << "Error updating files: Permission denied";
    // A "failure reported" line after the failed run suppresses it.
    QTest::newRow("reported already") << failed + "2026-12-15 10:05:00 --- failure reported\n" << "";
    // Only the latest run counts, so a later success hides an earlier failure.
    QTest::newRow("a success after it") << failed + succeeded << "";
    QTest::newRow("a failure after a success") << succeeded + failed << "Error updating files: Permission denied";
    QTest::newRow("the usage") << QByteArray("2026-12-15 10:00:00 --- updater run\n2026-12-15 10:00:00 Usage: updater "
                                             "<source_dir> <dest_dir> <exe_to_restart>\n2026-12-15 10:00:00 --- exit code 1\n")
                               << "Usage: updater <source_dir> <dest_dir> <exe_to_restart>";
    QTest::newRow("a run that has not ended") << QByteArray("2026-12-15 10:00:00 --- updater run\n"
                                                            "2026-12-15 10:00:00 Error updating files: x\n")
                                              << "";
    QTest::newRow("no error line, no stamps") << QByteArray("--- updater run\n--- exit code 3\n")
                                   << "the updater ended with exit code 3";
    QTest::newRow("Windows line ends") << QByteArray(failed).replace("\n", "\r\n") << "Error updating files: Permission denied";
    // Dropping the first 30 bytes splits the opening "--- updater run" line, and the expected
    // result is no failure.
    QTest::newRow("the start of a cut log") << failed.mid(30) << "";
}

void UpdateDownloadTest::updateLogReading()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, failure);
    // No value means there is nothing to report, which is compared as an empty string.
    QCOMPARE(unreportedFailure(log).value_or(QString()), failure);
}

void UpdateDownloadTest::perUserInstallationUpdatesItself()
{
    // The per-user installation, made by its script from this build.
    const QString home = tmp_.path() + "/home";
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("BUILD_DIR", TALVORO_BUILD_DIR);
    script.setProcessEnvironment(env);
    // The install script builds a per-user installation under the temporary HOME from this build's
    // output.
    script.start("bash", {TALVORO_SOURCE_DIR "/scripts/install-user"});
    QVERIFY(script.waitForFinished(60000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    const QString installed = home + "/.local/opt/talvoro-admin";
    for (const char* name : {"talvoro_admin", "updater", "talvoro_charts.so", "talvoro_archive.so"})
        QVERIFY2(QFileInfo(installed + "/" + name).isFile(), name);
    // The command is a link in ~/.local/bin, and a desktop entry is installed too.
    QVERIFY(QFileInfo(home + "/.local/bin/talvoro-admin").isSymLink());
    QVERIFY(QFileInfo(home + "/.local/share/applications/talvoro-admin.desktop").isFile());

    // The program that restarts is a probe, so that no window opens.
    QFile::remove(installed + "/talvoro_admin");
    QVERIFY(QFile::copy(RESTART_PROBE, installed + "/talvoro_admin"));
    // The probe takes over the program's name and gets the permissions of the original probe.
    QFile::setPermissions(installed + "/talvoro_admin", QFile::permissions(RESTART_PROBE));
    dialogs_->program = installed + "/talvoro_admin";
    // The installed updater's bytes, kept for comparing after the update.
    const QByteArray updater = readFile(installed + "/updater");
    makeArchive(tmp_.path() + "/app.zip", {{"new.txt", "new version"}, {"updater", "not me"}});
    archive_ = readFile(tmp_.path() + "/app.zip");
    publish();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(tmp_.path());
    checkAndDownload();
    // No error has been posted at this point.
    QCOMPARE(sink_->errors(), QStringList{});
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->exits, QList<int>{0}, 5000);
    // The installed updater (with its real pauses) puts the files in place and restarts.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(installed + "/new.txt"), QByteArray("new version"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmp_.path() + "/restarted.txt"), 15000);
    // The archive's own "updater" did not overwrite the installed one.
    QCOMPARE(readFile(installed + "/updater"), updater);
    QDir::setCurrent(previous);
}

QTEST_GUILESS_MAIN(UpdateDownloadTest)
#include "tst_update_download.moc"
