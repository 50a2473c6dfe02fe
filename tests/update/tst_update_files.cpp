// The release archive's files: where entries may land, unpacking, and the
// minisign check, on archives and key pairs made here.
#include "Minisign.h"
#include "UpdateFixtures.h"
#include "Unpack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>
#include <zip.h>

namespace {

}  // namespace

class UpdateFilesTest final : public QObject {
    Q_OBJECT

private slots:
    // sodium_init returns a negative value when libsodium cannot start, and 0 or 1 otherwise, so a
    // failure here stops the run before any key pair is made or signature checked.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void entryTargets_data();
    void entryTargets();
    void unpacksStoredAndDeflated();
    void directoriesInEitherOrder();
    void refusedEntries_data();
    void refusedEntries();
    void notAnArchive();
    void signatures_data();
    void signatures();
};

void UpdateFilesTest::entryTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");  // empty: refused
    QTest::newRow("plain") << "app.dll" << "/u/app.dll";
    QTest::newRow("nested") << "bin/app.dll" << "/u/bin/app.dll";
    QTest::newRow("backslashes") << "bin\\app.dll" << "/u/bin/app.dll";
    // "." steps are dropped and "b/.." cancels out, so "a/./b/../c.txt" ends up as a/c.txt under
    // /u.
    QTest::newRow("dots inside") << "a/./b/../c.txt" << "/u/a/c.txt";
    QTest::newRow("climbing out") << "../evil.dll" << "";
    // The first ".." cancels "a" and the second climbs above /u, so a name that starts inside the
    // folder is refused all the same.
    QTest::newRow("climbing out later") << "a/../../evil.dll" << "";
    QTest::newRow("climbing out with backslashes") << "a\\..\\..\\evil.dll" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute backslash") << "\\Windows\\evil.dll" << "";
    QTest::newRow("drive letter") << "C:/Windows/evil.dll" << "";
    // A drive letter with no slash after it is refused just like a full drive path.
    QTest::newRow("drive-relative") << "C:evil.dll" << "";
    QTest::newRow("stream") << "app.dll:hidden" << "";
    // "./" names the target folder itself and no file, so it is refused too.
    QTest::newRow("nothing") << "./" << "";
}

void UpdateFilesTest::entryTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    // value_or maps a refusal, which is an empty optional, to an empty string, so one comparison
    // covers both the accepted and the refused rows.
    QCOMPARE(entryTarget("/u", name).value_or(QString()), target);
}

void UpdateFilesTest::unpacksStoredAndDeflated()
{
    QTemporaryDir tmp;
    const QString archive = tmp.path() + "/update.zip", dir = tmp.path() + "/out";
    // A leftover of an earlier attempt is deleted first.
    QDir().mkpath(dir + "/stale");
    // Opening for writing is enough to create the file; the tree comparison below then proves that
    // the whole stale folder is gone.
    QFile(dir + "/stale/old.txt").open(QIODevice::WriteOnly);
    // 3 * 1024 * 1024 + 17 = 3,145,745 bytes of one repeated byte, large and not a round size.
    const QByteArray big(3 * 1024 * 1024 + 17, 'z');
    // stored.txt passes false and deflated.bin passes true as the third field; the other entries
    // leave it out.
    makeArchive(archive, {{"stored.txt", "plain", false}, {"deflated.bin", big, true}, {"deep/er/x.txt", "x"},
                          {"win\\path.txt", "backslash"}, {"empty.txt", ""}});
    // unpackArchive gives back an error text on failure and nothing on success, so an empty string
    // means the archive unpacked.
    QCOMPARE(unpackArchive(archive, dir).value_or(QString()), QString());
    // The listing is sorted and holds folders too; "win\\path.txt" lands in a win folder, so a
    // backslash works as a separator, and no "stale" entry may remain.
    QCOMPARE(tree(dir), (QStringList{"deep", "deep/er", "deep/er/x.txt", "deflated.bin", "empty.txt", "stored.txt",
                                     "win", "win/path.txt"}));
    QCOMPARE(readFile(dir + "/stored.txt"), QByteArray("plain"));
    QCOMPARE(readFile(dir + "/deflated.bin"), big);
    QCOMPARE(readFile(dir + "/win/path.txt"), QByteArray("backslash"));
}

