#include "remove_tree.h"

#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace updater {

namespace {

// A link of any kind: a symbolic link, or on Windows any reparse point
// (junctions and mount points included), which the library may not report
// as a link.
bool is_link(const fs::path& path, const fs::file_status& status)
{
    if (fs::is_symlink(status))
        return true;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    (void)path;
    return false;
#endif
}

}  // namespace

std::error_code remove_tree(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec)
        return status.type() == fs::file_type::not_found ? std::error_code{} : ec;

    std::error_code first;
    const bool link = is_link(path, status);
    if (!link && fs::is_directory(status)) {
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        if (ec)
            first = ec;
        for (const fs::path& entry : entries) {
            const std::error_code removed = remove_tree(entry);
            if (removed && !first)
                first = removed;
        }
    }
    fs::remove(path, ec);
#ifdef _WIN32
    // A link to a directory is removed as a directory or, where the system
    // keeps it as a file (Wine's symbolic links), as a file.
    if (ec && link && (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())))
        ec.clear();
#endif
    if (ec && !first)
        first = ec;
    return first;
}

}  // namespace updater
