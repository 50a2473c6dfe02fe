/*
 * Serves a simulated HTTP API. Each request is logged, then answered from a queued scripted reply
 * if one matches, or else by the SimModel, which Chaos may first delay and then spoil. After
 * start, two threads run: serveLoop keeps a listening server and rebuilds it on the same address
 * after a downtime, and controlLoop turns a goDown request into a stop of the current server. A
 * single mutex guards the scripts, the log, the server pointer, the stop and down flags and the
 * epoch, and one condition variable wakes both loops and any waiting handler. Raising epoch_ on a
 * stop or a downtime cuts short every wait that began under the old epoch.
 */
#include "KelmoSim.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace kelmosim {

namespace {

// When the log reaches this size, its oldest half is erased, so a full log then holds between
// 10,000 and 20,000 entries.
constexpr std::size_t kMaxLoggedRequests = 20000;

// Maps one hex digit of either case to 0–15. The -1 result lets percentDecode keep a '%' that is
// not followed by two hex digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes and copies anything else unchanged, so "a%2Fb" gives "a/b" and "100%zz"
// stays "100%zz".
std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits on '/' and drops empty pieces, so "/docker//abc/logs/" and "docker/abc/logs" both give
// three segments. Decoding happens after the split, so an encoded %2F stays inside its segment.
std::vector<std::string> pathSegments(const std::string& rawPath)
{
    std::vector<std::string> segments;
    std::string current;
    std::istringstream stream(rawPath);
    while (std::getline(stream, current, '/'))
        if (!current.empty())
            segments.push_back(percentDecode(current));
    return segments;
}

void json(httplib::Response& response, const Json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// The 404 body shape, shared by unknown routes and release files that are missing or unreadable.
void notFound(httplib::Response& response) { json(response, Json{{"detail", "Not Found"}}, 404); }

// Reads the whole file as bytes. An empty path or a file that cannot be opened gives nullopt,
// which the release routes treat as "no such asset".
std::optional<std::string> readFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// With no separator, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path comes
// back as the name.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Computes the SHA-256 with libsodium and renders it as 64 lowercase hex digits, high nibble
// first. The release feed uses it as the asset digest.
std::string sha256Hex(const std::string& content)
{
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(content.data()), content.size());
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : hash) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

}  // namespace

// The model is seeded. chaos_ exists only when the options carry ChaosOptions, and handle checks
// it for null before each use.
KelmoSim::KelmoSim(SimOptions options, unsigned seed)
    : options_(options), model_(seed), chaos_(options.chaos ? std::make_unique<Chaos>(*options.chaos) : nullptr)
{
}

// Stopping here joins both threads before the members they use are destroyed.
KelmoSim::~KelmoSim() { stop(); }

// Builds a fresh server that routes every GET, POST, PUT and DELETE path to handle. serveLoop
// calls it again to come back after a downtime, because a stopped server is replaced rather than
// reused.
std::unique_ptr<httplib::Server> KelmoSim::makeServer()
{
    auto server = std::make_unique<httplib::Server>();
    // Scripted replies may hold connections; keep enough workers for them.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    server->set_keep_alive_timeout(2);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    return server;
}

// Binding happens on the caller's thread, so a failure is reported at once; listening then happens
// on serveThread_. For port 0 the port actually bound is stored, so baseUrl and any later rebind
// use it.
bool KelmoSim::start(const std::string& host, int port)
{
    auto server = makeServer();
    int bound = port;
    if (port == 0) {
        bound = server->bind_to_any_port(host);
        if (bound < 0)
            return false;
    } else if (!server->bind_to_port(host, port)) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        host_ = host;
        port_ = bound;
        // Cleared so that a start after an earlier stop runs the loops again.
        stopping_ = false;
        server_ = std::move(server);
    }
    serveThread_ = std::thread(&KelmoSim::serveLoop, this);
    controlThread_ = std::thread(&KelmoSim::controlLoop, this);
    return true;
}

