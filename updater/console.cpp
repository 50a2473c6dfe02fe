/*
 * Prepares the process's standard streams and console for UTF-8 messages, and turns arbitrary
 * bytes and paths into valid UTF-8 text. prepare_standard_streams is meant to run first and
 * restore_console just before exit; on Windows the two share previous_code_page, so
 * restore_console undoes only a change that was actually made. Every message goes through
 * write_line, which flushes each line and clears the stream's error state. sanitize_utf8 and
 * display_text replace anything that is not valid Unicode with U+FFFD, so a message can always be
 * printed.
 */
#include "console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace updater {

#ifdef _WIN32
namespace {
// Output code page found at start-up; GetConsoleOutputCP gives 0 when there is no console, and 0
// means "leave the code page alone".
UINT previous_code_page = 0;
}
#endif

void prepare_standard_streams()
{
#ifdef _WIN32
    // Output is UTF-8; a console shows it right only in that code page.
    previous_code_page = GetConsoleOutputCP();
    // restore_console applies the same test, so it puts back a code page only when this line
    // changed it.
    if (previous_code_page != 0 && previous_code_page != CP_UTF8)
        SetConsoleOutputCP(CP_UTF8);
#else
    // With SIGPIPE ignored, a write to a closed pipe fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD fails only for a descriptor that is not open. open returns the lowest free
        // number, so when fd is the lowest closed one, null_fd already equals fd and stays in
        // place. For example, with 0 open and 1 and 2 closed, the pass for 1 gets 1 back and the
        // pass for 2 gets 2. Otherwise dup2 moves the null device onto fd and the extra descriptor
        // is closed.
        if (fcntl(fd, F_GETFD) == -1) {
            const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null_fd >= 0 && null_fd != fd) {
                dup2(null_fd, fd);
                close(null_fd);
            }
        }
    }
#endif
}

void restore_console()
{
#ifdef _WIN32
    if (previous_code_page != 0 && previous_code_page != CP_UTF8)
        SetConsoleOutputCP(previous_code_page);
#endif
}

namespace {

// A null stream drops the line. Flushing after each line keeps standard output and standard error
// in the order they were written. clearerr resets a failed write so later lines are still tried.
void write_line(std::FILE* stream, const std::string& text)
{
    if (stream == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    std::clearerr(stream);
}

// Length of the valid UTF-8 sequence starting at bytes[i], or 0 if invalid.
std::size_t valid_sequence_length(const std::string& bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    // Ranges follow well-formed UTF-8: C0, C1, F5 to FF and bare continuation bytes fall to the
    // final else and give 0. E0 needs A0 to BF next, which rejects overlong forms. ED allows only
    // 80 to 9F, which excludes surrogates. F0 needs 90 to BF, and F4 allows 80 to 8F, which caps
    // code points at U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is invalid.
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi)
            return 0;
    }
    return length;
}

}  // namespace

void out_line(const std::string& utf8) { write_line(stdout, utf8); }
void err_line(const std::string& utf8) { write_line(stderr, utf8); }

std::string sanitize_utf8(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Each invalid byte gets its own U+FFFD and scanning resumes at the next byte. For
        // example, "A\xE2\x82" becomes A, U+FFFD, U+FFFD: E2 is cut off, and 82 on its own is a
        // continuation byte.
        const std::size_t length = valid_sequence_length(bytes, i);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            ++i;
        } else {
            result.append(bytes, i, length);
            i += length;
        }
    }
    return result;
}

// On Windows a path's native form is UTF-16 and is encoded to UTF-8 here. Elsewhere it is a byte
// string and is only sanitized.
std::string display_text(const std::filesystem::path& path)
{
#ifdef _WIN32
    // Wide names: convert by hand so that a lone surrogate becomes U+FFFD
    // instead of failing the conversion.
    const std::wstring& wide = path.native();
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one combines into one code point. For example,
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Standard UTF-8 encoding in one to four bytes, chosen by the size of the code point.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
#else
    return sanitize_utf8(path.native());
#endif
}

}  // namespace updater
