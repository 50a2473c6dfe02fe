/*
 * Produces the simulated server's data. Live metrics come from bounded random walks driven by a
 * seeded generator, history samples are computed from each sample's time alone, the CPU events
 * come from a fixed table, the weekly summary drifts with the load, and container and service
 * lists live in memory where actions change them. currentMetrics, weeklySummary and the container
 * and service methods lock mutex_; history and cpuEvents use only locals and the clock. Times are
 * written either as local time without a zone or as UTC with a trailing Z, and parseIsoSeconds
 * always reads them back as UTC.
 */
#include "SimModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

namespace kelmosim {

namespace {

// Thread-safe calendar conversions on every platform.
std::tm localTm(std::time_t t)
{
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return tm;
}

std::tm utcTm(std::time_t t)
{
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    return tm;
}

// Inverts utcTm: the fields are taken as UTC, not local time.
std::time_t fromUtcTm(std::tm& tm)
{
#ifdef _WIN32
    return _mkgmtime(&tm);
#else
    return timegm(&tm);
#endif
}

// Bytes in one GiB, 2^30.
constexpr double kGiB = 1073741824.0;

// Rounds to one decimal, so 51.26 gives 51.3; round2 keeps two decimals.
double round1(double v) { return std::round(v * 10.0) / 10.0; }
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Deterministic noise in [-1, 1] for a sample position.
double noise(double x, double salt)
{
    // Takes the fractional part of a scaled sine and maps it to [-1, 1), so the same x and salt
    // always give the same value. Different salts give separate series for the same time.
    const double s = std::sin(x * 12.9898 + salt * 78.233) * 43758.5453;
    return (s - std::floor(s)) * 2.0 - 1.0;
}

// Formats the time as YYYY-MM-DDTHH:MM:SS.mmm in local time, with the given three-digit
// millisecond field and no zone.
std::string isoLocal(std::time_t t, int millis)
{
    const std::tm tm = localTm(t);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buffer;
}

std::string isoUtc(std::time_t t)
{
    const std::tm tm = utcTm(t);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

// Buckets an age into words: 90 s gives "About a minute", 5400 s "About an hour", 10000 s "2
// hours", 200000 s "2 days" and 1209600 s "2 weeks".
std::string ago(std::chrono::seconds s)
{
    const auto n = s.count();
    if (n < 1) return "Less than a second";
    if (n < 60) return std::to_string(n) + " seconds";
    if (n < 120) return "About a minute";
    if (n < 3600) return std::to_string(n / 60) + " minutes";
    if (n < 7200) return "About an hour";
    if (n < 172800) return std::to_string(n / 3600) + " hours";
    if (n < 1209600) return std::to_string(n / 86400) + " days";
    return std::to_string(n / 604800) + " weeks";
}

}  // namespace

// Needs at least the six date and time fields, or it returns nullopt. An optional fraction of up
// to 15 digits is added, so ":30.25" contributes 30.25 s. Any zone suffix, such as Z or +02:00, is
// ignored, and the fields are always taken as UTC.
std::optional<double> parseIsoSeconds(const std::string& text)
{
    int y, mo, d, h, mi, s;
    char fraction[16] = {0};
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%15[0-9]", &y, &mo, &d, &h, &mi, &s, fraction);
    if (n < 6)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    double seconds = static_cast<double>(fromUtcTm(tm));
    if (n == 7)
        seconds += std::atof((std::string("0.") + fraction).c_str());
    return seconds;
}

// The container "since" times are set relative to construction, so their status ages keep growing
// from there.
SimModel::SimModel(unsigned seed) : random_(seed)
{
    diskTemps_ = {{41.0, 33.0, 62.0, 0.6}, {36.0, 30.0, 55.0, 0.5}, {33.0, 28.0, 50.0, 0.4}};
    diskUsedGiB_ = {312.4, 1421.7, 2890.2};
    const auto now = std::chrono::system_clock::now();
    using std::chrono::hours;
    containers_ = {
        {"3f2a9c1b7d4e", "netdata", "netdata/netdata:latest", true, now - hours(77), 0},
        {"8b1e44c0a9f2", "n8n", "n8nio/n8n:1.72.1", true, now - hours(77), 0},
        {"c7d19e5a3b60", "kelmo-db", "postgres:16", true, now - hours(130), 0},
        {"51aa0f7e2c38", "kelmo-cache", "redis:7-alpine", true, now - hours(130), 0},
        {"e04b6d2f9a17", "web-proxy", "nginx:1.27", false, now - hours(2), 0},
        {"9d3c7b1a5e22", "cranky_zorvale", "hello-world", false, now - hours(24 * 42), 0},
    };
    services_ = {
        {"talvoro-kelmo-api", "Kelmo API", true, true},
        {"postgresql", "PostgreSQL RDBMS", true, true},
        {"nginx", "A high performance web server", true, true},
        {"docker", "Docker Application Container Engine", true, true},
        {"netdata", "Real time performance monitoring", true, false},
        {"ssh", "OpenBSD Secure Shell server", true, true},
        {"bluetooth", "Bluetooth service", false, false},
        {"cups", "CUPS Scheduler", false, true},
    };
}

// Each call adds a normal step with standard deviation walk.step, plus 8% of the gap to a point
// 35% up the range, then clamps to the range. For a 33–62 walk that point is 43.15, so a value of
// 55 is pulled down by about 0.95 per call before noise.
double SimModel::advance(Walk& walk)
{
    std::normal_distribution<double> step(0.0, walk.step);
    // Drift back towards the middle so values stay lively but plausible.
    const double middle = walk.low + (walk.high - walk.low) * 0.35;
    walk.value += step(random_) + (middle - walk.value) * 0.08;
    walk.value = std::clamp(walk.value, walk.low, walk.high);
    return walk.value;
}

Json SimModel::currentMetrics()
{
    std::lock_guard lock(mutex_);
    const double cpu = advance(cpu_);
    // Temperature follows the load.
    cpuTemp_.value += (38.0 + cpu * 0.5 - cpuTemp_.value) * 0.3;
    const double temp = advance(cpuTemp_);
    const double ram = advance(ram_);
    const double totalRam = 32.0 * kGiB;

    Json disks = Json::array();
    const char* names[] = {"/dev/nvme0n1p2", "/dev/sda1", "/dev/sdb1"};
    const double sizesGiB[] = {931.5, 1863.0, 3726.0};
    for (std::size_t i = 0; i < 3; ++i) {
        // Used space grows by up to 0.02 GiB per call and is capped at the disk size, so usage
        // never falls during a run.
        diskUsedGiB_[i] = std::min(sizesGiB[i], diskUsedGiB_[i] + std::uniform_real_distribution<double>(0, 0.02)(random_));
        disks.push_back({{"name", names[i]},
                         {"percent", round1(diskUsedGiB_[i] / sizesGiB[i] * 100.0)},
                         {"used", static_cast<std::int64_t>(diskUsedGiB_[i] * kGiB)},
                         {"total", static_cast<std::int64_t>(sizesGiB[i] * kGiB)},
                         {"temp", round1(advance(diskTemps_[i]))}});
    }

    struct Proc {
        const char* name;
        double share;
        Json memory;
    };
    const Proc procs[] = {
        {"python3 /opt/talvoro/kelmo_api/main.py --host 0.0.0.0 --port 8080", 0.30, 187.4},
        {"postgres: checkpointer", 0.18, 512},
        {"netdata", 0.14, 236.75},
        {"node /usr/local/bin/n8n", 0.12, 1536.75},
        {"dockerd", 0.09, 98},
        {"nginx: worker process", 0.05, 12.5},
        {"redis-server *:6379", 0.04, 24},
    };
    Json top = Json::array();
    for (const Proc& p : procs) {
        // A process's share is twice the load times its weight, plus noise with a standard
        // deviation of 1.5, floored at 0. At 50% load the first process gets about 30%. Pids run
        // 1000, 1137, 1274 and so on, by list position.
        const double share = std::max(0.0, cpu * p.share * 2.0 + std::normal_distribution<double>(0, 1.5)(random_));
        top.push_back({{"pid", 1000 + static_cast<int>(top.size()) * 137},
                       {"name", p.name},
                       {"cpu_percent", round1(share)},
                       {"memory_mb", p.memory}});
    }

    return Json{
        {"timestamp", isoLocal(std::time(nullptr), 0)},
        {"cpu", {{"usage", round1(cpu)}, {"temp", round1(temp)}, {"cores", 8}}},
        {"ram", {{"percent", round1(ram)}, {"used", static_cast<std::int64_t>(totalRam * ram / 100.0)},
                 {"total", static_cast<std::int64_t>(totalRam)}}},
        {"gpu", {{"temp", round1(advance(gpuTemp_))}, {"usage", round1(advance(gpuUsage_))}, {"name", "GeForce GTX 1660"}}},
        {"disk", disks},
        {"top_cpu_processes", top},
    };
}

// Returns nullopt if either bound fails to parse or if the end comes before the start. A one-hour
// span uses 15 s steps and, counting both ends, yields 241 samples. Values depend only on t, so
// the same range always gives the same values. Timestamps, however, are shifted so that the sample
// at end is stamped now and earlier samples fall back by their distance from end, whatever range
// was asked for.
std::optional<Json> SimModel::history(const std::string& from, const std::string& to)
{
    const auto start = parseIsoSeconds(from);
    const auto end = parseIsoSeconds(to);
    if (!start || !end || *end < *start)
        return std::nullopt;
    const double span = *end - *start;
    // One sample a minute, as the server records them; four a minute for a
    // short span. A week is 10,080 samples.
    const double step = span <= 3600.0 ? 15.0 : 60.0;
    const std::time_t nowT = std::time(nullptr);
    Json samples = Json::array();
    for (double t = *start; t <= *end + 1e-6; t += step) {
        const double hours = t / 3600.0;
        // A daily rhythm, an hourly wobble and some noise.
        const double daily = std::sin((hours - 9.0) / 24.0 * 2.0 * std::numbers::pi);
        const double cpu = std::clamp(24.0 + 14.0 * daily + 6.0 * std::sin(hours * 2.7) + 5.0 * noise(t, 1), 2.0, 99.0);
        const double temp = 40.0 + cpu * 0.45 + 2.0 * noise(t, 2);
        const double ram = std::clamp(46.0 + 6.0 * daily + 2.0 * noise(t, 3), 20.0, 95.0);
        const double gpu = 42.0 + 5.0 * daily + 1.5 * noise(t, 4);
        const std::time_t sampleTime = nowT - static_cast<std::time_t>(*end - t);
        samples.push_back({{"timestamp", isoLocal(sampleTime, 0)},
                           {"cpu", {{"usage", round2(cpu)}, {"temp", round1(temp)}}},
                           {"ram", {{"percent", round1(ram)}, {"used", static_cast<std::int64_t>(ram / 100 * 32 * kGiB)}}},
                           {"gpu", {{"temp", round1(gpu)}, {"usage", round1(std::max(0.0, 10 + 8 * noise(t, 5)))}}}});
    }
    return samples;
}

// Returns at most limit events from a fixed list, newest first; a limit of 0 gives an empty array.
// Each start lies its hours plus 17 minutes before now. Some starts are UTC with Z, and others are
// local time with a six-digit fraction (123 then "456") and no zone, so clients see both forms.
Json SimModel::cpuEvents(int limit)
{
    const std::time_t now = std::time(nullptr);
    struct Event {
        int hoursAgo, duration;
        double peakCpu, peakTemp;
        const char* process;
        bool utc;
    };
    const Event events[] = {
        {3, 45, 92.34, 81.5, "node /usr/local/bin/n8n", false},
        {9, 120, 97.8, 86.25, "postgres: autovacuum worker", true},
        {20, 30, 88.1, 78.0, "dockerd", false},
        {31, 300, 99.6, 89.75, "python3 /opt/talvoro/kelmo_api/main.py", false},
        {50, 60, 91.0, 80.4, "netdata", true},
        {75, 15, 86.7, 76.9, "apt-get", false},
        {110, 90, 94.2, 83.3, "ffmpeg -i /srv/media/input.mkv", false},
        {150, 40, 89.9, 79.8, "redis-server *:6379", true},
    };
    Json result = Json::array();
    for (const Event& e : events) {
        if (static_cast<int>(result.size()) >= limit)
            break;
        const std::time_t t = now - e.hoursAgo * 3600 - 17 * 60;
        result.push_back({{"start_time", e.utc ? isoUtc(t) : isoLocal(t, 123) + "456"},
                          {"duration_secs", e.duration},
                          {"peak_cpu", e.peakCpu},
                          {"peak_temp", e.peakTemp},
                          {"top_process", e.process}});
    }
    return result;
}

Json SimModel::weeklySummary()
{
    // The week moves on: the averages drift with the current load.
    std::lock_guard lock(mutex_);
    // The drift is 5% of the live CPU's distance from 23. A CPU of 43 gives drift 1.0, avg_cpu
    // 24.46 and avg_temp 51.63. high_load_count cycles through 12–16 as the hour changes.
    const double drift = (cpu_.value - 23.0) * 0.05;
    return Json{{"avg_cpu", round2(23.46 + drift)}, {"peak_cpu", 99.6}, {"avg_temp", round2(51.23 + drift * 0.4)},
                {"peak_temp", 89.75}, {"high_load_count", 12 + static_cast<int>(std::time(nullptr) / 3600 % 5)},
                {"samples", 120960}};
}

// A running container shows "Up <age>", with a health suffix for one name only; a stopped one
// shows its exit code and "<age> ago".
std::string SimModel::containerStatus(const Container& c)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - c.since);
    if (c.running)
        return "Up " + ago(elapsed) + (c.name == "netdata" ? " (healthy)" : "");
    return "Exited (" + std::to_string(c.exitCode) + ") " + ago(elapsed) + " ago";
}

