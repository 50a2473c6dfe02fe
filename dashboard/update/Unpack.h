#pragma once

#include <QString>

#include <optional>

// Where an archive entry lands inside dir: dir + "/" + its name, with
// backslashes counted as "/". nullopt when the name would lead outside dir:
// an absolute name, a drive letter, ".." climbing above dir, a ":" (a
// Windows stream or device name), or nothing left at all.
std::optional<QString> entryTarget(const QString& dir, const QString& entryName);

// Unpacks a ZIP archive (stored and deflate entries) into dir, which is
// deleted and made anew first. Directory entries become directories, files
// get their missing parents. An entry whose target lies outside dir, or that
// is a symbolic link, stops the unpacking. Returns the failure's text.
std::optional<QString> unpackArchive(const QString& archivePath, const QString& dir);
