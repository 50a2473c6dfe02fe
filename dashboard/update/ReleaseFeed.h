#pragma once

#include "JsonBody.h"

#include <QString>

#include <optional>
#include <variant>

// What one successful release check found in the release feed's reply.
struct Release {
    QString latestVersion;                   // "tag_name" without its first lower-case "v"
    std::optional<QString> downloadAddress;  // the first ".zip" asset's address, else "html_url"
    bool webPage = false;                    // the address is the release's web page
    QString archiveName;                     // the chosen asset's name
    // The chosen asset's "digest" when it reads "sha256:<64 hex digits>":
    // the 64 digits in lower case. Any other form is ignored.
    std::optional<QString> sha256;
    // The address of the asset named "<archive name>.minisig", if any.
    std::optional<QString> signatureAddress;
};

// Reads the latest-release reply. "tag_name", "assets" (objects with "name"
// and "browser_download_url") and "html_url" may each be absent or null; any
// other type fails the check, with a text saying which key.
std::variant<Release, QString> parseRelease(const Json& reply);

// Whether latest is newer than current: the first three "."-separated parts,
// each read as a 64-bit integer (an optional sign, blanks around, or hex
// digits after "0x"; anything else, or out of range, counts as 0; a missing
// part counts as 0), compared in turn.
bool isNewerVersion(const QString& latest, const QString& current);

// A product version as recorded in the program, cut before the first "+".
QString shownVersion(const QString& productVersion);
