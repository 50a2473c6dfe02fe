#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace updater {

// The folder the dashboard keeps an update's files in: the temporary
// folder, or, where that folder is shared with other users (POSIX, writable
// by others), the operator's private folder inside it
// ("talvoro_admin-<user id>", made when missing, owner-only). nullopt when
// no such folder can be used safely: a link in its place, or a folder that
// is not the operator's alone.
std::optional<std::filesystem::path> update_folder();

// A copy of every line the run writes, each after the local date and time,
// appended to talvoro_admin_update.log in the update folder, between a
// "--- updater run" and an "--- exit code N" line, so that the dashboard can
// tell the operator about a failed run at its next start. The file keeps
// its last few runs. Without a usable folder or file, nothing is logged and
// the run goes on.
class run_log final {
public:
    explicit run_log(const std::optional<std::filesystem::path>& folder);
    run_log(const run_log&) = delete;
    run_log& operator=(const run_log&) = delete;

    void line(const std::string& utf8);
    void finish(int exit_code);

private:
    std::ofstream file_;
};

// Shortens the log at path to its last keep runs when it is larger than
// max_bytes.
void trim_log(const std::filesystem::path& path, std::uintmax_t max_bytes, int keep);

inline constexpr char log_file_name[] = "talvoro_admin_update.log";

}  // namespace updater
