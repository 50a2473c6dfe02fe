/*
 * Keeps a log of updater runs. update_folder picks a folder that other users cannot write to. The
 * run_log constructor trims the file to its last runs and opens it for appending. Each line gets a
 * local timestamp and is flushed at once, so what was written survives if the process dies.
 */
#include "run_log.h"

#include <chrono>
#include <ctime>
#include <iterator>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace updater {

namespace {

// This marker starts each run, and trim_log finds run boundaries by searching for it.
constexpr char run_start[] = "--- updater run";
constexpr std::uintmax_t max_log_bytes = 64 * 1024;
constexpr int kept_runs = 5;

std::string stamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    // Date, time and a trailing space make 20 characters, which fit in 32; strftime returns 0 when
    // they do not, and the stamp is then empty.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
    return std::string(text, n);
}

}  // namespace

std::optional<fs::path> update_folder()
{
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec || temp.empty())
        return std::nullopt;
#ifdef _WIN32
    return temp;  // every user has a temporary folder of their own
#else
    const fs::file_status status = fs::status(temp, ec);
    if (ec)
        return std::nullopt;
    // A temporary folder that others cannot write to is used directly.
    if ((status.permissions() & fs::perms::others_write) == fs::perms::none)
        return temp;
    // This per-user subfolder, named by numeric user id, gives each user of a shared temporary
    // folder a folder of their own.
    const fs::path folder = temp / ("talvoro_admin-" + std::to_string(::getuid()));
    // create_directory returns false when the folder already exists; its permissions are then not
    // replaced here but checked below.
    if (fs::create_directory(folder, ec) && !ec)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        return std::nullopt;
    // Never follow a link, and use only a folder closed to everyone else
    // (a folder of another user cannot be closed by us, nor written).
    const fs::file_status own = fs::symlink_status(folder, ec);
    // symlink_status makes a link placed at this name count as a refusal rather than be followed.
    if (ec || own.type() != fs::file_type::directory)
        return std::nullopt;
    // An existing folder open to group or others is narrowed to the owner; if that fails, for
    // example on another user's folder, nothing is used.
    if ((own.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec)
            return std::nullopt;
    }
    return folder;
#endif
}

void trim_log(const fs::path& path, std::uintmax_t max_bytes, int keep)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size <= max_bytes)
        return;
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The line starts of every run.
    std::vector<std::size_t> runs;
    for (std::size_t at = text.find(run_start); at != std::string::npos; at = text.find(run_start, at + 1)) {
        const std::size_t line = text.rfind('\n', at);
        // A run begins at the start of the line holding its marker.
        runs.push_back(line == std::string::npos ? 0 : line + 1);
    }
    // Keeping starts at the keep-th last run: with 8 runs and keep 5 it starts at runs[3], and
    // with 5 runs or fewer the whole text is kept.
    std::size_t from = runs.size() > std::size_t(keep) ? runs[runs.size() - std::size_t(keep)] : 0;
    // Runs with a great many lines: keep only the end, from a line start.
    if (text.size() - from > max_bytes / 2) {
        const std::size_t line = text.find('\n', text.size() - max_bytes / 2);
        from = line == std::string::npos ? text.size() : line + 1;
    }
    // The text is written to a side file and then renamed over the log, so a failed write leaves
    // the old log whole.
    const fs::path fresh = path.string() + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out.write(text.data() + from, std::streamsize(text.size() - from));
        if (!out)
            return;
    }
    fs::rename(fresh, path, ec);
    if (ec)
        fs::remove(fresh, ec);
}

run_log::run_log(const std::optional<fs::path>& folder)
{
    if (!folder)
        return;
    const fs::path path = *folder / log_file_name;
    std::error_code ec;
    // Only a plain file (or none) is written to.
    const fs::file_status status = fs::symlink_status(path, ec);
    // A link or any other file that is not regular at the log path leaves file_ closed, so line
    // writes nothing.
    if (!ec && status.type() != fs::file_type::regular && status.type() != fs::file_type::not_found)
        return;
    trim_log(path, max_log_bytes, kept_runs);
    // If this open fails, file_ stays closed and every later line is skipped.
    file_.open(path, std::ios::binary | std::ios::app);
    line(run_start);
}

void run_log::line(const std::string& utf8)
{
    if (!file_.is_open())
        return;
    file_ << stamp() << utf8 << '\n';
    file_.flush();
}

void run_log::finish(int exit_code) { line("--- exit code " + std::to_string(exit_code)); }

}  // namespace updater
