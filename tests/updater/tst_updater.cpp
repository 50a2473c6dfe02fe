// Black-box tests of the updater: they run the built program on temporary
// trees and read its streams, exit code and resulting files.
//
// The same tests run against the native build and, under Wine, against the
// Windows build; the environment names the programs (see CMakeLists.txt):
//   UPDATER_PROGRAM, UPDATER_QUICK_PROGRAM, RESTART_PROBE   the programs
//   UPDATER_RUNNER     a program to run them with (Wine), or empty
//   UPDATER_PLATFORM   "windows" or "native"
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A variable that is unset or empty falls back to the default given by the build; a value that is
// set is read in the local 8-bit encoding.
QString setting(const char* name, const char* fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromLocal8Bit(value);
}

const QString kProgram = setting("UPDATER_PROGRAM", UPDATER_PROGRAM);
const QString kQuickProgram = setting("UPDATER_QUICK_PROGRAM", UPDATER_QUICK_PROGRAM);
const QString kProbe = setting("RESTART_PROBE", RESTART_PROBE);
const QString kRunner = setting("UPDATER_RUNNER", "");
// Any value other than "windows", including none, means the native build.
const bool kWindows = setting("UPDATER_PLATFORM", "native") == "windows";
// The updater's own file name, which it never copies.
const QString kOwnName = kWindows ? "updater.exe" : "updater";

// exitCode stays -1 when the run times out or ends abnormally; elapsedMs stays 0 on a timeout.
struct RunResult {
    int exitCode = -1;
    QStringList out;
    QStringList err;
    qint64 elapsedMs = 0;
};

// Carriage returns are removed so that Windows line ends compare equal, and the empty piece after
// a final newline is dropped: "a\r\nb\r\n" gives {"a", "b"}, and empty output gives an empty list.
QStringList lines(const QByteArray& bytes)
{
    QStringList result = QString::fromUtf8(bytes).remove('\r').split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Runs the updater (through the runner, if any) in workingDir; asUser names
// an unprivileged user to run it as.
RunResult runUpdater(const QString& program, const QStringList& args, const QString& workingDir = QString(),
                     const QString& asUser = QString())
{
    // The runner goes in front of the program, and setpriv then wraps the whole command, so
    // setpriv starts the runner and the runner starts the program.
    QStringList command = {program};
    command += args;
    if (!kRunner.isEmpty())
        command.prepend(kRunner);
    if (!asUser.isEmpty())
        command = QStringList{"setpriv", "--reuid=" + asUser, "--regid=nogroup", "--clear-groups", "--"} + command;
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    QElapsedTimer clock;
    clock.start();
    // takeFirst removes the first word, runner or setpriv or program, and the rest become its
    // arguments.
    process.start(command.takeFirst(), command);
    RunResult result;
    // After 90 s the run counts as failed: the result keeps exitCode -1 and empty streams.
    if (!process.waitForFinished(90000))
        return result;
    result.elapsedMs = clock.elapsed();
    // A crash gives -1, so it can never pass as exit code 0 or 1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = lines(process.readAllStandardOutput());
    result.err = lines(process.readAllStandardError());
    return result;
}

void writeFile(const QString& path, const QByteArray& content)
{
    // Missing parent folders are made first, so a deep path can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY2 returns from this helper only; the calling test goes on and fails later,
    // when it compares the content.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // "<missing>" differs from every content the tests expect, the empty one included, so a
    // missing file never compares equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Relative path -> content ("<dir>" for directories) of everything under root.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> result;
    // Hidden and System are included so that dot files and special files show up; links into
    // folders are not followed, because FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // Folders map to "<dir>" and files to their bytes, so comparing two snapshots checks
        // names, kinds and contents at once.
        result.insert(rel, it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return result;
}

// The program to restart: a copy of the probe in dir. Started by the updater
// (with the test's working directory), it writes restarted.txt there.
QString copyProbe(const QString& dir, const QString& name = "restart-me")
{
    // On the Windows build the copy gets ".exe" so that it can be started.
    const QString path = dir + "/" + name + (kWindows ? ".exe" : "");
    QFile::copy(kProbe, path);
    // Execute bits for owner and others are added, so the copy can be started, also by the
    // unprivileged user.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    return path;
}

QStringList copiedNames(const QStringList& out)
{
    QStringList names;
    for (const QString& line : out)
        if (line.startsWith("  Copied: "))
            names << line.mid(10);
    names.sort();
    return names;
}

// The order in which the platform lists the files (not directories) of dir.
QStringList listedFiles(const QString& dir)
{
    QStringList names;
    // directory_iterator yields entries in the file system's own order, unsorted; the tests take
    // the first and last file of this list to block.
    for (const auto& entry : fs::directory_iterator(dir.toStdString()))
        if (!entry.is_directory())
            names << QString::fromStdString(entry.path().filename().string());
    return names;
}

bool runningAsRoot()
{
#ifdef _WIN32
    return false;
#else
    // Effective user id 0 is root, for whom file permissions do not refuse a write.
    return geteuid() == 0;
#endif
}

// Hands a tree to the unprivileged user the run is made as.
void giveToNobody(const QString& path)
{
    // execute waits for chown to finish; the group is the same nogroup that runUpdater gives
    // setpriv.
    QProcess::execute("chown", {"-R", "nobody:nogroup", path});
    // Read and execute for others let the unprivileged user reach the top folder.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther | QFileDevice::ReadOther);
}

// Old copies the updater keeps while it works, left behind in the temporary folder.
QStringList journalsLeft()
{
    // Matches by name prefix in the system's temporary path, so the result is empty when a run
    // removed its old copies.
    return QDir(QDir::tempPath()).entryList({"talvoro-updater-old-files-*"}, QDir::AllEntries | QDir::Hidden);
}

}  // namespace

class UpdaterTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void copiesTreeSkippingItsOwnName();
    void fullRunWithRealPauses();
    void createsDestinationWithParents();
    void emptySource();
    void missingSourceKeepsTheNewDestinationOnly();
    void restartFailureKeepsFilesAndSource();
    void failedCopyRestoresTheInstallation_data();
    void failedCopyRestoresTheInstallation();
    void writableFileInReadOnlyFolderIsReplaced();
    void linkOutOfTheSourceSurvivesCleanUp();
    void directoryLinkLoopEndsWithError();
    void namesWithSpacesAndOutsideAscii();
    void runsWithoutStandardStreams_data();
    void runsWithoutStandardStreams();
    void logsEachRunAndKeepsTheLastFew();
    void logInASharedTemporaryFolder();
};

