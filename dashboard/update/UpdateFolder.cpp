/*
 * Chooses where update files go. On Windows this is the temporary folder itself. On Unix it is
 * also the temporary folder unless others can write there; in that case a per-user folder with
 * mode 0700 is used inside it. That folder is examined with lstat and refused if it is a link, not
 * a directory or owned by someone else, and its permissions are tightened if they were opened up.
 */
#include "UpdateFolder.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

QString privateUpdateFolderName()
{
#ifdef Q_OS_UNIX
    // The user id in the name gives each user a distinct folder; uid 1000, for example, gives
    // "talvoro_admin-1000".
    return "talvoro_admin-" + QString::number(::getuid());
#else
    return QStringLiteral("talvoro_admin");
#endif
}

UpdateFolder updateFolder(bool create)
{
    const QString temp = QDir::tempPath();
#ifndef Q_OS_UNIX
    // Windows gives every user a temporary folder of their own.
    Q_UNUSED(create);
    return {temp, {}};
#else
    struct stat info {};
    if (::stat(QFile::encodeName(temp).constData(), &info) != 0)
        return {{}, "the temporary folder " + temp + " cannot be read: " + QString::fromLocal8Bit(std::strerror(errno))};
    // Without the others-write bit, no other user can create names in the temporary folder, so it
    // is used directly.
    if (!(info.st_mode & S_IWOTH))
        return {temp, {}};

    const QString folder = temp + "/" + privateUpdateFolderName();
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted so a folder left by an earlier update is reused, and the checks below
    // still apply; with create false, a missing folder fails at lstat.
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {{}, "cannot make the private update folder " + folder + ": " + QString::fromLocal8Bit(std::strerror(errno))};
    // lstat rather than stat, so a symbolic link at the name is seen as a link and not followed.
    if (::lstat(native.constData(), &info) != 0)
        return {{}, "the private update folder " + folder + " cannot be read: " + QString::fromLocal8Bit(std::strerror(errno))};
    if (S_ISLNK(info.st_mode))
        return {{}, "the private update folder " + folder + " is a symbolic link"};
    if (!S_ISDIR(info.st_mode))
        return {{}, "the private update folder " + folder + " is not a folder"};
    if (info.st_uid != ::getuid())
        return {{}, "the private update folder " + folder + " belongs to another user"};
    // Ours, but opened up to others at some point: close it again.
    if ((info.st_mode & 077) && ::chmod(native.constData(), 0700) != 0)
        return {{}, "the private update folder " + folder + " is open to other users"};
    return {folder, {}};
#endif
}