void UpdateFilesTest::directoriesInEitherOrder()
{
    // The same two entries are packed once with the folder first and once with the file first, so
    // unpacking cannot rely on a folder entry coming first.
    for (const bool folderFirst : {true, false}) {
        QTemporaryDir tmp;
        const QString archive = tmp.path() + "/update.zip", dir = tmp.path() + "/out";
        QList<Entry> entries = {{"bin/", {}}, {"bin/app.dll", "dll"}};
        if (!folderFirst)
            std::swap(entries[0], entries[1]);
        makeArchive(archive, entries);
        QCOMPARE(unpackArchive(archive, dir).value_or(QString()), QString());
        QCOMPARE(readFile(dir + "/bin/app.dll"), QByteArray("dll"));
    }
}

void UpdateFilesTest::refusedEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("symlink");
    QTest::newRow("climbing to the temporary folder") << "../planted.txt" << false;
    QTest::newRow("absolute") << "/tmp/planted.txt" << false;
    QTest::newRow("drive letter") << "C:\\planted.txt" << false;
    QTest::newRow("symbolic link") << "link" << true;
}

void UpdateFilesTest::refusedEntries()
{
    QFETCH(QString, name);
    QFETCH(bool, symlink);
    QTemporaryDir tmp;
    const QString archive = tmp.path() + "/update.zip", dir = tmp.path() + "/out";
    // good.txt comes before the refused entry. For the link row the fourth field is true and
    // "/etc" is the link's content.
    makeArchive(archive, {{"good.txt", "good"}, {name, symlink ? QByteArray("/etc") : QByteArray("planted"), true, symlink}});
    const auto error = unpackArchive(archive, dir);
    QVERIFY(error.has_value());
    // The error must name the offending entry; QVERIFY2 prints the whole message if it does not.
    QVERIFY2(error->contains(name), qPrintable(*error));
    // For the climbing row, planted.txt would land in tmp itself, one level above out.
    QVERIFY(!QFile::exists(tmp.path() + "/planted.txt"));
    QVERIFY(!QFileInfo(dir + "/link").isSymLink());
}

void UpdateFilesTest::notAnArchive()
{
    QTemporaryDir tmp;
    QFile page(tmp.path() + "/update.zip");
    QVERIFY(page.open(QIODevice::WriteOnly));
    // An HTML page saved under the archive's name.
    page.write("<!DOCTYPE html><html>a release page</html>");
    page.close();
    const auto error = unpackArchive(page.fileName(), tmp.path() + "/out");
    QVERIFY(error.has_value());
    QVERIFY2(error->startsWith("the download is not a ZIP archive"), qPrintable(*error));
}

void UpdateFilesTest::signatures_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<bool>("proven");
    QTest::newRow("good, prehashed") << "good" << true;
    QTest::newRow("good, legacy") << "legacy" << true;
    QTest::newRow("another key") << "wrong key" << false;
    QTest::newRow("tampered archive") << "tampered" << false;
    QTest::newRow("tampered trusted comment") << "comment" << false;
    QTest::newRow("not a signature") << "garbage" << false;
}

void UpdateFilesTest::signatures()
{
    QFETCH(QString, case_);
    QFETCH(bool, proven);
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/app.zip";
    const QByteArray content(200000, 'a');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const KeyPair publisher;
    // The legacy row passes false as the second argument, and every other row passes true.
    QByteArray signature = publisher.sign(content, case_ != "legacy");
    QString key = publisher.publicKey();
    if (case_ == "wrong key") {
        KeyPair other;
        // The id is copied so that the two keys differ only in their key material; the check must
        // fail on the signature itself, not on the id.
        other.id = publisher.id;  // even under the same key id
        key = other.publicKey();
    } else if (case_ == "tampered") {
        QVERIFY(file.open(QIODevice::Append));
        // One byte appended after signing, so the signature no longer matches the file's content.
        file.write("!");
        file.close();
    } else if (case_ == "comment") {
        // The archive stays as it was and only the signed comment text changes.
        signature.replace("file:app.zip", "file:app.exe");
    } else if (case_ == "garbage") {
        signature = "not a signature";
    }
    const auto error = verifyMinisign(path, signature, key);
    // No error means the signature proved the file.
    QCOMPARE(!error.has_value(), proven);
}

QTEST_GUILESS_MAIN(UpdateFilesTest)
#include "tst_update_files.moc"
