// The release archive's files: where entries may land, unpacking, and the
// minisign check, on archives and key pairs made here.
#include "Minisign.h"
#include "Unpack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>
#include <zip.h>

namespace {

struct Entry {
    QString name;
    QByteArray content;  // a directory when the name ends with "/"
    bool deflate = true;
    bool symlink = false;
};

void makeArchive(const QString& path, const QList<Entry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.name.endsWith('/')) {
            QVERIFY(zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        auto* data = static_cast<char*>(malloc(size_t(std::max<qsizetype>(1, e.content.size()))));
        memcpy(data, e.content.constData(), size_t(e.content.size()));
        zip_source_t* source = zip_source_buffer(archive, data, zip_uint64_t(e.content.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        zip_set_file_compression(archive, zip_uint64_t(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (e.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    QVERIFY(zip_close(archive) == 0);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList tree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// A minisign key pair made here, and signing as minisign does.
struct KeyPair {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    QByteArray id = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

    KeyPair() { crypto_sign_keypair(pk, sk); }
    QString publicKey() const
    {
        return "untrusted comment: minisign public key\n" +
               QString::fromLatin1(("Ed" + id + QByteArray(reinterpret_cast<const char*>(pk), sizeof pk)).toBase64());
    }
    QByteArray sign(const QByteArray& content, bool prehashed = true) const
    {
        QByteArray message = content;
        if (prehashed) {
            message.resize(crypto_generichash_BYTES_MAX);
            crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), size_t(message.size()),
                               reinterpret_cast<const unsigned char*>(content.constData()), quint64(content.size()),
                               nullptr, 0);
        }
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                             quint64(message.size()), sk);
        const QByteArray sigBytes(reinterpret_cast<const char*>(sig), sizeof sig);
        const QByteArray trusted = "timestamp:1765800000\tfile:app.zip";
        const QByteArray global = sigBytes + trusted;
        unsigned char globalSig[crypto_sign_BYTES];
        crypto_sign_detached(globalSig, nullptr, reinterpret_cast<const unsigned char*>(global.constData()),
                             quint64(global.size()), sk);
        return "untrusted comment: signature from minisign secret key\n" +
               (QByteArray(prehashed ? "ED" : "Ed") + id + sigBytes).toBase64() + "\ntrusted comment: " + trusted +
               "\n" + QByteArray(reinterpret_cast<const char*>(globalSig), sizeof globalSig).toBase64() + "\n";
    }
};

}  // namespace

class UpdateFilesTest final : public QObject {
    Q_OBJECT

private slots:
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
    QTest::newRow("dots inside") << "a/./b/../c.txt" << "/u/a/c.txt";
    QTest::newRow("climbing out") << "../evil.dll" << "";
    QTest::newRow("climbing out later") << "a/../../evil.dll" << "";
    QTest::newRow("climbing out with backslashes") << "a\\..\\..\\evil.dll" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute backslash") << "\\Windows\\evil.dll" << "";
    QTest::newRow("drive letter") << "C:/Windows/evil.dll" << "";
    QTest::newRow("drive-relative") << "C:evil.dll" << "";
    QTest::newRow("stream") << "app.dll:hidden" << "";
    QTest::newRow("nothing") << "./" << "";
}

void UpdateFilesTest::entryTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QCOMPARE(entryTarget("/u", name).value_or(QString()), target);
}

void UpdateFilesTest::unpacksStoredAndDeflated()
{
    QTemporaryDir tmp;
    const QString archive = tmp.path() + "/update.zip", dir = tmp.path() + "/out";
    // A leftover of an earlier attempt is deleted first.
    QDir().mkpath(dir + "/stale");
    QFile(dir + "/stale/old.txt").open(QIODevice::WriteOnly);
    const QByteArray big(3 * 1024 * 1024 + 17, 'z');
    makeArchive(archive, {{"stored.txt", "plain", false}, {"deflated.bin", big, true}, {"deep/er/x.txt", "x"},
                          {"win\\path.txt", "backslash"}, {"empty.txt", ""}});
    QCOMPARE(unpackArchive(archive, dir).value_or(QString()), QString());
    QCOMPARE(tree(dir), (QStringList{"deep", "deep/er", "deep/er/x.txt", "deflated.bin", "empty.txt", "stored.txt",
                                     "win", "win/path.txt"}));
    QCOMPARE(readFile(dir + "/stored.txt"), QByteArray("plain"));
    QCOMPARE(readFile(dir + "/deflated.bin"), big);
    QCOMPARE(readFile(dir + "/win/path.txt"), QByteArray("backslash"));
}

void UpdateFilesTest::directoriesInEitherOrder()
{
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
    makeArchive(archive, {{"good.txt", "good"}, {name, symlink ? QByteArray("/etc") : QByteArray("planted"), true, symlink}});
    const auto error = unpackArchive(archive, dir);
    QVERIFY(error.has_value());
    QVERIFY2(error->contains(name), qPrintable(*error));
    QVERIFY(!QFile::exists(tmp.path() + "/planted.txt"));
    QVERIFY(!QFileInfo(dir + "/link").isSymLink());
}

void UpdateFilesTest::notAnArchive()
{
    QTemporaryDir tmp;
    QFile page(tmp.path() + "/update.zip");
    QVERIFY(page.open(QIODevice::WriteOnly));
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
    QByteArray signature = publisher.sign(content, case_ != "legacy");
    QString key = publisher.publicKey();
    if (case_ == "wrong key") {
        KeyPair other;
        other.id = publisher.id;  // even under the same key id
        key = other.publicKey();
    } else if (case_ == "tampered") {
        QVERIFY(file.open(QIODevice::Append));
        file.write("!");
        file.close();
    } else if (case_ == "comment") {
        signature.replace("file:app.zip", "file:app.exe");
    } else if (case_ == "garbage") {
        signature = "not a signature";
    }
    const auto error = verifyMinisign(path, signature, key);
    QCOMPARE(!error.has_value(), proven);
}

QTEST_GUILESS_MAIN(UpdateFilesTest)
#include "tst_update_files.moc"
