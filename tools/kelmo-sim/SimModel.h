#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelmosim {

using Json = nlohmann::ordered_json;

// The simulated Kelmo PC: hardware that moves, containers and services whose
// state follows the actions sent to them. Safe to use from several threads.
class SimModel final {
public:
    explicit SimModel(unsigned seed = std::random_device{}());

    Json currentMetrics();
    // Samples between two local ISO 8601 date-times; nullopt if they do not parse.
    std::optional<Json> history(const std::string& from, const std::string& to);
    Json cpuEvents(int limit);
    Json weeklySummary();

    Json containers();
    // false if no container has this id.
    bool containerAction(const std::string& id, const std::string& action);
    std::optional<Json> containerLogs(const std::string& id);

    Json services();
    bool serviceAction(const std::string& name, const std::string& action);

private:
    struct Container {
        std::string id, name, image;
        bool running;
        std::chrono::system_clock::time_point since;
        int exitCode;
    };
    struct Service {
        std::string name, description;
        bool active, enabled;
    };
    struct Walk {
        double value, low, high, step;
    };

    double advance(Walk& walk);
    static std::string containerStatus(const Container& c);

    std::mutex mutex_;
    std::mt19937 random_;
    Walk cpu_{23.0, 3.0, 97.0, 6.0};
    Walk cpuTemp_{52.0, 38.0, 88.0, 1.5};
    Walk ram_{46.0, 30.0, 85.0, 0.8};
    Walk gpuTemp_{44.0, 35.0, 78.0, 1.0};
    Walk gpuUsage_{8.0, 0.0, 95.0, 4.0};
    std::vector<Walk> diskTemps_;
    std::vector<double> diskUsedGiB_;
    std::vector<Container> containers_;
    std::vector<Service> services_;
};

// Parses "YYYY-MM-DDTHH:MM:SS[.fraction]" as seconds on a uniform scale
// (zone ignored; only differences are used).
std::optional<double> parseIsoSeconds(const std::string& text);

}  // namespace kelmosim
