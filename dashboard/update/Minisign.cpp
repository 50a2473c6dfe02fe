/*
 * Checks a minisign signature with libsodium. It first parses the public key, then the four-line
 * signature file, then compares key ids. Only then does it verify the signature over the file or
 * its BLAKE2b-512 hash, and the global signature over the signature plus the trusted comment. The
 * first failing check returns a short reason; nullopt means both verifications passed.
 */
#include "Minisign.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace {

// Size of the key id that follows the two algorithm bytes, in both the key and the signature.
constexpr int kKeyIdSize = 8;

// The first line that is not a comment, base64-decoded.
QByteArray decodedLine(const QList<QByteArray>& lines, qsizetype index)
{
    // A missing line gives an empty array, which fails every size check after it.
    if (index >= lines.size())
        return {};
    // Invalid base64 also gives an empty array rather than partial bytes.
    const auto decoded = QByteArray::fromBase64Encoding(lines[index].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

}  // namespace

std::optional<QString> verifyMinisign(const QString& path, const QByteArray& signatureFile, const QString& publicKey)
{
    // sodium_init must succeed before other libsodium calls; a repeat call returns 1, which still
    // passes.
    if (sodium_init() < 0)
        return QStringLiteral("the signature library cannot start");

    // The key: "Ed", the key id, the 32-byte Ed25519 key.
    QList<QByteArray> keyLines = publicKey.toLatin1().split('\n');
    // Blank lines and the untrusted comment are dropped, so the base64 line comes first whether or
    // not the comment was pasted.
    keyLines.removeIf([](const QByteArray& line) { return line.trimmed().isEmpty() || line.startsWith("untrusted comment:"); });
    const QByteArray key = decodedLine(keyLines, 0);
    // 2 + 8 + 32 = 42 bytes: algorithm, key id, key.
    if (key.size() != 2 + kKeyIdSize + int(crypto_sign_PUBLICKEYBYTES) || !key.startsWith("Ed"))
        return QStringLiteral("the update public key is not a minisign public key");

    // The signature file's four lines.
    const QList<QByteArray> lines = signatureFile.split('\n');
    // At least four lines are required, because a trailing newline adds a fifth, empty one.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith("trusted comment: "))
        return QStringLiteral("the signature is not in minisign's format");
    const QByteArray signature = decodedLine(lines, 1);
    // 2 + 8 + 64 = 74 bytes: algorithm, key id, signature.
    if (signature.size() != 2 + kKeyIdSize + int(crypto_sign_BYTES))
        return QStringLiteral("the signature is not in minisign's format");
    const QByteArray algorithm = signature.left(2);
    if (algorithm != "ED" && algorithm != "Ed")
        return QStringLiteral("the signature uses an unknown algorithm");
    // Compared before any cryptography, so a different key gets its own message.
    if (signature.mid(2, kKeyIdSize) != key.mid(2, kKeyIdSize))
        return QStringLiteral("the signature was made with another key");
    // The text after the prefix, kept raw; sizeof counts the terminating zero, hence the minus
    // one.
    const QByteArray trustedComment = lines[2].mid(int(sizeof("trusted comment: ")) - 1);
    const QByteArray globalSignature = decodedLine(lines, 3);
    if (globalSignature.size() != int(crypto_sign_BYTES))
        return QStringLiteral("the signature is not in minisign's format");

    // The message: the file itself, or its BLAKE2b-512 hash.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "cannot read " + path + ": " + file.errorString();
    QByteArray message;
    // The prehashed form reads the file in 1 MiB chunks into a 64-byte BLAKE2b digest, so a large
    // archive need not fit in memory. The legacy form reads the whole file.
    if (algorithm == "ED") {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(got));
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(message.data()), size_t(message.size()));
    } else {
        message = file.readAll();
    }
    // Key and signature both skip their 10-byte header of algorithm and key id.
    const auto* pk = reinterpret_cast<const unsigned char*>(key.constData()) + 2 + kKeyIdSize;
    const auto* sig = reinterpret_cast<const unsigned char*>(signature.constData()) + 2 + kKeyIdSize;
    if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.constData()),
                                    quint64(message.size()), pk) != 0)
        return QStringLiteral("the signature does not match the archive");
    // The trusted comment is signed together with the signature.
    const QByteArray global = signature.mid(2 + kKeyIdSize) + trustedComment;
    // Verified over the signature bytes followed by the trusted comment, so the comment cannot
    // change without this check failing.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalSignature.constData()),
                                    reinterpret_cast<const unsigned char*>(global.constData()), quint64(global.size()),
                                    pk) != 0)
        return QStringLiteral("the signature's trusted comment does not match");
    return std::nullopt;
}
