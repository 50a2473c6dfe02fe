#pragma once

#include "Chaos.h"
#include "SimModel.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kelmosim {

// A reply a test puts in place of the simulated one.
struct ScriptedReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::chrono::milliseconds delay{0};       // wait before answering
    bool noAnswer = false;                    // hold the connection and never answer
    std::chrono::milliseconds chunkDelay{0};  // send the body slowly, a few bytes per delay
    bool chunked = false;                     // send the body in chunks, without a Content-Length
};

struct LoggedRequest {
    std::string method;
    std::string target;  // path and query as received
    std::string path;    // path as received, without the query
    std::chrono::steady_clock::time_point time;
};

struct SimOptions {
    std::chrono::milliseconds rebootDowntime{20000};
    std::chrono::milliseconds shutdownDowntime{60000};
    // The release the feed endpoint (/repos/<owner>/<repo>/releases/latest) offers,
    // and, when given, its archive (served under /files/ with its SHA-256 as
    // the asset's digest) and the archive's minisign signature.
    std::string releaseTag = "v1.0.0";
    std::string releaseArchive;    // a file path
    std::string releaseSignature;  // a file path
    // When set, a share of the requests misbehave (see Chaos).
    std::optional<ChaosOptions> chaos;
    // Print "request <method> <target>" on standard output for each request.
    bool printRequests = false;
};

// The simulated Kelmo API server: every request of the real one, with
// lively data, plus scripted replies and a log of what it received.
class KelmoSim final {
public:
    explicit KelmoSim(SimOptions options = {}, unsigned seed = std::random_device{}());
    ~KelmoSim();
    KelmoSim(const KelmoSim&) = delete;
    KelmoSim& operator=(const KelmoSim&) = delete;

    // Listens on host:port (0 = any free port) in the background.
    bool start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const;
    std::string host() const;
    std::string baseUrl() const;

    // Answers requests to path (without query; method "*" for any) with
    // reply, times times (or always when times < 0). Later scripts for the
    // same path queue behind earlier ones.
    void script(const std::string& method, const std::string& path, ScriptedReply reply, int times = -1);
    void clearScripts();

    std::vector<LoggedRequest> requests() const;
    std::vector<LoggedRequest> requestsTo(const std::string& path) const;
    void clearLog();

    // Stops answering (connections are refused) for duration, then comes back.
    void goDown(std::chrono::milliseconds duration);
    bool isDown() const;

    SimModel& model() { return model_; }

private:
    struct Script {
        ScriptedReply reply;
        int remaining;
    };

    void serveLoop();
    void controlLoop();
    void handle(const httplib::Request& request, httplib::Response& response);
    bool answerScripted(const std::string& method, const std::string& path, httplib::Response& response);
    void answerModel(const httplib::Request& request, const std::vector<std::string>& segments,
                     httplib::Response& response);
    // Waits for duration unless the server stops or goes down first.
    void interruptibleWait(std::chrono::milliseconds duration, unsigned long epoch);
    void stopListening(std::unique_lock<std::mutex>& lock);
    std::unique_ptr<httplib::Server> makeServer();

    SimOptions options_;
    SimModel model_;
    std::unique_ptr<Chaos> chaos_;
    std::string host_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool downPending_ = false;
    unsigned long epoch_ = 0;
    std::chrono::steady_clock::time_point upAt_{};
    std::unique_ptr<httplib::Server> server_;
    std::map<std::string, std::deque<Script>> scripts_;
    std::vector<LoggedRequest> log_;
    std::thread serveThread_;
    std::thread controlThread_;
};

}  // namespace kelmosim
