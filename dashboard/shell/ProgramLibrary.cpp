/*
 * Keeps one process-wide folder for side libraries and builds their paths from it, using the
 * program's own folder while none is set.
 */
#include "ProgramLibrary.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString& libraryDirectory()
{
    static QString directory;
    return directory;
}

}  // namespace

void setProgramLibraryDirectory(const QString& directory) { libraryDirectory() = directory; }

QString programLibraryPath(const QString& name)
{
    const QString& directory = libraryDirectory();
    return QDir(directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory).filePath(name);
}
