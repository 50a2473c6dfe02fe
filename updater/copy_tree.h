#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// The file name the copy never writes: the updater's own program file.
#ifdef _WIN32
inline const std::filesystem::path::string_type skipped_file_name = L"updater.exe";
#else
inline const std::filesystem::path::string_type skipped_file_name = "updater";
#endif

// Every change one run makes to the destination tree, so that a failed run
// can put the tree back exactly as it was.
class copy_journal final {
public:
    void created_directory(const std::filesystem::path& dir);
    void created_file(const std::filesystem::path& file);
    void replaced_file(const std::filesystem::path& file, const std::filesystem::path& backup);

    // Undoes every change, newest first. Returns a line for each change that
    // could not be undone.
    std::vector<std::string> roll_back();
    // Keeps the changes and removes the backups of replaced files.
    void commit();

private:
    enum class kind { directory, file, replacement };
    struct change {
        kind what;
        std::filesystem::path target;
        std::filesystem::path backup;
    };
    std::vector<change> changes_;
};

struct copy_context {
    copy_journal journal;
    // Called with the file name after each file is copied.
    std::function<void(const std::filesystem::path&)> on_copied;
    // Canonical paths of the source directories being copied, outermost first.
    std::vector<std::filesystem::path> open_directories;
    std::filesystem::path destination_root;
};

struct copy_outcome {
    std::uintmax_t files = 0;
    std::optional<std::string> error;
};

// Copies the tree under source into destination; stops at the first error.
copy_outcome copy_dir_recursive(const std::filesystem::path& source,
                                const std::filesystem::path& destination,
                                copy_context& context);

// The whole copy step: copy_dir_recursive, then either keep everything or,
// on an error, restore the destination to exactly what it was.
copy_outcome install_tree(const std::filesystem::path& source,
                          const std::filesystem::path& destination,
                          const std::function<void(const std::filesystem::path&)>& on_copied);

}  // namespace updater
