// The release feed's reply (tag, assets, digest, web page) and the version
// comparison it feeds.
#include "AdminDashboardState.h"
#include "FuzzInput.h"
#include "JsonBody.h"
#include "ReleaseFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [first, second] = splitAtNul(data, size);
    // A NUL in the input switches to comparing two version texts instead of reading a feed.
    if (!second.isNull()) {
        // Two version texts.
        const QString a = QString::fromUtf8(first), b = QString::fromUtf8(second);
        const bool newer = AdminDashboardState::_isNewerVersion(a, b);
        // The order must be strict: never newer in both directions, and never newer than itself.
        FUZZ_ASSERT(!(newer && AdminDashboardState::_isNewerVersion(b, a)));
        FUZZ_ASSERT(!AdminDashboardState::_isNewerVersion(a, a));
        (void)shownVersion(a);
        return 0;
    }
    // Without a NUL, the whole input is the feed reply.
    const JsonOutcome parsed = parseJsonBody(replyOf(data, size));
    if (!parsed.value)
        return 0;
    const auto outcome = parseRelease(*parsed.value);
    if (const auto* release = std::get_if<Release>(&outcome)) {
        (void)AdminDashboardState::_isNewerVersion(release->latestVersion, QStringLiteral("1.0.0"));
        // A digest, when present, must be exactly 64 characters, the length of a SHA-256 written
        // in hex.
        if (release->sha256)
            FUZZ_ASSERT(release->sha256->size() == 64);
    }
    return 0;
}
