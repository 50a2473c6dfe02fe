#pragma once

#include <chrono>
#include <mutex>
#include <random>
#include <string>

namespace httplib {
struct Response;
}

namespace kelmosim {

// How a hostile server misbehaves: seeded, so that a run can be repeated.
struct ChaosOptions {
    unsigned seed = 1;
    // The client's time limit the delays are drawn around (the dashboard's
    // is 5 s for most requests; tests shorten it).
    std::chrono::milliseconds limit{5000};
    // The share of requests that misbehave, in percent.
    int percent = 50;
};

// What happens to one request.
enum class Mischief {
    None,
    Delay,          // answer late: near or past the time limit
    Hang,           // hold the connection, then drop it unanswered
    Drop,           // headers, then the connection closes
    Truncate,       // part of the announced body, then the connection closes
    Garbage,        // random bytes in place of the body
    WrongShape,     // valid JSON of another shape
    Huge,           // a body past every size limit, uncompressed
    Bomb,           // a body that compresses to almost nothing and unpacks past every limit
    WrongType,      // another content type or an unknown or wrong charset
    Redirect,       // 3xx: to /health, to itself, or with no target
    ClientError,    // 4xx
    ServerError,    // 5xx
    GoDown,         // stop answering for a moment (a flapping /health)
};

class Chaos final {
public:
    explicit Chaos(ChaosOptions options) : options_(options), random_(options.seed) {}

    // Draws what happens to the next request for path.
    Mischief draw(const std::string& method, const std::string& path);
    // A delay near or past the time limit; a hang's length.
    std::chrono::milliseconds delay();
    std::chrono::milliseconds hang() const { return options_.limit * 3; }
    std::chrono::milliseconds downtime();

    // Spoils a finished reply as mischief says (not Delay, Hang or GoDown).
    void spoil(Mischief mischief, const std::string& path, httplib::Response& response);

private:
    unsigned next(unsigned bound);

    ChaosOptions options_;
    std::mutex mutex_;
    std::mt19937 random_;
};

}  // namespace kelmosim
