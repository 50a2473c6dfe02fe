#pragma once

#include "AdminDashboardState.h"

#include <optional>

// The tests' one way to put the dashboard's state into a given shape without
// going through the server: the fields named in a patch are set together and
// the state redraws once, as after any change of state.
struct StatePatch {
    std::optional<bool> connected = std::nullopt;
    std::optional<std::optional<Json>> metrics = std::nullopt;
    std::optional<bool> loadingMetrics = std::nullopt;
    std::optional<bool> showCharts = std::nullopt;
    std::optional<bool> mock = std::nullopt;
    std::optional<std::optional<JsonList>> services = std::nullopt;
    std::optional<std::optional<JsonList>> containers = std::nullopt;
    std::optional<std::optional<JsonList>> history = std::nullopt;
    std::optional<QString> timeRange = std::nullopt;
    std::optional<bool> loadingServices = std::nullopt;
    std::optional<std::optional<QString>> serviceAction = std::nullopt;
    std::optional<bool> loadingContainers = std::nullopt;
    std::optional<std::optional<QString>> containerAction = std::nullopt;
};

struct StateTestSeam {
    static void apply(AdminDashboardState& state, const StatePatch& patch);
};
