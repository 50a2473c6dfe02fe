/*
 * Makes the inputs for the update tests. makeArchive writes a ZIP with libzip from a list of
 * entries. readFile and tree read back what was written, so results can be compared. KeyPair
 * creates an Ed25519 key pair with libsodium and writes public keys and detached signatures in the
 * minisign text layout. A QVERIFY failing inside these helpers returns only from the helper, not
 * from the test that called it.
 */
#pragma once

// Release archives and minisign signatures made at test time (no secret key
// is kept anywhere).
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QtTest>

#include <sodium.h>
#include <zip.h>

struct Entry {
    QString name;
    QByteArray content;  // a directory when the name ends with "/"
    // Chooses deflate or plain storage for this entry.
    bool deflate = true;
    bool symlink = false;
};

inline void makeArchive(const QString& path, const QList<Entry>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path, so tests can rebuild app.zip in the
    // same place.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        // A name ending in "/" becomes a directory entry, and its content is ignored.
        if (e.name.endsWith('/')) {
            QVERIFY(zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        // libzip frees the copy once written; an empty entry needs none.
        char* data = nullptr;
        if (!e.content.isEmpty()) {
            data = static_cast<char*>(malloc(size_t(e.content.size())));
            memcpy(data, e.content.constData(), size_t(e.content.size()));
        }
        // The last argument tells libzip whether it owns the buffer; an empty entry passes no
        // buffer and a zero length.
        zip_source_t* source = zip_source_buffer(archive, data, zip_uint64_t(e.content.size()), data ? 1 : 0);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        // Compression is set per entry after adding it; ZIP_CM_STORE keeps the bytes exactly as
        // given.
        zip_set_file_compression(archive, zip_uint64_t(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (e.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // libzip writes the archive only at close, so write errors surface here and nowhere earlier.
    QVERIFY(zip_close(archive) == 0);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>" rather than empty, so it can never match an expected
    // empty or short content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lists every entry under root as a relative path, hidden and system ones included. The list is
// sorted so comparisons do not depend on directory order.
inline QStringList tree(const QString& root)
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
    // The key id is written into both the public key and every signature, so a verifier can tell
    // which key a signature claims.
    QByteArray id = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

    // Each instance gets a fresh random pair, so two KeyPair objects give two different keys.
    KeyPair() { crypto_sign_keypair(pk, sk); }
    QString publicKey() const
    {
        // One comment line, then the base64 of the "Ed" algorithm tag, the id and the raw public
        // key.
        return "untrusted comment: minisign public key\n" +
               QString::fromLatin1(("Ed" + id + QByteArray(reinterpret_cast<const char*>(pk), sizeof pk)).toBase64());
    }
    QByteArray sign(const QByteArray& content, bool prehashed = true) const
    {
        QByteArray message = content;
        // Prehashed mode signs the 64-byte BLAKE2b hash of the content and is tagged "ED";
        // otherwise the content is signed as it is and tagged "Ed".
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
        // The global signature covers the first signature plus the trusted comment, so the comment
        // cannot be changed without the check failing.
        const QByteArray global = sigBytes + trusted;
        unsigned char globalSig[crypto_sign_BYTES];
        crypto_sign_detached(globalSig, nullptr, reinterpret_cast<const unsigned char*>(global.constData()),
                             quint64(global.size()), sk);
        // Four lines: untrusted comment, the tagged signature, the trusted comment, and the global
        // signature.
        return "untrusted comment: signature from minisign secret key\n" +
               (QByteArray(prehashed ? "ED" : "Ed") + id + sigBytes).toBase64() + "\ntrusted comment: " + trusted +
               "\n" + QByteArray(reinterpret_cast<const char*>(globalSig), sizeof globalSig).toBase64() + "\n";
    }
};