void UpdaterTest::initTestCase()
{
    // Only the quick updater and the probe are checked here.
    QVERIFY2(QFileInfo::exists(kQuickProgram), qPrintable(kQuickProgram));
    QVERIFY2(QFileInfo::exists(kProbe), qPrintable(kProbe));
    qInfo("updater under test: %s%s", qPrintable(kQuickProgram),
          kRunner.isEmpty() ? "" : qPrintable(" (run with " + kRunner + ")"));
    // The runner's first start may set itself up and say so; not in a test.
    if (!kRunner.isEmpty())
        runUpdater(kQuickProgram, {});
}

void UpdaterTest::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("one") << QStringList{"a"};
    QTest::newRow("two") << QStringList{"a", "b"};
}

void UpdaterTest::usage()
{
    QFETCH(QStringList, args);
    const RunResult r = runUpdater(kQuickProgram, args);
    // Any count below three arguments exits with 1, prints nothing on stdout and prints two usage
    // lines on stderr that name the program by its own file name.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringList{});
    QCOMPARE(r.err, (QStringList{"Usage: " + kOwnName + " <source_dir> <dest_dir> <exe_to_restart>",
                                 "Example: " + kOwnName + " C:\\temp\\update C:\\MyApp C:\\MyApp\\app.exe"}));
}

