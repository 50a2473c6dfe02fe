#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// The file name the copy never writes: the updater's own program file.
// Windows compares file names without regard to case, so there every
// spelling of it ("Updater.exe", "UPDATER.EXE") is the installed updater.
#ifdef _WIN32
inline const std::filesystem::path::string_type skipped_file_name = L"updater.exe";
#else
inline const std::filesystem::path::string_type skipped_file_name = "updater";
#endif
bool is_skipped_name(const std::filesystem::path& name);

// Every change one run makes to the destination tree, so that a failed run
// can put the tree back exactly as it was. A file is replaced in place (its
// old content is first copied to a journal folder in the temporary
// directory), so each file fails or succeeds exactly as a plain overwrite
// would; nothing is ever moved aside inside the installation.
class copy_journal final {
public:
    explicit copy_journal(std::filesystem::path journal_dir);
    ~copy_journal();
    copy_journal(const copy_journal&) = delete;
    copy_journal& operator=(const copy_journal&) = delete;

    void created_directory(const std::filesystem::path& dir);
    void created_file(const std::filesystem::path& file);
    // Keeps the current content of file before it is overwritten; an error
    // text when it cannot be kept (the file is then left alone).
    std::optional<std::string> keep_old_content(const std::filesystem::path& file);
    // The last change recorded did not happen after all (its file could not
    // even be opened): nothing to undo for it.
    void forget_last();

    // Undoes every change, newest first. Returns a line for each change that
    // could not be undone, naming the file.
    std::vector<std::string> roll_back();
    // Keeps the changes and deletes the journal. Returns a line for each
    // kept copy that could not be deleted.
    std::vector<std::string> commit();

private:
    enum class kind { directory, file, replacement };
    struct change {
        kind what;
        std::filesystem::path target;
        std::filesystem::path old_content;
    };
    std::vector<std::string> remove_journal();

    std::filesystem::path journal_dir_;
    bool journal_made_ = false;
    std::vector<change> changes_;
};

struct copy_context {
    explicit copy_context(std::filesystem::path journal_dir) : journal(std::move(journal_dir)) {}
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
    // Lines for standard error: files that could not be restored after a
    // failure, or journal copies that could not be deleted.
    std::vector<std::string> warnings;
};

// Copies the tree under source into destination; stops at the first error.
copy_outcome copy_dir_recursive(const std::filesystem::path& source,
                                const std::filesystem::path& destination,
                                copy_context& context);

// The whole copy step: creates the destination (with its missing parents)
// when it does not exist, runs copy_dir_recursive, then either keeps
// everything or, on an error, restores every file and removes every file
// and directory the run created inside the destination.
copy_outcome install_tree(const std::filesystem::path& source,
                          const std::filesystem::path& destination,
                          const std::function<void(const std::filesystem::path&)>& on_copied);

}  // namespace updater