// The lock is held except while the server listens. When listening ends, the server is discarded
// and waiters are woken. The loop then waits until upAt_ and retries binding the same host and
// port every 100 ms until the bind succeeds or the sim stops.
void KelmoSim::serveLoop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        httplib::Server* server = server_.get();
        lock.unlock();
        server->listen_after_bind();  // until stopped, or until the server goes down
        lock.lock();
        // Resetting under the lock and notifying lets stopListening, which may be waiting for this
        // server to run, see it gone instead of waiting on.
        server_.reset();
        wake_.notify_all();

        // Looping re-reads upAt_, which guards against spurious wakeups and against a goDown that
        // pushes the deadline later during the wait.
        while (!stopping_ && std::chrono::steady_clock::now() < upAt_)
            wake_.wait_until(lock, upAt_);
        // Come back on the same address.
        while (!stopping_) {
            auto fresh = makeServer();
            if (fresh->bind_to_port(host_, port_)) {
                server_ = std::move(fresh);
                break;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    server_.reset();
    wake_.notify_all();
}

// Waits for a downtime request and allows a 150 ms grace. It then clears the flag, raises the
// epoch and stops the running server, which hands the downtime to serveLoop. goDown adds the same
// 150 ms to upAt_, so after the stop the server stays down for about the requested duration.
void KelmoSim::controlLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || downPending_; });
        if (stopping_)
            return;
        // Let the reply that asked for the downtime reach the client first.
        wake_.wait_for(lock, std::chrono::milliseconds(150), [&] { return stopping_; });
        if (stopping_)
            return;
        downPending_ = false;
        // Raising the epoch ends every interruptibleWait in progress (delays, hangs, slow chunks),
        // so those handlers finish instead of holding connections through the downtime.
        ++epoch_;
        wake_.notify_all();
        stopListening(lock);
    }
}

void KelmoSim::stopListening(std::unique_lock<std::mutex>& lock)
{
    // A stop that comes before the server has started listening would be
    // lost and leave it running, so wait for that first (briefly).
    while (server_ && !server_->is_running())
        wake_.wait_for(lock, std::chrono::milliseconds(2));
    // Must be called with the lock held. With no server, or a server that is not running, there is
    // nothing to stop.
    if (server_ && server_->is_running())
        server_->stop();
}

// Sets stopping, raises the epoch and stops the server under the lock, then joins both threads
// outside it, because both loops need the mutex in order to exit.
void KelmoSim::stop()
{
    {
        std::unique_lock lock(mutex_);
        // This is true only after an earlier stop has joined the threads, so repeated calls are
        // harmless. A stop before any start passes this check once and finds no threads to join.
        if (stopping_ && !serveThread_.joinable())
            return;
        stopping_ = true;
        ++epoch_;
        wake_.notify_all();
        stopListening(lock);
    }
    if (serveThread_.joinable())
        serveThread_.join();
    if (controlThread_.joinable())
        controlThread_.join();
}

int KelmoSim::port() const
{
    std::lock_guard lock(mutex_);
    return port_;
}

std::string KelmoSim::host() const
{
    std::lock_guard lock(mutex_);
    return host_;
}

std::string KelmoSim::baseUrl() const
{
    std::lock_guard lock(mutex_);
    const bool v6 = host_.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

// The key is "METHOD path", and each key holds a FIFO queue. The count is decremented only while
// it is positive, so times of zero or less never runs out.
void KelmoSim::script(const std::string& method, const std::string& path, ScriptedReply reply, int times)
{
    std::lock_guard lock(mutex_);
    scripts_[method + " " + path].push_back({std::move(reply), times});
}

void KelmoSim::clearScripts()
{
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

std::vector<LoggedRequest> KelmoSim::requests() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

// Compares the query-less path exactly as received, without percent-decoding it.
std::vector<LoggedRequest> KelmoSim::requestsTo(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    std::vector<LoggedRequest> matching;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(matching),
                 [&](const LoggedRequest& r) { return r.path == path; });
    return matching;
}

void KelmoSim::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

// upAt_ includes the 150 ms grace that controlLoop waits before stopping, so the outage covers
// about duration once the server actually stops. The notification is sent after the lock is
// released.
void KelmoSim::goDown(std::chrono::milliseconds duration)
{
    {
        std::lock_guard lock(mutex_);
        upAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(150) + duration;
        downPending_ = true;
    }
    wake_.notify_all();
}

// True from the moment a downtime is requested, including the grace before the server stops, until
// upAt_ passes.
bool KelmoSim::isDown() const
{
    std::lock_guard lock(mutex_);
    return downPending_ || std::chrono::steady_clock::now() < upAt_;
}

// Returns early when the sim stops or when epoch_ no longer equals the epoch the caller captured,
// which means a stop or downtime began after that capture.
void KelmoSim::interruptibleWait(std::chrono::milliseconds duration, unsigned long epoch)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, duration, [&] { return stopping_ || epoch_ != epoch; });
}

