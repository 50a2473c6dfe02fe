#pragma once

#include <QString>

#include <optional>

// Whether the operator may replace the installation: the folder and every
// file and folder in it writable by them (POSIX access rights, a read-only
// file system included; on Windows the access control lists). Nothing is
// written to find out. Returns the first path that is not writable, or
// nullopt when all are.
std::optional<QString> firstReadOnlyPath(const QString& installationDir);