Json SimModel::containers()
{
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const Container& c : containers_)
        list.push_back({{"id", c.id}, {"name", c.name}, {"image", c.image},
                        {"state", c.running ? "running" : "exited"}, {"status", containerStatus(c)},
                        {"ports", c.name == "n8n" ? "0.0.0.0:5678->5678/tcp" : ""}});
    return Json{{"containers", list}};
}

// start and restart leave the container running, and stop leaves it stopped. The state, since time
// and exit code change only when running flips or on restart, so repeating a start keeps the old
// uptime. Stopping gives a nonzero exit code to only one container name. An unknown id returns
// false, which becomes a 404.
bool SimModel::containerAction(const std::string& id, const std::string& action)
{
    std::lock_guard lock(mutex_);
    for (Container& c : containers_) {
        if (c.id != id)
            continue;
        const bool run = action == "start" || action == "restart";
        if (c.running != run || action == "restart") {
            c.running = run;
            c.since = std::chrono::system_clock::now();
            c.exitCode = run ? 0 : 137 * (c.name == "n8n");
        }
        return true;
    }
    return false;
}

std::optional<Json> SimModel::containerLogs(const std::string& id)
{
    std::lock_guard lock(mutex_);
    for (const Container& c : containers_) {
        if (c.id != id)
            continue;
        Json lines = Json::array();
        const std::time_t now = std::time(nullptr);
        for (int i = 0; i < 60; ++i) {
            // Lines are spaced 37 s apart, the last one 37 s before now. Every seventh line
            // starting at i = 3 is a WARN.
            const std::string stamp = isoUtc(now - (60 - i) * 37);
            // An image starting with "hello-world" yields only its two fixed lines.
            if (c.image.rfind("hello-world", 0) == 0) {
                lines.push_back(i == 0 ? "Hello from Docker!" : "This message shows that your installation appears to be working correctly.");
                if (i == 1) break;
                continue;
            }
            lines.push_back(stamp + " " + c.name + "[" + std::to_string(1) + "]: " +
                            (i % 7 == 3 ? "WARN slow request took " + std::to_string(200 + i * 13) + "ms"
                                        : "INFO handled request #" + std::to_string(4000 + i * 3)));
        }
        return Json{{"logs", lines}};
    }
    return std::nullopt;
}

Json SimModel::services()
{
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const Service& s : services_)
        list.push_back({{"name", s.name}, {"description", s.description}, {"active", s.active}, {"enabled", s.enabled},
                        {"status", s.active ? "active (running)" : "inactive (dead)"}});
    return Json{{"services", list}};
}

bool SimModel::serviceAction(const std::string& name, const std::string& action)
{
    std::lock_guard lock(mutex_);
    for (Service& s : services_) {
        if (s.name != name)
            continue;
        // Any action other than "stop" marks the service active, so start and restart behave the
        // same; enabled never changes.
        s.active = action != "stop";
        return true;
    }
    return false;
}

}  // namespace kelmosim
