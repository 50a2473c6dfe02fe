#pragma once

#include <filesystem>
#include <string>

namespace updater {

// Makes writing to standard streams safe when the program was started
// without them (detached): a missing descriptor is pointed at the null
// device, so no file opened later can take its number, and a closed pipe
// no longer kills the process.
void prepare_standard_streams();
// Undoes what prepare_standard_streams changed for the console around the
// program (its output code page on Windows); run before exit.
void restore_console();

// One message line on standard output / standard error. A stream that is
// gone drops the line without error.
void out_line(const std::string& utf8);
void err_line(const std::string& utf8);

// Text form of a path for messages: UTF-8, with every byte sequence that is
// not valid Unicode shown as U+FFFD.
std::string display_text(const std::filesystem::path& path);

// Replaces invalid UTF-8 sequences with U+FFFD.
std::string sanitize_utf8(const std::string& bytes);

}  // namespace updater
