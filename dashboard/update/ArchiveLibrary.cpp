// The entry points of talvoro_archive, the library that holds the update's
// archive work (see ArchiveTools.h).
#include "Minisign.h"
#include "Unpack.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void talvoro_unpack_archive(const QString& archivePath, const QString& dir,
                                                     std::optional<QString>* error)
{
    *error = unpackArchive(archivePath, dir);
}

extern "C" Q_DECL_EXPORT void talvoro_verify_minisign(const QString& path, const QByteArray& signatureFile,
                                                      const QString& publicKey, std::optional<QString>* error)
{
    *error = verifyMinisign(path, signatureFile, publicKey);
}