void UpdaterTest::copiesTreeSkippingItsOwnName()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/a.txt", "new a");
    writeFile(src + "/sub/b.txt", "new b");
    writeFile(src + "/" + kOwnName, "new updater");
    writeFile(src + "/sub/deeper/" + kOwnName, "nested updater");
    // The installed updater must keep this content, because the source's copy of that name is
    // skipped.
    writeFile(dst + "/" + kOwnName, "installed updater");
    writeFile(dst + "/a.txt", "old a");
    writeFile(dst + "/keep.txt", "untouched");
    // Copied lines give bare file names, so sub/b.txt appears as b.txt.
    QStringList copied = {"a.txt", "b.txt"};
    if (kWindows) {
        // Every spelling of the updater's name is the updater on Windows.
        writeFile(src + "/UPDATER.EXE", "upper case");
        writeFile(src + "/sub/Updater.exe", "capital U");
    } else {
        writeFile(src + "/Updater", "capital U");
        writeFile(src + "/updater.exe", "a Windows name");
        // Off Windows only the exact name is skipped, so a name that differs in case or suffix is
        // copied like any other.
        copied << "Updater" << "updater.exe";
    }
    copied.sort();
    const QString program = copyProbe(tmp.path());

    // A fourth and fifth argument are ignored.
    const RunResult r = runUpdater(kQuickProgram, {src, dst, program, "extra", "more"}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringList{});
    QCOMPARE(copiedNames(r.out), copied);
    // The count is the size of the copied list: 2 on Windows and 4 elsewhere.
    QVERIFY(r.out.contains("Updated " + QString::number(copied.size()) + " files successfully"));
    QCOMPARE(readFile(dst + "/" + kOwnName), QByteArray("installed updater"));
    // A file with the updater's name is skipped at any depth, yet its folder sub/deeper is still
    // created, as the expected list below shows.
    QVERIFY(!QFile::exists(dst + "/sub/deeper/" + kOwnName));
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("new a"));
    QCOMPARE(readFile(dst + "/sub/b.txt"), QByteArray("new b"));
    QCOMPARE(readFile(dst + "/keep.txt"), QByteArray("untouched"));
    if (!kWindows)
        QCOMPARE(readFile(dst + "/Updater"), QByteArray("capital U"));
    // The new files and the untouched ones only: nothing kept aside.
    QStringList expected = {"a.txt", "keep.txt", "sub", "sub/b.txt", "sub/deeper", kOwnName};
    if (!kWindows)
        expected << "Updater" << "updater.exe";
    expected.sort();
    QStringList present = snapshot(dst).keys();
    present.sort();
    QCOMPARE(present, expected);
    QVERIFY(journalsLeft().isEmpty());
    // The program restarted with no arguments, and the source is gone.
    QTRY_COMPARE(readFile(tmp.path() + "/restarted.txt").trimmed().split('\n').value(0), QByteArray("restarted: 0"));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::fullRunWithRealPauses()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/only.txt", "x");
    const QString program = copyProbe(tmp.path());

    // The full program, not the quick one, so the real pauses are part of the run.
    const RunResult r = runUpdater(kProgram, {src, dst, program}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringList{});
    // The whole of stdout, line by line and in order.
    QCOMPARE(r.out, (QStringList{
                        "Talvoro Updater",
                        "===============",
                        "Source:      " + src,
                        "Destination: " + dst,
                        "Restart:     " + program,
                        "",
                        "Waiting for application to close...",
                        "Updating files...",
                        "  Copied: only.txt",
                        "Updated 1 files successfully",
                        "Restarting application...",
                        "Application restarted successfully",
                        "Cleaning up...",
                        "Update complete!",
                    }));
    // 2 s wait + 0.5 s pause + 1 s before exit.
    QVERIFY2(r.elapsedMs >= 3500, qPrintable(QString::number(r.elapsedMs)));
    QTRY_VERIFY(QFile::exists(tmp.path() + "/restarted.txt"));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::createsDestinationWithParents()
{
    QTemporaryDir tmp;
    // Two missing levels above the destination.
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/x/y/dst";
    writeFile(src + "/a.txt", "a");
    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("a"));
}

