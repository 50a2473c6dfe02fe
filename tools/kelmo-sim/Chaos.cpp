/*
 * Picks a fault for each simulated HTTP request and applies it to the httplib response. draw first
 * decides whether any fault happens at all, using the percent option. It then chooses the fault
 * from a table that depends on the path and the method. delay and downtime turn the limit option
 * into random durations. spoil rewrites the response for the chosen fault and leaves it untouched
 * for None, Delay, Hang and GoDown. All randomness goes through next, which locks mutex_ so the
 * one generator can be drawn from by concurrent callers.
 */
#include "Chaos.h"

#include <httplib.h>

#include <memory>

namespace kelmosim {

namespace {

// The reply's one Content-Type from now on (setting a body adds one more).
void dropContentType(httplib::Response& response) { response.headers.erase("Content-Type"); }

}  // namespace

// Returns a uniform value in [0, bound-1]. Each caller in this file passes a bound of at least 1.
unsigned Chaos::next(unsigned bound)
{
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<unsigned>(0, bound - 1)(random_);
}

Mischief Chaos::draw(const std::string& method, const std::string& path)
{
    // For example, with percent 25, draws of 0–24 go on to pick a fault and draws of 25–99 return
    // None, so about a quarter of requests are spoiled.
    if (next(100) >= unsigned(options_.percent))
        return Mischief::None;
    // /health flaps: its failures are mostly refusals and errors.
    if (path == "/health") {
        static constexpr Mischief health[] = {Mischief::GoDown, Mischief::ServerError, Mischief::Delay,
                                              Mischief::Hang,   Mischief::Drop,        Mischief::ClientError};
        return health[next(std::size(health))];
    }
    // Actions fail, slowly or at once.
    if (method == "POST") {
        static constexpr Mischief action[] = {Mischief::ServerError, Mischief::ClientError, Mischief::Delay,
                                              Mischief::Drop,        Mischief::Garbage,     Mischief::Redirect};
        return action[next(std::size(action))];
    }
    // Delay is listed twice, so it is picked 2 times in 13 here.
    static constexpr Mischief any[] = {Mischief::Delay,      Mischief::Hang,        Mischief::Drop,
                                       Mischief::Truncate,   Mischief::Garbage,     Mischief::WrongShape,
                                       Mischief::Huge,       Mischief::WrongType,   Mischief::Redirect,
                                       Mischief::ClientError, Mischief::ServerError, Mischief::Delay,
                                       Mischief::Bomb};
    return any[next(std::size(any))];
}

std::chrono::milliseconds Chaos::delay()
{
    // Between half the limit and twice it: some just in time, some just late.
    const auto limit = options_.limit.count();
    // For example, a limit of 1000 ms gives 500 + 0..1500, which is 500 to 2000 ms.
    return std::chrono::milliseconds(limit / 2 + next(unsigned(limit * 3 / 2) + 1));
}

std::chrono::milliseconds Chaos::downtime()
{
    // For example, a limit of 1000 ms gives 250 + 0..1000, which is 250 to 1250 ms of downtime.
    return std::chrono::milliseconds(options_.limit.count() / 4 + next(unsigned(options_.limit.count()) + 1));
}

void Chaos::spoil(Mischief mischief, const std::string& path, httplib::Response& response)
{
    switch (mischief) {
    case Mischief::Drop:
    case Mischief::Truncate: {
        // The shared pointer keeps the body alive inside the provider lambda after spoil returns.
        // An empty body becomes 64 spaces, so Truncate has bytes to cut.
        auto body = std::make_shared<std::string>(response.body.empty() ? std::string(64, ' ') : response.body);
        // Drop keeps nothing. next(size) is always below size, so Truncate always sends fewer
        // bytes than the declared length.
        const std::size_t keep = mischief == Mischief::Drop ? 0 : next(unsigned(body->size()));
        // The type is read before dropContentType erases it, so the cut reply keeps its original
        // type.
        const std::string type = response.get_header_value("Content-Type");
        dropContentType(response);
        response.body.clear();
        // The full size is announced as the length while at most keep bytes are written, so the
        // client sees a short body.
        response.set_content_provider(body->size(), type.empty() ? "application/json" : type,
                                      [body, keep](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset >= keep)
                                              return false;  // the connection closes
                                          // Sends every remaining byte up to keep in one write,
                                          // whatever length was requested.
                                          sink.write(body->data() + offset, keep - offset);
                                          return true;
                                      });
        return;
    }
    case Mischief::Garbage: {
        // Between 0 and 4095 random bytes, so the body can be empty.
        std::string bytes(next(4096), '\0');
        for (char& c : bytes)
            c = char(next(256));
        dropContentType(response);
        response.set_content(bytes, next(2) ? "application/json" : "application/octet-stream");
        return;
    }
    case Mischief::WrongShape: {
        static const char* const shapes[] = {
            "[]", "{}", "null", "42", "\"text\"", R"({"cpu": [], "ram": "full", "disk": {"a": 1}})",
            R"({"containers": {"id": 1}, "services": [1, 2]})", R"([{"timestamp": []}, 7, null])",
            R"({"tag_name": 9, "assets": "none"})", R"({"logs": [1, {"a": null}]})",
            R"({"top_cpu_processes": [[], {"name": {"x": 1}, "cpu_percent": "high", "memory_mb": []}]})",
            R"({"cpu": {"usage": 1e308, "temp": -1e308}, "ram": {"percent": 9007199254740993}})"};
        // Status 200 makes the client try to parse the wrongly shaped JSON.
        response.status = 200;
        dropContentType(response);
        response.set_content(shapes[next(std::size(shapes))], "application/json");
        return;
    }
    case Mischief::Huge:
    case Mischief::Bomb: {
        // 20 to 40 MiB of valid JSON, sent in chunks without a length: as a
        // type the server sends as it is, or as JSON, which it compresses
        // (spaces, to almost nothing) for a client that accepts that.
        auto size = std::make_shared<std::size_t>((std::size_t(20) + next(21)) << 20);
        response.status = 200;
        response.body.clear();
        dropContentType(response);
        response.set_chunked_content_provider(
            mischief == Mischief::Huge ? "application/octet-stream" : "application/json", [size, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                // 64 KiB of spaces is built once and shared by every chunk of every reply.
                static const std::string block(1 << 16, ' ');
                if (sent >= *size) {
                    sink.done();
                    return true;
                }
                const std::size_t n = std::min(block.size(), *size - sent);
                std::string chunk = block.substr(0, n);
                // The first byte is '{' and the last is '}', so the whole stream is one empty JSON
                // object padded with whitespace.
                if (sent == 0)
                    chunk.front() = '{';
                if (sent + n >= *size)
                    chunk.back() = '}';
                sent += n;
                // A failed write returns false, which stops the provider.
                return sink.write(chunk.data(), chunk.size());
            });
        return;
    }
    case Mischief::WrongType: {
        static const char* const types[] = {"text/html", "application/json; charset=utf-16",
                                            "application/json; charset=no-such-charset", "image/png",
                                            "text/plain; charset=iso-8859-2", ""};
        // The body is copied first because set_content replaces it. The last type tried is the
        // empty string.
        const std::string body = response.body;
        dropContentType(response);
        response.set_content(body, types[next(std::size(types))]);
        return;
    }
    case Mischief::Redirect: {
        static const int codes[] = {301, 302, 307, 308};
        response.status = codes[next(std::size(codes))];
        response.body.clear();
        // A draw of 0 points to /health, 1 points back to the same path, and 2 gives no Location
        // header.
        switch (next(3)) {
        case 0: response.set_header("Location", "/health"); break;
        case 1: response.set_header("Location", path); break;  // a loop
        default: break;                                          // no target at all
        }
        return;
    }
    case Mischief::ClientError: {
        static const int codes[] = {400, 401, 403, 404, 405, 408, 429};
        response.status = codes[next(std::size(codes))];
        dropContentType(response);
        response.set_content(R"({"detail": "chaos"})", "application/json");
        return;
    }
    case Mischief::ServerError: {
        static const int codes[] = {500, 502, 503, 504};
        response.status = codes[next(std::size(codes))];
        dropContentType(response);
        // The body and the type are drawn independently, so HTML can arrive labelled as JSON and
        // the other way round.
        response.set_content(next(2) ? "<html>Bad Gateway</html>" : R"({"detail": "chaos"})",
                             next(2) ? "text/html" : "application/json");
        return;
    }
    // These faults leave the response unchanged in spoil.
    case Mischief::None:
    case Mischief::Delay:
    case Mischief::Hang:
    case Mischief::GoDown:
        return;
    }
}

}  // namespace kelmosim
