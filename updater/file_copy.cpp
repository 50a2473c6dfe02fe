/*
 * Copies one file's bytes over another in place, through unbuffered stdio streams in 1 MiB chunks,
 * and reports the first failure as an error code taken from errno or, when errno was not set, from
 * a fallback. The file handles close themselves when they leave scope, so each early return closes
 * whichever files were already opened.
 */
#include "file_copy.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace updater {

namespace {

struct file_closer {
    // unique_ptr calls this deleter only for a non-null pointer, so a failed open never reaches
    // fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

file_handle open_file(const std::filesystem::path& path, bool for_writing)
{
#ifdef _WIN32
    // The wide-character open keeps any Unicode path unchanged on Windows, and the binary modes
    // stop newline translation from altering bytes.
    return file_handle(_wfopen(path.c_str(), for_writing ? L"wb" : L"rb"));
#else
    return file_handle(std::fopen(path.c_str(), for_writing ? "wb" : "rb"));
#endif
}

std::error_code last_error(std::errc fallback)
{
    // Callers zero errno just before each call, so a nonzero value here belongs to that call;
    // otherwise the fallback names the error, for example io_error for a failed open.
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(fallback);
}

}  // namespace

std::error_code write_over(const std::filesystem::path& source, const std::filesystem::path& target, bool* opened)
{
    if (opened)
        *opened = false;
    errno = 0;
    const file_handle in = open_file(source, false);
    if (!in)
        return last_error(std::errc::io_error);
    errno = 0;
    // "wb" truncates target at once, so from this point target may already differ from what it
    // was; that is why opened is set right after.
    file_handle out = open_file(target, true);
    if (!out)
        return last_error(std::errc::io_error);
    if (opened)
        *opened = true;

    // Whole chunks go straight to the system: no second copy through stdio's buffers.
    std::setvbuf(in.get(), nullptr, _IONBF, 0);
    std::setvbuf(out.get(), nullptr, _IONBF, 0);
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        // A short read means either end of file or an error, and ferror tells which. For example,
        // a 2.5 MiB file gives reads of 1, 1 and 0.5 MiB, and the third read is written and then
        // ends the loop.
        if (got < buffer.size() && std::ferror(in.get()))
            return last_error(std::errc::io_error);
        if (got > 0) {
            errno = 0;
            if (std::fwrite(buffer.data(), 1, got, out.get()) != got)
                return last_error(std::errc::no_space_on_device);
        }
        if (got < buffer.size())
            break;
    }
    errno = 0;
    // Closing flushes what is buffered: a full disk may show only here.
    std::FILE* raw = out.release();
    if (std::fclose(raw) != 0)
        return last_error(std::errc::no_space_on_device);
    return {};
}

}  // namespace updater
