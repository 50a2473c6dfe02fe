#pragma once

#include <chrono>

// Every time limit, period and delay of the dashboard. The defaults are the
// program's values; tests may shorten them, the program never does.
struct Timings {
    using ms = std::chrono::milliseconds;

    // Connection
    ms connectProbeTimeout{3000};   // GET /health per candidate on connect
    ms healthProbeTimeout{5000};    // GET /health on each health tick
    ms healthCheckPeriod{10000};
    ms reconnectDelay{5000};

    // Live metrics and lists
    ms metricsPeriod{5000};
    ms metricsTimeout{5000};
    ms listTimeout{5000};           // containers, services
    ms sectionTimeout{5000};        // CPU events, weekly summary
    ms historyTimeout{10000};
    ms actionTimeout{10000};        // container / service / power actions, container logs
    ms refreshDelay{500};           // after a successful container or service action

    // Self-update
    ms startupUpdateDelay{3000};
    ms updateCheckPeriod{3600000};
    ms releaseFeedTimeout{10000};
    ms exitDelay{1000};
    ms downloadStallTimeout{60000}; // the archive download ends when no byte arrives for this long

    // Notifications
    ms errorNotification{5000};
    ms successNotification{4000};
};