void UpdaterTest::emptySource()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    // A source that holds only an empty folder: nothing is copied, yet the folder is recreated.
    QDir().mkpath(src + "/emptydir");
    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("Updated 0 files successfully"));
    QVERIFY(r.out.contains("Update complete!"));
    QVERIFY(QFileInfo(dst + "/emptydir").isDir());
    QTRY_VERIFY(QFile::exists(tmp.path() + "/restarted.txt"));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::missingSourceKeepsTheNewDestinationOnly()
{
    // The destination is created before the copy, and stays; nothing else is left.
    QTemporaryDir tmp;
    const QString dst = tmp.path() + "/new/dst";
    // "nope" does not exist, so the copy fails after the destination has been made.
    const RunResult r = runUpdater(kQuickProgram, {tmp.path() + "/nope", dst, copyProbe(tmp.path())}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error updating files: "));
    QVERIFY(!r.out.contains("Restarting application..."));
    QVERIFY(QFileInfo(dst).isDir());
    // The destination exists but holds nothing.
    QVERIFY(snapshot(dst).isEmpty());
    QVERIFY(!QFile::exists(tmp.path() + "/restarted.txt"));
}

void UpdaterTest::restartFailureKeepsFilesAndSource()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/a.txt", "a");
    // The restart target does not exist: the files are already copied, and the source is kept.
    const RunResult r = runUpdater(kQuickProgram, {src, dst, tmp.path() + "/missing-program"}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("a"));
    QVERIFY(QFileInfo::exists(src + "/a.txt"));
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error restarting application: "));
    // "Restarting application..." is the last line on stdout, since the failure goes to stderr.
    QCOMPARE(r.out.last(), QString("Restarting application..."));
}

void UpdaterTest::failedCopyRestoresTheInstallation_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("directory in the way of the first file") << "first";
    QTest::newRow("directory in the way of the last file") << "last";
    QTest::newRow("destination file in use") << "busy";
    QTest::newRow("read-only destination file") << "read-only";
    QTest::newRow("full disk") << "full";
    QTest::newRow("failure inside a new nested directory") << "nested";
}