// Logs each request before anything else, so scripted and chaotic requests are recorded too. A
// matching script takes precedence over chaos and the model. Otherwise the model always builds the
// reply, and spoil then receives the drawn mischief, possibly remapped: Hang and GoDown both
// become Drop once their wait or downtime request is done.
void KelmoSim::handle(const httplib::Request& request, httplib::Response& response)
{
    // Strips the query but does not decode the path; this raw form is the script key and the
    // logged path.
    const std::string rawPath = request.target.substr(0, request.target.find('?'));
    {
        std::lock_guard lock(mutex_);
        if (log_.size() >= kMaxLoggedRequests)
            log_.erase(log_.begin(), log_.begin() + kMaxLoggedRequests / 2);
        log_.push_back({request.method, request.target, rawPath, std::chrono::steady_clock::now()});
        if (options_.printRequests) {
            std::printf("request %s %s\n", request.method.c_str(), request.target.c_str());
            std::fflush(stdout);
        }
    }
    if (answerScripted(request.method, rawPath, response))
        return;
    Mischief mischief = chaos_ ? chaos_->draw(request.method, rawPath) : Mischief::None;
    if (mischief != Mischief::None) {
        // The epoch is captured before waiting, so a stop or downtime that begins during the wait
        // ends it early.
        unsigned long epoch = 0;
        {
            std::lock_guard lock(mutex_);
            epoch = epoch_;
        }
        if (mischief == Mischief::Delay) {
            interruptibleWait(chaos_->delay(), epoch);
        } else if (mischief == Mischief::Hang) {
            interruptibleWait(chaos_->hang(), epoch);
            mischief = Mischief::Drop;
        } else if (mischief == Mischief::GoDown) {
            goDown(chaos_->downtime());
            mischief = Mischief::Drop;
        }
    }
    answerModel(request, pathSegments(rawPath), response);
    if (chaos_)
        chaos_->spoil(mischief, rawPath, response);
}

