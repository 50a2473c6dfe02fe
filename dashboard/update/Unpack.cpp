/*
 * Extracts a ZIP archive with libzip into a freshly emptied folder, refusing entries that would
 * land outside it or that are symbolic links. unpackArchive deletes and recreates the folder, then
 * walks the entries in index order. entryTarget maps each name to a path under the folder. Folder
 * entries become folders, and file entries are streamed through one reused 1 MiB buffer. The first
 * failure returns its reason and stops, leaving whatever was already written. The unique_ptr
 * deleters close the entry and discard the archive on every return.
 */
#include "Unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <zip.h>

#include <memory>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The file-type bits of a Unix mode, which ZIP stores in the high 16 bits of the external
// attributes.
constexpr zip_uint32_t kFileTypeMask = 0170000;
constexpr zip_uint32_t kSymbolicLink = 0120000;

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read is treated as not a link.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kFileTypeMask) == kSymbolicLink;
}

}  // namespace

std::optional<QString> entryTarget(const QString& dir, const QString& entryName)
{
    QString name = entryName;
    name.replace('\\', '/');
    // Rooted paths, drive letters and any colon are refused. Backslashes become slashes first, so
    // "\x" counts as rooted.
    if (name.startsWith('/') || (name.size() >= 2 && name[1] == ':') || name.contains(':'))
        return std::nullopt;
    QStringList parts;
    // Resolved by text alone: "a/../b" gives dir/b, while "../b" or "a/../../b" climbs above dir
    // and is refused.
    for (const QString& part : name.split('/')) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                return std::nullopt;  // climbs out of dir
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    // A name made only of separators and dots, such as "./", names the folder itself and is
    // refused.
    if (parts.isEmpty())
        return std::nullopt;
    return dir + '/' + parts.join('/');
}

std::optional<QString> unpackArchive(const QString& archivePath, const QString& dir)
{
    QDir target(dir);
    // The folder's old contents are removed, so no stale file survives into the new unpack.
    if (target.exists() && !target.removeRecursively())
        return "cannot delete the old unpack folder " + dir;
    if (!QDir().mkpath(dir))
        return "cannot create the unpack folder " + dir;

    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        zip_error_t details;
        // A failed open gives only an integer code; it is turned into text through a zip_error_t,
        // which must be finalised afterwards.
        zip_error_init_with_code(&details, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        return "the download is not a ZIP archive: " + text;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        // With ZIP_FL_ENC_GUESS, libzip guesses the name's encoding and returns UTF-8.
        const char* rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            return "cannot read the name of entry " + QString::number(i);
        const QString name = QString::fromUtf8(rawName);
        const auto path = entryTarget(dir, name);
        if (!path)
            return "the entry \"" + name + "\" would lie outside the unpack folder";
        if (isSymbolicLink(archive.get(), zip_uint64_t(i)))
            return "the entry \"" + name + "\" is a symbolic link";
        // A trailing separator marks a folder entry, which is created even when empty.
        if (name.endsWith('/') || name.endsWith('\\')) {
            if (!QDir().mkpath(*path))
                return "cannot create the folder " + *path;
            continue;
        }
        // Parent folders are made for each file, since an archive need not list folder entries
        // before their files.
        if (!QDir().mkpath(QFileInfo(*path).absolutePath()))
            return "cannot create the folder for " + *path;
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            return "cannot read the entry \"" + name + "\": " + QString::fromUtf8(zip_strerror(archive.get()));
        QFile out(*path);
        // Truncate, in case an earlier entry with the same name wrote more bytes.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return "cannot write " + *path + ": " + out.errorString();
        for (;;) {
            const zip_int64_t got = zip_fread(entry.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0)
                return "cannot read the entry \"" + name + "\": " + QString::fromUtf8(zip_file_strerror(entry.get()));
            if (got == 0)
                break;
            // A short write counts as a failure.
            if (out.write(buffer.constData(), got) != got)
                return "cannot write " + *path + ": " + out.errorString();
        }
        // Flushed here, so a write error is reported before the file closes at the end of the loop
        // body.
        if (!out.flush())
            return "cannot write " + *path + ": " + out.errorString();
    }
    return std::nullopt;
}
