#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace updater {

// Starts program as a new process with no arguments, inheriting this
// process's working directory, environment and standard streams. Does not
// wait for it. Returns the error's text when the start fails.
std::optional<std::string> start_program(const std::filesystem::path& program);

}  // namespace updater