void UpdaterTest::failedCopyRestoresTheInstallation()
{
    QFETCH(QString, failure);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    // f0 to f11 in the source; the destination holds old copies of the even ones only, so the run
    // both replaces files and adds new ones.
    for (int i = 0; i < 12; ++i)
        writeFile(src + "/f" + QString::number(i) + ".txt", "new " + QByteArray::number(i));
    writeFile(src + "/newdir/deeper/n.txt", "brand new");
    for (int i = 0; i < 12; i += 2)
        writeFile(dst + "/f" + QString::number(i) + ".txt", "old " + QByteArray::number(i));
    QString user;
    // Declared here so that the held program keeps running until after the run.
    QProcess holder;  // keeps a destination program running
    // Unmount is declared after tmp and is destroyed before it, so the tmpfs is detached before
    // the temporary folder is deleted; MNT_DETACH detaches it even while it is in use.
    struct Unmount {
        QString path;
        ~Unmount()
        {
#ifndef _WIN32
            if (!path.isEmpty())
                umount2(path.toLocal8Bit().constData(), MNT_DETACH);
#endif
        }
    } unmount;

    // Read before any row adds files to the source, in the order the platform lists them.
    const QStringList order = listedFiles(src);
    if (failure == "first" || failure == "last") {
        const QString blocked = failure == "first" ? order.first() : order.last();
        // A folder that is not empty, under the file's name, stops the copy of that file; keep
        // must still be in it afterwards.
        QFile::remove(dst + "/" + blocked);
        writeFile(dst + "/" + blocked + "/inside/keep", "keep");
    } else if (failure == "busy") {
        // A program of the installation that is running.
        const QString busy = copyProbe(dst, "running");
        // The source holds a new version of the running program, so the run must replace a file
        // that is in use.
        writeFile(src + "/" + QFileInfo(busy).fileName(), "new program");
        QStringList command = {busy, "hold", "20000"};
        if (!kRunner.isEmpty())
            command.prepend(kRunner);
        holder.start(command.takeFirst(), command);
        QVERIFY(holder.waitForStarted());
        QTest::qWait(kWindows ? 1500 : 300);  // until its program file is open
    } else if (failure == "read-only") {
        if (kWindows)
            QSKIP("Wine runs as root here, and root writes to read-only files");
        if (runningAsRoot() && QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("running as root without setpriv: a read-only file would not refuse the write");
        writeFile(dst + "/f4.txt", "old read-only 4");
        // Read-only for owner and others, so the write is refused.
        QFile::setPermissions(dst + "/f4.txt", QFileDevice::ReadOwner | QFileDevice::ReadOther);
        if (runningAsRoot()) {
            // Root ignores the read-only bits, so the tree goes to nobody and the run is made as
            // that user.
            giveToNobody(tmp.path());
            user = "nobody";
        }
    } else if (failure == "full") {
#ifdef _WIN32
        QSKIP("no small disk to fill here");
#else
        if (kWindows || !runningAsRoot())
            QSKIP("a small disk needs a tmpfs, which only root can mount here");
        QDir().mkpath(dst);
        // A 256 KiB tmpfs is mounted over the destination; the old files written earlier are
        // hidden under it.
        if (mount("tmpfs", dst.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("cannot mount a tmpfs here");
        unmount.path = dst;
        // The old even files are written again, this time onto the tmpfs.
        for (int i = 0; i < 12; i += 2)
            writeFile(dst + "/f" + QString::number(i) + ".txt", "old " + QByteArray::number(i));
        // 1 MiB against a 256 KiB disk.
        writeFile(src + "/f7.txt", QByteArray(1024 * 1024, 'x'));  // far more than fits
#endif
    } else if (failure == "nested") {
        if (kWindows)
            QSKIP("no unreadable source file under Wine, which runs as root here");
        // A file that cannot be read, inside directories the run creates.
        QVERIFY(QFile::link(tmp.path() + "/nowhere", src + "/newdir/deeper/z-broken.txt"));
        QVERIFY(QFile::link(tmp.path() + "/nowhere", src + "/newdir/a-broken.txt"));
    }
    // Taken after all setup, so the restored destination must match it exactly.
    const auto before = snapshot(dst);

    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path(), user);
    // The holder is stopped once the run is over; in the other rows it never started.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(!r.err.isEmpty() && r.err.first().startsWith("Error updating files: "), qPrintable(r.err.join('\n')));
    QCOMPARE(r.err.size(), 1);  // nothing that could not be put back
    if (failure == "full")
        QVERIFY2(r.err.first().contains("No space left on device"), qPrintable(r.err.first()));
    QVERIFY(!r.out.contains("Restarting application..."));
    // Same names, kinds and contents as before the run.
    QCOMPARE(snapshot(dst), before);
    QVERIFY(!QFile::exists(tmp.path() + "/restarted.txt"));
    // The source is kept after a failed copy.
    QVERIFY(QFileInfo::exists(src + "/f0.txt"));
    QVERIFY(journalsLeft().isEmpty());
}

void UpdaterTest::writableFileInReadOnlyFolderIsReplaced()
{
    if (kWindows)
        QSKIP("Wine runs as root here, and root writes into read-only folders");
    if (runningAsRoot() && QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("running as root without setpriv: a read-only folder would not refuse anything");
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/app.dat", "new");
    writeFile(dst + "/app.dat", "old");
    QString user;
    if (runningAsRoot()) {
        giveToNobody(tmp.path());
        user = "nobody";
    }
    // Read and enter only, no write: the folder takes no new entry, but app.dat itself stays
    // writable and must be overwritten in place.
    QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther);
    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path(), user);
    // Write permission comes back so that QTemporaryDir can delete the tree.
    QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readFile(dst + "/app.dat"), QByteArray("new"));
    // app.dat alone: nothing set aside was left behind in the folder.
    QCOMPARE(snapshot(dst).keys(), QList<QString>{"app.dat"});
}

