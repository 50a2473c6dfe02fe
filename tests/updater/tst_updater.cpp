#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    QStringList out;
    QStringList err;
    qint64 elapsedMs = 0;
};

QStringList lines(const QByteArray& bytes)
{
    QStringList result = QString::fromUtf8(bytes).split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

RunResult runUpdater(const QString& program, const QStringList& args)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    RunResult result;
    if (!process.waitForFinished(60000))
        return result;
    result.elapsedMs = clock.elapsed();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = lines(process.readAllStandardOutput());
    result.err = lines(process.readAllStandardError());
    return result;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Relative path -> content ("<dir>" for directories) of everything under root.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        result.insert(rel, it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return result;
}

// A program that leaves a marker file when it starts.
QString makeMarkerProgram(const QString& dir, const QString& marker)
{
    const QString path = dir + "/restart-me.sh";
    writeFile(path, "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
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

}  // namespace

class UpdaterTest final : public QObject {
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void copiesTreeSkippingItsOwnName();
    void fullRunWithRealPauses();
    void createsDestinationWithParents();
    void emptySource();
    void missingSourceLeavesNothingBehind();
    void restartFailureKeepsFilesAndSource();
    void failedCopyRestoresDestination();
    void directoryLinkLoopEndsWithError();
    void namesOutsideAscii();
    void runsWithoutStandardStreams_data();
    void runsWithoutStandardStreams();
};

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
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringList{});
    QCOMPARE(r.err, (QStringList{"Usage: updater <source_dir> <dest_dir> <exe_to_restart>",
                                 "Example: updater C:\\temp\\update C:\\MyApp C:\\MyApp\\app.exe"}));
}

void UpdaterTest::copiesTreeSkippingItsOwnName()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/a.txt", "new a");
    writeFile(src + "/sub/b.txt", "new b");
    writeFile(src + "/updater", "new updater");
    writeFile(src + "/sub/updater", "nested updater");
    writeFile(src + "/Updater", "capital U");
    writeFile(src + "/updater.exe", "windows name");
    writeFile(dst + "/updater", "installed updater");
    writeFile(dst + "/a.txt", "old a");
    writeFile(dst + "/keep.txt", "untouched");
    const QString marker = tmp.path() + "/marker";
    const QString program = makeMarkerProgram(tmp.path(), marker);

    // A fourth and fifth argument are ignored.
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, program, "extra", "more"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringList{});
    QCOMPARE(copiedNames(r.out), (QStringList{"Updater", "a.txt", "b.txt", "updater.exe"}));
    QVERIFY(r.out.contains("Updated 4 files successfully"));
    QCOMPARE(readFile(dst + "/updater"), QByteArray("installed updater"));
    QVERIFY(!QFile::exists(dst + "/sub/updater"));
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("new a"));
    QCOMPARE(readFile(dst + "/sub/b.txt"), QByteArray("new b"));
    QCOMPARE(readFile(dst + "/Updater"), QByteArray("capital U"));
    QCOMPARE(readFile(dst + "/keep.txt"), QByteArray("untouched"));
    // Only the new files and the untouched ones: no backups left behind.
    QCOMPARE(snapshot(dst).keys(),
             (QList<QString>{"Updater", "a.txt", "keep.txt", "sub", "sub/b.txt", "updater", "updater.exe"}));
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::fullRunWithRealPauses()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/only.txt", "x");
    const QString marker = tmp.path() + "/marker";
    const QString program = makeMarkerProgram(tmp.path(), marker);

    const RunResult r = runUpdater(UPDATER_PROGRAM, {src, dst, program});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringList{});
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
    QVERIFY2(r.elapsedMs < 10000, qPrintable(QString::number(r.elapsedMs)));
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::createsDestinationWithParents()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/x/y/dst";
    writeFile(src + "/a.txt", "a");
    const QString program = makeMarkerProgram(tmp.path(), tmp.path() + "/marker");
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, program});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("a"));
}

void UpdaterTest::emptySource()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    QDir().mkpath(src + "/emptydir");
    const QString marker = tmp.path() + "/marker";
    const QString program = makeMarkerProgram(tmp.path(), marker);
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, program});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("Updated 0 files successfully"));
    QVERIFY(r.out.contains("Update complete!"));
    QVERIFY(QFileInfo(dst + "/emptydir").isDir());
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(!QFileInfo::exists(src));
}

