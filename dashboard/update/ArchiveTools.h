#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The update's archive work (unpacking with libzip, minisign checks with
// libsodium) lives in a library of its own, talvoro_archive, beside the
// program, loaded when an update is downloaded: libzip brings OpenSSL's
// libcrypto, which the program need not load at every start.

// unpackArchive and verifyMinisign (Unpack.h, Minisign.h) through that
// library; when it cannot be loaded, that is the failure's text.
std::optional<QString> unpackArchiveWithTools(const QString& archivePath, const QString& dir);
std::optional<QString> verifyMinisignWithTools(const QString& path, const QByteArray& signatureFile,
                                               const QString& publicKey);

