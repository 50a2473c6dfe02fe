/*
 * Copies a source directory tree over a destination and records each change in a copy_journal, so
 * that a failed copy can be undone. install_tree chooses a journal folder, makes the destination,
 * and runs copy_dir_recursive. That function creates missing directories, keeps a copy of every
 * file it is about to overwrite, and writes each file, stopping at the first error. On error the
 * journal is rolled back, otherwise committed, and any problems from that step become the
 * outcome's warnings. Roll-back undoes changes newest first, so files go before the directories
 * that were made for them.
 */
#include "copy_tree.h"

#include "console.h"
#include "file_copy.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// The process id makes temporary names unique to this run.
#define updater_getpid() static_cast<unsigned long>(GetCurrentProcessId())
#else
#include <unistd.h>
#define updater_getpid() static_cast<unsigned long>(getpid())
#endif

namespace fs = std::filesystem;

namespace updater {

namespace {

std::string quoted(const fs::path& path) { return "\"" + display_text(path) + "\""; }

std::string describe(const std::string& what, const fs::path& path, const std::error_code& ec)
{
    // System messages need not be UTF-8, so they are sanitized like paths.
    return what + " " + quoted(path) + ": " + sanitize_utf8(ec.message());
}

std::string copy_failure(const fs::path& source, const fs::path& target, const std::error_code& ec)
{
    return "Cannot copy " + quoted(source) + " to " + quoted(target) + ": " + sanitize_utf8(ec.message());
}

// The status of path without following a link; "not found" is an answer,
// any other failure to find out is an error.
std::optional<fs::file_status> status_of(const fs::path& path, std::error_code& ec)
{
    // symlink_status examines a link itself, not what it points to.
    const fs::file_status status = fs::symlink_status(path, ec);
    // A missing entry comes back as a not_found status, so callers can test its type. Any other
    // failure, such as permission denied, gives nullopt with ec set.
    if (ec && status.type() == fs::file_type::not_found) {
        ec.clear();
        return fs::file_status(fs::file_type::not_found);
    }
    if (ec)
        return std::nullopt;
    return status;
}

// Copies the permissions of source onto target, as far as they can be set.
void copy_permissions(const fs::path& source, const fs::path& target)
{
    // Best effort: a failure to read or set permissions is ignored.
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (!ec)
        fs::permissions(target, status.permissions(), fs::perm_options::replace, ec);
}

// Puts old content back into target without ever deleting target first:
// the content is written beside it under a temporary name and renamed over
// it; where the folder refuses a new file, it is written over target in place.
std::error_code restore(const fs::path& target, const fs::path& old_content)
{
    std::error_code ec;
    // Same folder, so the rename stays on one file system and replaces target in one step. For
    // example, "app.exe" in process 412 uses "app.exe.talvoro-restore-412".
    const fs::path beside =
        target.parent_path() / (target.filename().native() +
                                fs::path(".talvoro-restore-" + std::to_string(updater_getpid())).native());
    std::error_code written = write_over(old_content, beside);
    if (!written) {
        copy_permissions(old_content, beside);
        fs::rename(beside, target, ec);
        if (!ec)
            return {};
    }
    // The fallback removes any leftover from the first attempt, then writes over target directly.
    fs::remove(beside, ec);
    written = write_over(old_content, target);
    if (!written)
        copy_permissions(old_content, target);
    return written;
}

}  // namespace

// On Windows the name is compared ordinally, ignoring case. Elsewhere the bytes must match
// exactly.
bool is_skipped_name(const fs::path& name)
{
#ifdef _WIN32
    const std::wstring& text = name.native();
    return CompareStringOrdinal(text.c_str(), static_cast<int>(text.size()), skipped_file_name.c_str(),
                                static_cast<int>(skipped_file_name.size()), TRUE) == CSTR_EQUAL;
#else
    return name.native() == skipped_file_name;
#endif
}

copy_journal::copy_journal(fs::path journal_dir) : journal_dir_(std::move(journal_dir)) {}

// Deletes the journal folder only while it is still marked as made. commit, remove_journal and a
// roll_back with problems all clear that mark.
copy_journal::~copy_journal()
{
    if (journal_made_) {
        std::error_code ec;
        fs::remove_all(journal_dir_, ec);
    }
}

// Recorded only after the creation succeeded, so roll_back removes nothing this run did not make.
void copy_journal::created_directory(const fs::path& dir) { changes_.push_back({kind::directory, dir, {}}); }
void copy_journal::created_file(const fs::path& file) { changes_.push_back({kind::file, file, {}}); }

// The journal folder is made on the first replacement, so a run that only adds files never creates
// it. Each copy is named by its index among the changes, for example "2" for the third. A copy
// removed by forget_last frees its index again.
std::optional<std::string> copy_journal::keep_old_content(const fs::path& file)
{
    std::error_code ec;
    if (!journal_made_) {
        fs::create_directories(journal_dir_, ec);
        if (ec)
            return describe("Cannot make the folder for the old files", journal_dir_, ec);
        journal_made_ = true;
    }
    const fs::path copy = journal_dir_ / std::to_string(changes_.size());
    // When the copy cannot be written, nothing is recorded and the caller stops before touching
    // the file.
    if (const std::error_code kept = write_over(file, copy))
        return "Cannot keep a copy of " + quoted(file) + " before replacing it: " + sanitize_utf8(kept.message());
    copy_permissions(file, copy);
    changes_.push_back({kind::replacement, file, copy});
    return std::nullopt;
}

// Drops the newest record, and deletes its kept copy if it has one.
void copy_journal::forget_last()
{
    if (changes_.empty())
        return;
    std::error_code ec;
    if (changes_.back().what == kind::replacement)
        fs::remove(changes_.back().old_content, ec);
    changes_.pop_back();
}

std::vector<std::string> copy_journal::roll_back()
{
    std::vector<std::string> problems;
    // Newest first: the files in a created directory are removed before the directory, which
    // fs::remove deletes only when it is empty.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        std::error_code ec;
        switch (it->what) {
        case kind::file:
            fs::remove(it->target, ec);
            if (ec)
                problems.push_back(describe("Could not remove", it->target, ec));
            break;
        case kind::replacement:
            ec = restore(it->target, it->old_content);
            if (ec)
                problems.push_back(describe("Could not restore", it->target, ec) + " (its old content is in " +
                                   quoted(it->old_content) + ")");
            break;
        case kind::directory:
            fs::remove(it->target, ec);
            if (ec)
                problems.push_back(describe("Could not remove directory", it->target, ec));
            break;
        }
    }
    // Old content that could not be put back stays in the journal.
    if (problems.empty()) {
        // The journal is deleted only if every change was undone. Otherwise journal_made_ is
        // cleared, so the destructor keeps the folder that the problem messages point to.
        const std::vector<std::string> left = remove_journal();
        problems.insert(problems.end(), left.begin(), left.end());
    } else {
        journal_made_ = false;
    }
    changes_.clear();
    return problems;
}