void UpdaterTest::missingSourceLeavesNothingBehind()
{
    QTemporaryDir tmp;
    const QString dst = tmp.path() + "/new/dst";
    const QString marker = tmp.path() + "/marker";
    const QString program = makeMarkerProgram(tmp.path(), marker);
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {tmp.path() + "/nope", dst, program});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error updating files: "));
    QVERIFY(!r.out.contains("Restarting application..."));
    QVERIFY(!QFileInfo::exists(tmp.path() + "/new"));
    QVERIFY(!QFile::exists(marker));
}

void UpdaterTest::restartFailureKeepsFilesAndSource()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/a.txt", "a");
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, tmp.path() + "/missing-program"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(readFile(dst + "/a.txt"), QByteArray("a"));
    QVERIFY(QFileInfo::exists(src + "/a.txt"));
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error restarting application: "));
    QCOMPARE(r.out.last(), QString("Restarting application..."));
}

void UpdaterTest::failedCopyRestoresDestination()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    for (int i = 0; i < 12; ++i)
        writeFile(src + QString("/f%1.txt").arg(i), "new " + QByteArray::number(i));
    writeFile(src + "/newdir/deeper/n.txt", "brand new");
    // The file listed last cannot be written: the destination holds a
    // directory of that name. The files before it have been copied by then.
    QString last;
    for (const auto& entry : fs::directory_iterator(src.toStdString()))
        if (!entry.is_directory())
            last = QString::fromStdString(entry.path().filename().string());
    for (int i = 0; i < 12; ++i)
        if (i % 2 == 0)
            writeFile(dst + QString("/f%1.txt").arg(i), "old " + QByteArray::number(i));
    QDir().mkpath(dst + "/" + last + "/inside");
    writeFile(dst + "/" + last + "/inside/keep", "keep");
    const auto before = snapshot(dst);

    const QString marker = tmp.path() + "/marker";
    const QString program = makeMarkerProgram(tmp.path(), marker);
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, program});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(copiedNames(r.out).size() >= 10);  // work was done before the failure
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error updating files: "));
    QCOMPARE(snapshot(dst), before);
    QVERIFY(!QFile::exists(marker));
    QVERIFY(QFileInfo::exists(src + "/f0.txt"));
}

void UpdaterTest::directoryLinkLoopEndsWithError()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    writeFile(src + "/sub/a.txt", "a");
    QVERIFY(QFile::link(src, src + "/sub/back"));
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {src, dst, "/bin/true"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err.first().startsWith("Error updating files: "));
    QVERIFY(!QFileInfo::exists(dst));
}

void UpdaterTest::namesOutsideAscii()
{
    QTemporaryDir tmp;
    const std::string src = tmp.path().toStdString() + "/src", dst = tmp.path().toStdString() + "/dst";
    fs::create_directories(src);
    const std::string invalid = "caf\xE9.txt";  // Latin-1 byte, not UTF-8
    const std::string polish = "\xC5\xBC\xC3\xB3\xC5\x82w.txt";  // żółw.txt
    std::ofstream(src + "/" + invalid) << "latin";
    std::ofstream(src + "/" + polish) << "utf8";
    const RunResult r = runUpdater(UPDATER_QUICK_PROGRAM, {QString::fromStdString(src), QString::fromStdString(dst), "/bin/true"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(copiedNames(r.out), (QStringList{QString::fromUtf8("caf\xEF\xBF\xBD.txt"), QString::fromUtf8(polish.c_str())}));
    QVERIFY(fs::exists(dst + "/" + invalid));
    QVERIFY(fs::exists(dst + "/" + polish));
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
    QFETCH(bool, programExists);
    QFETCH(int, expectedExit);
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    for (int i = 0; i < 50; ++i)
        writeFile(src + QString("/f%1.txt").arg(i), "x");
    const QString marker = tmp.path() + "/marker";
    const QString program = programExists ? makeMarkerProgram(tmp.path(), marker) : tmp.path() + "/missing";
    QProcess shell;
    shell.start("/bin/sh", {"-c", "exec \"$0\" \"$1\" \"$2\" \"$3\" <&- >&- 2>&-", UPDATER_QUICK_PROGRAM, src, dst, program});
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), expectedExit);
    QCOMPARE(readFile(dst + "/f49.txt"), QByteArray("x"));
    if (programExists)
        QTRY_VERIFY(QFile::exists(marker));
}

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
