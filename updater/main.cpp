/*
 * Entry point: turns the command-line arguments into paths, runs the update with fixed pauses,
 * records the run in the log in the update folder, and returns run's code as the exit status.
 */
#include "console.h"
#include "run.h"
#include "run_log.h"

#include <filesystem>
#include <vector>

#ifndef UPDATER_WAIT_MS
// These are build-time defaults in milliseconds, and each one can be replaced with a compiler
// definition.
#define UPDATER_WAIT_MS 2000
#endif
#ifndef UPDATER_RESTART_PAUSE_MS
#define UPDATER_RESTART_PAUSE_MS 500
#endif
#ifndef UPDATER_EXIT_PAUSE_MS
#define UPDATER_EXIT_PAUSE_MS 1000
#endif

namespace {

constexpr updater::pauses program_pauses{
    std::chrono::milliseconds(UPDATER_WAIT_MS),
    std::chrono::milliseconds(UPDATER_RESTART_PAUSE_MS),
    std::chrono::milliseconds(UPDATER_EXIT_PAUSE_MS),
};

template <typename Char>
int run_with(int argc, Char** argv)
{
    updater::prepare_standard_streams();
    std::vector<std::filesystem::path> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    updater::run_log log(updater::update_folder());
    const int code = updater::run(arguments, program_pauses, log);
    // The exit code line is written before the console is restored.
    log.finish(code);
    updater::restore_console();
    return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run_with(argc, argv); }
#else
int main(int argc, char** argv) { return run_with(argc, argv); }
#endif
