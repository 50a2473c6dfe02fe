/*
 * Drives one update. It checks for three arguments, waits, copies source into destination through
 * install_tree, restarts the program and then removes the source folder. Each line goes both to
 * the console and to the log. Any failure before the restart ends the run with exit code 1, so the
 * program is restarted only after every file was copied.
 */
#include "run.h"

#include "console.h"
#include "copy_tree.h"
#include "remove_tree.h"
#include "run_log.h"
#include "start_program.h"

#include <string>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace updater {

int run(const std::vector<fs::path>& arguments, const pauses& timing, run_log& log)
{
    const auto out_line = [&log](const std::string& line) {
        updater::out_line(line);
        log.line(line);
    };
    const auto err_line = [&log](const std::string& line) {
        updater::err_line(line);
        log.line(line);
    };
    // With fewer than three arguments it prints usage and returns 1; any argument after the third
    // is ignored.
    if (arguments.size() < 3) {
        // Usage names the program by skipped_file_name, which is "updater.exe" on Windows.
        const std::string name = display_text(fs::path(skipped_file_name));
        err_line("Usage: " + name + " <source_dir> <dest_dir> <exe_to_restart>");
        err_line("Example: " + name + " C:\\temp\\update C:\\MyApp C:\\MyApp\\app.exe");
        return 1;
    }
    const fs::path& source = arguments[0];
    const fs::path& destination = arguments[1];
    const fs::path& program = arguments[2];

    out_line("Talvoro Updater");
    out_line("===============");
    out_line("Source:      " + display_text(source));
    out_line("Destination: " + display_text(destination));
    out_line("Restart:     " + display_text(program));
    out_line("");
    out_line("Waiting for application to close...");
    // This pause gives the application that started the update time to exit and release its files
    // before they are overwritten.
    std::this_thread::sleep_for(timing.wait_before_copy);

    out_line("Updating files...");
    const copy_outcome copied =
        install_tree(source, destination, [&out_line](const fs::path& name) { out_line("  Copied: " + display_text(name)); });
    if (copied.error)
        err_line("Error updating files: " + *copied.error);
    // Warnings are printed whether or not the copy failed, for example journal copies that could
    // not be deleted after a success.
    for (const std::string& warning : copied.warnings)
        err_line(warning);
    if (copied.error)
        return 1;
    out_line("Updated " + std::to_string(copied.files) + " files successfully");
    std::this_thread::sleep_for(timing.before_restart);

    out_line("Restarting application...");
    if (const auto error = start_program(program)) {
        err_line("Error restarting application: " + *error);
        return 1;
    }
    out_line("Application restarted successfully");

    out_line("Cleaning up...");
    // A cleanup failure only warns: the exit code stays 0, because the files were copied and the
    // program restarted.
    if (const std::error_code ec = remove_tree(source))
        err_line("Warning: Could not remove temp directory: " + sanitize_utf8(ec.message()));

    out_line("Update complete!");
    std::this_thread::sleep_for(timing.before_exit);
    return 0;
}

}  // namespace updater
