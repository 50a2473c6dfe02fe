// kelmo-sim: a stand-in for the Kelmo PC's API server, for demos and tests.
#include "KelmoSim.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <iostream>
#include <string>

namespace {

// Writes to the stream it is given: standard output for --help with status 0, or standard error
// for an unknown option with status 2.
void usage(std::ostream& out)
{
    out << "Usage: kelmo-sim [options]\n"
           "Serves the Kelmo API (health, metrics, history, events, weekly summary,\n"
           "Docker containers, services, reboot and shutdown) with lively simulated data.\n"
           "\n"
           "Options:\n"
           "  --host ADDRESS          address to listen on (default 127.0.0.1; loopback only)\n"
           "  --port PORT             port to listen on (default 8080; 0 picks a free one)\n"
           "  --reboot-seconds N      how long a reboot keeps the server away (default 20)\n"
           "  --shutdown-seconds N    how long a shutdown keeps the server away (default 60)\n"
           "  --seed N                seed of the simulated data (default: random)\n"
           "  --chaos SEED            misbehave like a hostile server, reproducibly from SEED:\n"
           "                          late, hung and dropped replies, cut and garbage bodies,\n"
           "                          wrong shapes, types and charsets, huge and compression-bomb\n"
           "                          bodies, 3xx/4xx/5xx, a flapping /health and failing actions\n"
           "  --chaos-limit-ms N      the client time limit the delays are drawn around (default 5000)\n"
           "  --chaos-percent N       the share of requests that misbehave (default 50)\n"
           "  --release-tag TAG       the release the feed offers (default v1.0.0)\n"
           "  --release-archive FILE  its archive, served under /files/ with its digest\n"
           "  --release-signature FILE  the archive's minisign signature\n"
           "  --print-requests        print \"request <method> <target>\" for every request\n"
           "  --help                  show this text\n";
}

bool isLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    int port = 8080;
    kelmosim::SimOptions options;
    // Random unless --seed is given, so a run's data repeats only when seeded.
    unsigned seed = std::random_device{}();

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop does not read it again as an
        // option. A missing value exits at once with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "kelmo-sim: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // std::stoi and std::stoul throw on text with no leading number or a value out of range,
        // and that is reported below as "needs a number". A numeric prefix such as "12abc" is read
        // as 12.
        try {
            if (arg == "--help" || arg == "-h") {
                usage(std::cout);
                return 0;
            } else if (arg == "--host") {
                host = value();
            } else if (arg == "--port") {
                port = std::stoi(value());
            } else if (arg == "--reboot-seconds") {
                options.rebootDowntime = std::chrono::seconds(std::stoi(value()));
            } else if (arg == "--shutdown-seconds") {
                options.shutdownDowntime = std::chrono::seconds(std::stoi(value()));
            } else if (arg == "--release-tag") {
                options.releaseTag = value();
            } else if (arg == "--release-archive") {
                options.releaseArchive = value();
            } else if (arg == "--release-signature") {
                options.releaseSignature = value();
            } else if (arg == "--chaos") {
                // Any of the three chaos options turns chaos on with defaults for the rest.
                // value_or keeps values set earlier, so "--chaos-percent 20 --chaos 5" gives seed
                // 5 and percent 20, in either order.
                options.chaos = options.chaos.value_or(kelmosim::ChaosOptions{});
                options.chaos->seed = static_cast<unsigned>(std::stoul(value()));
            } else if (arg == "--chaos-limit-ms") {
                options.chaos = options.chaos.value_or(kelmosim::ChaosOptions{});
                options.chaos->limit = std::chrono::milliseconds(std::stoi(value()));
            } else if (arg == "--chaos-percent") {
                options.chaos = options.chaos.value_or(kelmosim::ChaosOptions{});
                options.chaos->percent = std::stoi(value());
            } else if (arg == "--print-requests") {
                options.printRequests = true;
            } else if (arg == "--seed") {
                seed = static_cast<unsigned>(std::stoul(value()));
            } else {
                std::cerr << "kelmo-sim: unknown option " << arg << "\n";
                usage(std::cerr);
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "kelmo-sim: " << arg << " needs a number\n";
            return 2;
        }
    }
    // Checked after every option is read, so the position of --host does not matter.
    if (!isLoopback(host)) {
        std::cerr << "kelmo-sim: refusing to listen on " << host << ": the simulator serves loopback only\n";
        return 2;
    }

#ifndef _WIN32
    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t signals;
    // The signals are blocked before the simulator starts its threads, and new threads inherit the
    // mask. SIGINT and SIGTERM then reach only the sigwait below.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
#endif

    kelmosim::KelmoSim sim(options, seed);
    // Status 1 for a listening failure, kept apart from status 2 for bad options.
    if (!sim.start(host, port)) {
        std::cerr << "kelmo-sim: cannot listen on " << host << ":" << port << " (is the port in use?)\n";
        return 1;
    }
    // std::endl flushes, so a script reading the output sees the URL at once, including the port
    // picked when --port is 0.
    std::cout << "kelmo-sim listening on " << sim.baseUrl() << std::endl;

#ifdef _WIN32
    static std::atomic<bool> stopRequested{false};
    // The handlers only set an atomic flag. The loop below notices it within about 200 ms.
    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
#else
    int received = 0;
    // Returns once either blocked signal arrives; both lead to the same orderly stop.
    sigwait(&signals, &received);
#endif
    sim.stop();
    return 0;
}
