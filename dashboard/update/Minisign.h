#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Checks a minisign signature (Ed25519; the signature file as minisign
// writes it: an untrusted comment, the signature, the trusted comment and
// its global signature) of the file at path against a public key given as
// minisign prints it (the base64 line, with or without its comment line).
// Both the prehashed form ("ED", BLAKE2b-512 of the file, minisign's
// default) and the legacy form ("Ed") are read. Returns why the file is not
// proven, or nullopt when it is.
std::optional<QString> verifyMinisign(const QString& path, const QByteArray& signatureFile, const QString& publicKey);
