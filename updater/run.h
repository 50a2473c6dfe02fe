#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

namespace updater {

struct pauses {
    std::chrono::milliseconds wait_before_copy;
    std::chrono::milliseconds before_restart;
    std::chrono::milliseconds before_exit;
};

class run_log;

// The whole run of the updater; returns the exit code. Every line it writes
// also goes to the log.
int run(const std::vector<std::filesystem::path>& arguments, const pauses& timing, run_log& log);

}  // namespace updater