std::vector<std::string> copy_journal::commit()
{
    // On success the old copies are no longer needed and only the folder is removed.
    changes_.clear();
    return remove_journal();
}

std::vector<std::string> copy_journal::remove_journal()
{
    std::vector<std::string> problems;
    if (!journal_made_)
        return problems;
    std::error_code ec;
    // A listing error ends the loop. The folder then cannot be removed, and that failure is
    // reported below.
    for (fs::directory_iterator it(journal_dir_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removed;
        fs::remove(it->path(), removed);
        if (removed)
            problems.push_back(describe("Could not delete the old copy", it->path(), removed));
    }
    fs::remove(journal_dir_, ec);
    // The folder's own failure is reported only when no entry failed, since a leftover entry would
    // make it fail anyway.
    if (ec && problems.empty())
        problems.push_back(describe("Could not delete the folder of old copies", journal_dir_, ec));
    journal_made_ = false;
    return problems;
}

// Stops at the first error. files counts what was copied up to that point, including nested
// directories.
copy_outcome copy_dir_recursive(const fs::path& source, const fs::path& destination, copy_context& context)
{
    copy_outcome outcome;
    std::error_code ec;

    const auto existing = status_of(destination, ec);
    if (!existing) {
        outcome.error = describe("Cannot read the attributes of", destination, ec);
        return outcome;
    }
    if (existing->type() == fs::file_type::not_found) {
        fs::create_directory(destination, ec);
        if (ec) {
            outcome.error = describe("Cannot create directory", destination, ec);
            return outcome;
        }
        context.journal.created_directory(destination);
    }

    fs::directory_iterator it(source, ec);
    if (ec) {
        outcome.error = describe("Cannot list directory", source, ec);
        return outcome;
    }

    // An error while advancing ends the loop and is reported after it.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& entry = *it;
        const fs::path name = entry.path().filename();
        const fs::path target = destination / name;

        std::error_code type_ec;
        // is_directory follows links, so a link to a directory is descended into, which is why the
        // loop check below is needed.
        if (entry.is_directory(type_ec)) {
            // A directory link that leads back into the tree being copied, or
            // to the destination, would never end.
            const fs::path real = fs::weakly_canonical(entry.path(), type_ec);
            if (!type_ec) {
                // open_directories holds the canonical source root and every directory now being
                // descended. For example, a link source/a/up leading to source matches the root
                // and stops the copy. If canonicalization fails, the check is skipped.
                const bool loops = std::find(context.open_directories.begin(), context.open_directories.end(), real) !=
                                   context.open_directories.end();
                if (loops || real == context.destination_root) {
                    outcome.error = "Directory " + quoted(entry.path()) + " leads back into the tree being copied";
                    return outcome;
                }
            }
            context.open_directories.push_back(real);
            copy_outcome nested = copy_dir_recursive(entry.path(), target, context);
            context.open_directories.pop_back();
            outcome.files += nested.files;
            if (nested.error) {
                outcome.error = std::move(nested.error);
                return outcome;
            }
            continue;
        }

        // Checked after the directory branch, so only files with this name are skipped.
        if (is_skipped_name(name))
            continue;

        const auto present = status_of(target, ec);
        if (!present) {
            outcome.error = describe("Cannot read the attributes of", target, ec);
            return outcome;
        }
        // A new file is recorded for removal. An existing directory is refused. Any other existing
        // entry has its content kept first, so roll-back can restore it.
        if (present->type() == fs::file_type::not_found) {
            context.journal.created_file(target);
        } else if (fs::is_directory(fs::status(target, ec))) {
            outcome.error = copy_failure(entry.path(), target, std::make_error_code(std::errc::is_a_directory));
            return outcome;
        } else if (auto error = context.journal.keep_old_content(target)) {
            outcome.error = std::move(error);
            return outcome;
        }
        bool opened = false;
        // When the target was never opened it is unchanged, so its record, whether new file or
        // kept copy, is dropped. roll_back then neither deletes nor rewrites it.
        if (const std::error_code written = write_over(entry.path(), target, &opened)) {
            if (!opened)
                context.journal.forget_last();  // the file was never touched
            outcome.error = copy_failure(entry.path(), target, written);
            return outcome;
        }
        // Only new files take the source's permissions; a replaced file keeps its own.
        if (present->type() == fs::file_type::not_found)
            copy_permissions(entry.path(), target);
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
    std::error_code ec;
    // Falls back to the destination's parent when there is no temporary folder.
    fs::path journal_dir = fs::temp_directory_path(ec);
    if (ec)
        journal_dir = destination.parent_path();
    journal_dir /= "talvoro-updater-old-files-" + std::to_string(updater_getpid());

    copy_context context(journal_dir);
    context.on_copied = on_copied;

    // The destination and its missing parents are made before the copy and
    // stay, whatever the copy's outcome.
    copy_outcome outcome;
    const auto existing = status_of(destination, ec);
    if (!existing) {
        outcome.error = describe("Cannot read the attributes of", destination, ec);
        return outcome;
    }
    if (existing->type() == fs::file_type::not_found) {
        fs::create_directories(destination, ec);
        if (ec) {
            outcome.error = describe("Cannot create directory", destination, ec);
            return outcome;
        }
    }
    // Seeding the source root lets a link back to the root be caught. Errors from canonicalization
    // here are not checked.
    context.open_directories.push_back(fs::weakly_canonical(source, ec));
    context.destination_root = fs::weakly_canonical(destination, ec);

    outcome = copy_dir_recursive(source, destination, context);
    // Warnings carry whatever roll-back or commit could not clean up.
    outcome.warnings = outcome.error ? context.journal.roll_back() : context.journal.commit();
    return outcome;
}

}  // namespace updater
