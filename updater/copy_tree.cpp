#include "copy_tree.h"

#include "console.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define updater_getpid _getpid
#else
#include <unistd.h>
#define updater_getpid getpid
#endif

namespace fs = std::filesystem;

namespace updater {

namespace {

std::string quoted(const fs::path& path) { return "\"" + display_text(path) + "\""; }

std::string describe(const std::string& what, const fs::path& path, const std::error_code& ec)
{
    return what + " " + quoted(path) + ": " + sanitize_utf8(ec.message());
}

bool exists_no_follow(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Creates dir and its missing parents, recording each one that is new.
std::optional<std::string> create_directories_logged(const fs::path& dir, copy_journal& journal)
{
    std::error_code ec;
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec))
            break;
        missing.push_back(p);
        if (p == p.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (fs::create_directory(*it, ec))
            journal.created_directory(*it);
        else if (ec)
            return describe("Cannot create directory", *it, ec);
    }
    return std::nullopt;
}

fs::path backup_path_for(const fs::path& file)
{
    const auto base = file.filename().native() + fs::path(".talvoro-old-" + std::to_string(updater_getpid())).native();
    fs::path candidate = file.parent_path() / base;
    for (int n = 1; exists_no_follow(candidate); ++n)
        candidate = file.parent_path() / (base + fs::path("-" + std::to_string(n)).native());
    return candidate;
}

std::optional<std::string> copy_one_file(const fs::path& source, const fs::path& target, copy_journal& journal)
{
    std::error_code ec;
    const fs::file_status existing = fs::symlink_status(target, ec);
    if (existing.type() != fs::file_type::not_found && !ec) {
        if (fs::is_directory(fs::status(target, ec)))
            return describe("Cannot replace", target, std::make_error_code(std::errc::is_a_directory));
        // Move the old file aside first; it comes back if anything fails.
        const fs::path backup = backup_path_for(target);
        fs::rename(target, backup, ec);
        if (ec)
            return describe("Cannot replace", target, ec);
        journal.replaced_file(target, backup);
    } else {
        journal.created_file(target);
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "Cannot copy " + quoted(source) + " to " + quoted(target) + ": " + sanitize_utf8(ec.message());
    return std::nullopt;
}

}  // namespace

void copy_journal::created_directory(const fs::path& dir) { changes_.push_back({kind::directory, dir, {}}); }
void copy_journal::created_file(const fs::path& file) { changes_.push_back({kind::file, file, {}}); }
void copy_journal::replaced_file(const fs::path& file, const fs::path& backup)
{
    changes_.push_back({kind::replacement, file, backup});
}

std::vector<std::string> copy_journal::roll_back()
{
    std::vector<std::string> problems;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        std::error_code ec;
        switch (it->what) {
        case kind::file:
            fs::remove(it->target, ec);
            if (ec)
                problems.push_back(describe("Could not remove", it->target, ec));
            break;
        case kind::replacement:
            fs::remove(it->target, ec);
            ec.clear();
            fs::rename(it->backup, it->target, ec);
            if (ec)
                problems.push_back("Could not restore " + quoted(it->target) + " from " + quoted(it->backup) + ": " +
                                   sanitize_utf8(ec.message()));
            break;
        case kind::directory:
            fs::remove(it->target, ec);
            if (ec)
                problems.push_back(describe("Could not remove directory", it->target, ec));
            break;
        }
    }
    changes_.clear();
    return problems;
}

void copy_journal::commit()
{
    for (const change& c : changes_) {
        if (c.what == kind::replacement) {
            std::error_code ec;
            fs::remove(c.backup, ec);
        }
    }
    changes_.clear();
}

copy_outcome copy_dir_recursive(const fs::path& source, const fs::path& destination, copy_context& context)
{
    copy_outcome outcome;
    std::error_code ec;

    if (fs::status(destination, ec).type() == fs::file_type::not_found || ec) {
        if (auto error = create_directories_logged(destination, context.journal)) {
            outcome.error = error;
            return outcome;
        }
    }

    fs::directory_iterator it(source, ec);
    if (ec) {
        outcome.error = describe("Cannot list directory", source, ec);
        return outcome;
    }

    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& entry = *it;
        const fs::path name = entry.path().filename();
        const fs::path target = destination / name;

        std::error_code type_ec;
        if (entry.is_directory(type_ec)) {
            // A directory link that leads back into the tree being copied, or
            // to the destination, would never end.
            const fs::path real = fs::weakly_canonical(entry.path(), type_ec);
            if (!type_ec) {
                const bool loops = std::find(context.open_directories.begin(), context.open_directories.end(), real) !=
                                   context.open_directories.end();
                if (loops || real == context.destination_root) {
                    outcome.error = "Directory " + quoted(entry.path()) + " leads back into the tree being copied";
                    return outcome;
                }
            }
            context.open_directories.push_back(real);
            const copy_outcome nested = copy_dir_recursive(entry.path(), target, context);
            context.open_directories.pop_back();
            outcome.files += nested.files;
            if (nested.error) {
                outcome.error = nested.error;
                return outcome;
            }
            continue;
        }

        if (name.native() == skipped_file_name)
            continue;

        if (auto error = copy_one_file(entry.path(), target, context.journal)) {
            outcome.error = error;
            return outcome;
        }
        if (context.on_copied)
            context.on_copied(name);
        ++outcome.files;
    }
    if (ec)
        outcome.error = describe("Cannot read directory", source, ec);
    return outcome;
}

copy_outcome install_tree(const fs::path& source, const fs::path& destination,
                          const std::function<void(const fs::path&)>& on_copied)
{
    copy_context context;
    context.on_copied = on_copied;
    std::error_code ec;
    context.open_directories.push_back(fs::weakly_canonical(source, ec));
    context.destination_root = fs::weakly_canonical(destination, ec);

    copy_outcome outcome = copy_dir_recursive(source, destination, context);
    if (outcome.error) {
        const std::vector<std::string> problems = context.journal.roll_back();
        for (const std::string& problem : problems)
            *outcome.error += "; " + problem;
    } else {
        context.journal.commit();
    }
    return outcome;
}

}  // namespace updater
