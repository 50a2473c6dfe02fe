#pragma once

#include <filesystem>
#include <system_error>

namespace updater {

// Writes the content of source over target, in place: target is opened for
// writing (created when missing, cut to zero length when it exists) and the
// bytes are written into it. So it fails exactly where a plain overwrite
// fails: a target in use by a running program, a read-only target, a full
// disk (reported as "No space left on device", not as a short write).
// Returns the first error; opened (when given) tells whether target was
// opened for writing, that is whether it may have changed.
std::error_code write_over(const std::filesystem::path& source, const std::filesystem::path& target,
                           bool* opened = nullptr);

}  // namespace updater
