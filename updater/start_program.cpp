/*
 * Starts the updated program without waiting for it, using CreateProcessW on Windows and
 * posix_spawn elsewhere, and turns a failure into readable text through the console helpers.
 */
#include "start_program.h"

#include "console.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/types.h>
extern char** environ;
#endif

namespace updater {

#ifdef _WIN32

namespace {
std::string last_error_text(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code the system has no text for becomes "Error N".
    std::wstring text = length ? std::wstring(buffer, length) : L"Error " + std::to_wstring(code);
    if (buffer)
        LocalFree(buffer);
    // System message texts end in a line break, so trailing CR, LF and spaces are cut.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return display_text(std::filesystem::path(text));
}
}  // namespace

std::optional<std::string> start_program(const std::filesystem::path& program)
{
    // Quoting the path keeps a path with spaces whole as the command line's first token.
    std::wstring command_line = L"\"" + program.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // TRUE lets the child inherit handles, the standard streams among them; the null environment
    // and directory make it inherit this process's.
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info))
        return last_error_text(GetLastError());
    // Both handles are closed at once, because the updater never waits on the child.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return std::nullopt;
}

#else

std::optional<std::string> start_program(const std::filesystem::path& program)
{
    std::string path = program.native();
    // argv holds only the program path, as argv[0].
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    // This process ignores SIGPIPE (see prepare_standard_streams); the
    // program it starts gets the default dispositions back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawn takes the path as given, with no PATH search; environ passes this process's
    // environment.
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno, so rc itself is turned into
    // text.
    if (rc != 0)
        return sanitize_utf8(std::strerror(rc));
    return std::nullopt;
}

#endif

}  // namespace updater