void UpdaterTest::linkOutOfTheSourceSurvivesCleanUp()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst", outside = tmp.path() + "/outside";
    writeFile(src + "/a.txt", "a");
    writeFile(outside + "/precious.txt", "keep me");
    QDir().mkpath(src + "/sub");
    // A link inside the source to a folder outside it; removing the source must not delete what
    // the link points to.
    QVERIFY(QFile::link(outside, src + "/sub/link-out"));
    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readFile(outside + "/precious.txt"), QByteArray("keep me"));
    if (kWindows) {
        // Wine cannot remove its own symbolic links; the updater leaves it and says so.
        QVERIFY(!QFileInfo::exists(src + "/a.txt"));
    } else {
        QCOMPARE(r.err, QStringList{});
        QVERIFY(!QFileInfo::exists(src));
    }
}

void UpdaterTest::directoryLinkLoopEndsWithError()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/sub/a.txt", "a");
    // sub/back points back to the source, so sub/back/sub/back... has no end.
    QVERIFY(QFile::link(src, src + "/sub/back"));
    const RunResult r = runUpdater(kQuickProgram, {src, dst, copyProbe(tmp.path())}, tmp.path());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error updating files: "));
    QVERIFY(snapshot(dst).isEmpty());  // the run's own folders are gone again
}

void UpdaterTest::namesWithSpacesAndOutsideAscii()
{
    QTemporaryDir tmp;
    // Spaces and a letter outside ASCII in both the source and the destination paths.
    const QString src = tmp.path() + "/new release", dst = tmp.path() + "/Program Files/Talvoro Ądmin";
    const QString polish = QString::fromUtf8("\xC5\xBC\xC3\xB3\xC5\x82w z spacj\xC4\x85.txt");  // żółw z spacją.txt
    writeFile(src + "/" + polish, "utf8");
    QStringList expected = {polish};
#ifndef _WIN32
    if (!kWindows) {
        const std::string invalid = "caf\xE9.txt";  // a Latin-1 byte, not UTF-8
        std::ofstream(src.toStdString() + "/" + invalid) << "latin";
        expected << QString::fromUtf8("caf\xEF\xBF\xBD.txt");
    }
#endif
    expected.sort();
    QDir().mkpath(tmp.path() + "/Programs and tools");
    // The program to restart also has a space and a letter outside ASCII in its folder and its
    // name.
    const QString program = copyProbe(tmp.path() + "/Programs and tools", "Talvoro Ądmin");
    const RunResult r = runUpdater(kQuickProgram, {src, dst, program}, tmp.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("Source:      " + src));
    QVERIFY(r.out.contains("Destination: " + dst));
    QCOMPARE(copiedNames(r.out), expected);
    QCOMPARE(readFile(dst + "/" + polish), QByteArray("utf8"));
    QTRY_VERIFY(QFile::exists(tmp.path() + "/restarted.txt"));
}

void UpdaterTest::runsWithoutStandardStreams_data()
{
    QTest::addColumn<bool>("programExists");
    QTest::addColumn<int>("expectedExit");
    QTest::newRow("success") << true << 0;
    QTest::newRow("restart fails") << false << 1;
}

void UpdaterTest::runsWithoutStandardStreams()
{
#ifdef _WIN32
    QSKIP("closing the standard descriptors is a POSIX test");
#else
    if (kWindows)
        QSKIP("closing the standard descriptors is a POSIX test");
    QFETCH(bool, programExists);
    QFETCH(int, expectedExit);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    // 50 files, so the run writes many lines while its output streams are closed.
    for (int i = 0; i < 50; ++i)
        writeFile(src + "/f" + QString::number(i) + ".txt", "x");
    const QString program = programExists ? copyProbe(tmp.path()) : tmp.path() + "/missing";
    QProcess process;
    process.setWorkingDirectory(tmp.path());
    // Runs in the child before the program starts and closes stdin, stdout and stderr; the exit
    // code and the copied files must be the same as with open streams.
    process.setChildProcessModifier([] {
        ::close(0);
        ::close(1);
        ::close(2);
    });
    process.start(kQuickProgram, {src, dst, program});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), expectedExit);
    // The last file proves that the copy went through to the end.
    QCOMPARE(readFile(dst + "/f49.txt"), QByteArray("x"));
    if (programExists) {
        QTRY_VERIFY(QFile::exists(tmp.path() + "/restarted.txt"));
        // The restarted program gets the default SIGPIPE disposition back.
        QCOMPARE(readFile(tmp.path() + "/restarted.txt").split('\n').value(1), QByteArray("sigpipe: default"));
    }
