/*
 * Loads the archive library on first use and forwards unpacking and signature checks to its two
 * exported functions. tools() resolves both under a lock and caches the result, failure included,
 * so every later call reuses it.
 */
#include "ArchiveTools.h"

#include "ProgramLibrary.h"

#include <QLibrary>
#include <QMutex>

namespace {

using Unpack = void (*)(const QString&, const QString&, std::optional<QString>*);
using Verify = void (*)(const QString&, const QByteArray&, const QString&, std::optional<QString>*);

// error is filled whenever either function is missing, while the other pointer may still be set;
// each caller tests only the pointer it needs.
struct Tools {
    Unpack unpack = nullptr;
    Verify verify = nullptr;
    QString error;
};

// Loaded once (unpacking runs on a worker thread, hence the lock), and kept.
const Tools& tools()
{
    static QMutex lock;
    static std::optional<Tools> loaded;
    QMutexLocker locker(&lock);
    if (!loaded) {
        QLibrary library(programLibraryPath(QStringLiteral("talvoro_archive")));
        Tools t;
        if (library.load()) {
            t.unpack = reinterpret_cast<Unpack>(library.resolve("talvoro_unpack_archive"));
            t.verify = reinterpret_cast<Verify>(library.resolve("talvoro_verify_minisign"));
        }
        if (!t.unpack || !t.verify)
            t.error = "the archive library cannot be loaded: " + library.errorString();
        // Stored even on failure, so loading is tried once per run and later calls return the same
        // error text.
        loaded = t;
    }
    return *loaded;
}

}  // namespace

std::optional<QString> unpackArchiveWithTools(const QString& archivePath, const QString& dir)
{
    const Tools& t = tools();
    if (!t.unpack)
        return t.error;
    std::optional<QString> error;
    t.unpack(archivePath, dir, &error);
    return error;
}

std::optional<QString> verifyMinisignWithTools(const QString& path, const QByteArray& signatureFile,
                                               const QString& publicKey)
{
    const Tools& t = tools();
    if (!t.verify)
        return t.error;
    std::optional<QString> error;
    t.verify(path, signatureFile, publicKey, &error);
    return error;
}