// Looks for an exact method match first, then the "*" wildcard; a missing or empty queue falls
// through to the model. The front script is copied under the lock and counted down. For example,
// with times 2 the first request leaves 1, the second pops the script, and the third reaches the
// model.
bool KelmoSim::answerScripted(const std::string& method, const std::string& path, httplib::Response& response)
{
    ScriptedReply reply;
    unsigned long epoch = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = scripts_.find(method + " " + path);
        if (it == scripts_.end() || it->second.empty())
            it = scripts_.find("* " + path);
        if (it == scripts_.end() || it->second.empty())
            return false;
        Script& front = it->second.front();
        reply = front.reply;
        if (front.remaining > 0 && --front.remaining == 0)
            it->second.pop_front();
        epoch = epoch_;
    }
    // Holds the connection for up to 10 minutes, or until a stop or downtime, and only then sends
    // a bare 503.
    if (reply.noAnswer) {
        interruptibleWait(std::chrono::minutes(10), epoch);
        response.status = 503;
        return true;
    }
    if (reply.delay.count() > 0)
        interruptibleWait(reply.delay, epoch);
    response.status = reply.status;
    // Uses a provider with a fixed length. Each call waits delay and then writes at most 4 bytes
    // from offset, so a 10-byte body with 100 ms delays goes out as 4, 4 and 2 bytes over about
    // 300 ms.
    if (reply.chunkDelay.count() > 0) {
        auto body = std::make_shared<std::string>(reply.body);
        const auto delay = reply.chunkDelay;
        response.set_content_provider(
            body->size(), reply.contentType,
            [this, body, delay, epoch](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                interruptibleWait(delay, epoch);
                const std::size_t n = std::min<std::size_t>(4, body->size() - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
    } else if (reply.chunked) {
        auto body = std::make_shared<std::string>(std::move(reply.body));
        response.set_chunked_content_provider(reply.contentType,
                                              [body, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                                                  const std::size_t n = std::min<std::size_t>(1 << 16, body->size() - sent);
                                                  if (n == 0) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  if (!sink.write(body->data() + sent, n))
                                                      return false;
                                                  sent += n;
                                                  return true;
                                              });
    } else {
        response.body = reply.body;
        // An empty content type leaves the Content-Type header unset here.
        if (!reply.contentType.empty())
            response.set_header("Content-Type", reply.contentType);
    }
    return true;
}

void KelmoSim::answerModel(const httplib::Request& request, const std::vector<std::string>& segments,
                           httplib::Response& response)
{
    const std::string& method = request.method;
    // Matches only when the segment count is equal and each part is either "*" or equal to its
    // segment, so {"docker","*","logs"} matches /docker/abc/logs but not /docker/abc/logs/x.
    const auto is = [&](std::initializer_list<const char*> parts) {
        if (segments.size() != parts.size())
            return false;
        std::size_t i = 0;
        for (const char* part : parts) {
            if (std::string(part) != "*" && segments[i] != part)
                return false;
            ++i;
        }
        return true;
    };

    if (method == "GET" && is({"health"})) {
        json(response, {{"status", "healthy"}, {"service", "kelmo-api"}, {"version", "2.3.1"}});
    } else if (method == "GET" && is({"metrics", "hardware", "current"})) {
        json(response, model_.currentMetrics());
    } else if (method == "GET" && is({"metrics", "hardware", "history"})) {
        const auto samples = model_.history(request.get_param_value("from"), request.get_param_value("to"));
        if (samples)
            json(response, *samples);
        else
            json(response, {{"detail", "from and to must be ISO 8601 date-times"}}, 422);
    } else if (method == "GET" && is({"metrics", "events", "cpu"})) {
        // A missing or unparseable limit stays at 10. The value is clamped to 0–100, so limit=500
        // gives 100 and limit=-3 gives 0.
        int limit = 10;
        try {
            if (request.has_param("limit"))
                limit = std::stoi(request.get_param_value("limit"));
        } catch (...) {
        }
        json(response, model_.cpuEvents(std::clamp(limit, 0, 100)));
    } else if (method == "GET" && is({"metrics", "summary", "weekly"})) {
        json(response, model_.weeklySummary());
    } else if (method == "GET" && is({"docker", "containers"})) {
        json(response, model_.containers());
    } else if (method == "POST" && is({"docker", "*", "*"}) &&
               (segments[2] == "start" || segments[2] == "stop" || segments[2] == "restart")) {
        if (model_.containerAction(segments[1], segments[2]))
            json(response, {{"success", true}, {"message", "Container " + segments[2] + " requested"}});
        else
            json(response, {{"detail", "No such container: " + segments[1]}}, 404);
    } else if (method == "GET" && is({"docker", "*", "logs"})) {
        if (const auto logs = model_.containerLogs(segments[1]))
            json(response, *logs);
        else
            json(response, {{"detail", "No such container: " + segments[1]}}, 404);
    } else if (method == "GET" && is({"services", "list"})) {
        json(response, model_.services());
    } else if (method == "POST" && is({"services", "*", "*"}) &&
               (segments[2] == "start" || segments[2] == "stop" || segments[2] == "restart")) {
        if (model_.serviceAction(segments[1], segments[2]))
            json(response, {{"success", true}, {"service", segments[1]}, {"action", segments[2]}});
        else
            json(response, {{"detail", "Unknown service: " + segments[1]}}, 404);
    } else if (method == "GET" && is({"repos", "*", "*", "releases", "latest"})) {
        // The release feed, as a repository host serves it, for the demo.
        const std::string base = "http://" + request.get_header_value("Host");
        Json assets = Json::array();
        // The archive asset, with its digest and size, appears only when the archive file can be
        // read. The signature asset also requires the signature file to be readable.
        if (const auto archive = readFile(options_.releaseArchive)) {
            const std::string name = fileName(options_.releaseArchive);
            assets.push_back({{"name", name}, {"browser_download_url", base + "/files/" + name},
                              {"digest", "sha256:" + sha256Hex(*archive)}, {"size", archive->size()}});
            if (readFile(options_.releaseSignature))
                assets.push_back({{"name", name + ".minisig"}, {"browser_download_url", base + "/files/" + name + ".minisig"}});
        }
        json(response, {{"tag_name", options_.releaseTag},
                        {"name", "Talvoro Admin " + options_.releaseTag},
                        {"html_url", base + "/releases/" + options_.releaseTag},
                        {"assets", assets}});
    } else if (method == "GET" && is({"files", "*"})) {
        // Serves only the archive's own file name or that name plus ".minisig". Any other name, or
        // a file that cannot be read, gets a 404. Both files are labelled application/zip.
        const std::string name = fileName(options_.releaseArchive);
        const auto archive = segments[1] == name ? readFile(options_.releaseArchive)
                             : segments[1] == name + ".minisig" ? readFile(options_.releaseSignature)
                                                                : std::nullopt;
        if (archive)
            response.set_content(*archive, "application/zip");
        else
            notFound(response);
    } else if (method == "POST" && is({"system", "reboot"})) {
        // The reply is set before goDown, and controlLoop's 150 ms grace lets it reach the client
        // before the server stops.
        json(response, {{"success", true}, {"message", "Rebooting in 5 seconds"}});
        goDown(options_.rebootDowntime);
    } else if (method == "POST" && is({"system", "shutdown"})) {
        json(response, {{"success", true}, {"message", "Shutting down in 5 seconds"}});
        goDown(options_.shutdownDowntime);
    } else {
        notFound(response);
    }
}

}  // namespace kelmosim