#endif
}

// The temporary folder the updater sees, for one scope.
class TemporaryFolderSetting final {
public:
    // The previous TMPDIR is saved; qgetenv gives a null array when the variable is unset, which
    // the destructor uses to unset it again.
    explicit TemporaryFolderSetting(const QString& path) : saved_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderSetting()
    {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    // Not copyable, so the saved value is put back exactly once.
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
    QByteArray saved_;
};

void UpdaterTest::logsEachRunAndKeepsTheLastFew()
{
    if (kWindows)
        QSKIP("Windows programs take their temporary folder from TEMP, not TMPDIR");
    QTemporaryDir tmp;  // owner-only: the log goes straight into it
    const TemporaryFolderSetting setting(tmp.path());
    const QString log = tmp.path() + "/talvoro_admin_update.log";
    // An old log of many runs.
    QByteArray old;
    // Each run takes 36 + 400 + 37 = 473 bytes, so 200 runs make 94,600 bytes, more than the
    // 65,536 that may remain.
    for (int i = 0; i < 200; ++i)
        old += "2026-12-01 10:00:00 --- updater run\n" + QByteArray(400, 'x') + "\n2026-12-01 10:00:00 --- exit code 0\n";
    writeFile(log, old);

    // Two arguments give the usage error: exit code 1 and two lines on stderr.
    const RunResult r = runUpdater(kQuickProgram, {"only", "two"});
    QCOMPARE(r.exitCode, 1);  // the output and exit code are as without a log
    QCOMPARE(r.err.size(), 2);
    const QByteArray text = readFile(log);
    // At most 64 KiB and at most six runs remain after trimming.
    QVERIFY2(text.size() <= 64 * 1024, QByteArray::number(text.size()).constData());
    QVERIFY(text.count("--- updater run") <= 6);
    // The log still begins with a run header, so it was cut between runs and never inside one.
    QVERIFY(text.startsWith("2026-12-01 10:00:00 --- updater run\n"));  // whole runs are kept
    // The last four lines, which belong to this run.
    const QList<QByteArray> last = text.trimmed().split('\n').mid(text.trimmed().split('\n').size() - 4);
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
    QStringList texts;
    for (const QByteArray& line : last) {
        QVERIFY2(stamp.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        // mid(20) drops the 19-character stamp and the space after it.
        texts << QString::fromUtf8(line.mid(20));
    }
    QCOMPARE(texts, (QStringList{"--- updater run", r.err[0], r.err[1], "--- exit code 1"}));
}

void UpdaterTest::logInASharedTemporaryFolder()
{
    if (kWindows)
        QSKIP("Windows gives every user a temporary folder of their own");
    QTemporaryDir tmp;
    const QString shared = tmp.path() + "/shared";
    QVERIFY(QDir().mkpath(shared));
    // 01777 makes the folder writable by everyone, with the sticky bit set.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const TemporaryFolderSetting setting(shared);
    // The private folder's name carries the user id.
    const QString own = shared + "/talvoro_admin-" + QString::number(::getuid());

    // A link planted in the private folder's place: not followed, no log, same run.
    const QString elsewhere = tmp.path() + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    // A link in place of the private folder, pointing elsewhere.
    QVERIFY(QFile::link(elsewhere, own));
    QCOMPARE(runUpdater(kQuickProgram, {"a", "b"}).exitCode, 1);
    // Nothing was written through the link, and the link is still the only entry in the shared
    // folder.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(own).fileName()});

    // Without it, the private folder is made, for the owner only, and holds the log.
    QVERIFY(QFile::remove(own));
    QCOMPARE(runUpdater(kQuickProgram, {"a", "b"}).exitCode, 1);
    QVERIFY(QFileInfo(own).isDir());
    // 0x0077 covers QFile's group and other permission bits, so only the owner may use the folder.
    QCOMPARE(int(QFileInfo(own).permissions() & 0x0077), 0);
    QVERIFY(readFile(own + "/talvoro_admin_update.log").contains("--- exit code 1"));
}

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
