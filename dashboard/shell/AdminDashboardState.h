#pragma once

#include "HttpClient.h"
#include "JsonBody.h"
#include "Settings.h"
#include "Timings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class NotificationSink;

using JsonList = std::vector<Json>;

// The dashboard's one state object: every field the page is drawn from and
// every operation that changes them. It holds no widgets: views read the
// fields and redraw on changed(), and call the operations on user input.
//
// The operations are grouped by subsystem; each group is defined in the
// folder of its subsystem (shell/, monitoring/, control/, update/).
class AdminDashboardState final : public QObject {
    Q_OBJECT
public:
    AdminDashboardState(Settings settings, Timings timings, NotificationSink& notifications,
                        QObject* parent = nullptr);
    ~AdminDashboardState() override;

    const Settings& settings() const { return settings_; }
    const Timings& timings() const { return timings_; }

    // ---- Fields, in declaration order, with their initial values ----
    bool _isConnected = false;
    bool _isConnecting = false;
    QString _apiBaseUrl;                     // the first candidate until another one answers
    QPointer<QTimer> _healthCheckTimer;      // null: none
    QPointer<QTimer> _metricsTimer;
    QPointer<QTimer> _updateCheckTimer;
    QString _appVersion = QStringLiteral("1.0.0");
    std::optional<QString> _latestVersion;
    bool _isCheckingUpdates = false;
    std::optional<Json> _metrics;            // the normalised metrics map
    bool _isLoadingMetrics = false;
    bool _showCharts = false;                // the System Monitor card is expanded
    bool _isMockData = false;
    std::optional<JsonList> _services;
    bool _isLoadingServices = false;
    std::optional<QString> _serviceActionInProgress;
    std::optional<JsonList> _containers;
    bool _isLoadingContainers = false;
    std::optional<QString> _containerActionInProgress;
    std::optional<JsonList> _metricsHistory;
    bool _isLoadingHistory = false;
    QString _selectedTimeRange = QStringLiteral("1h");

    // ---- Shell: start-up, disposal and notifications (shell/AdminDashboardState.cpp) ----
    // The start-up schedule, run when the dashboard is first shown.
    void start();
    // The program closes the dashboard: timers stop, and whatever is still
    // waiting (replies, delays) finds it disposed and ends silently.
    void dispose();
    bool isDisposed() const { return disposed_; }
    void _showErrorSnackBar(const QString& message);
    void _showSuccessSnackBar(const QString& message);

    // ---- Connection lifecycle (shell/Connection.cpp) ----
    void _connectToKelmoPC();
    void _startHealthCheck();
    void _checkHealth();
    void _attemptReconnect();
    void _disconnect();

    // ---- Live metrics (shell/MetricsPolling.cpp, shell/MetricsTransform.cpp) ----
    void _startMetricsPolling();
    void _fetchMetrics();
    // The normalised metrics map of a current-metrics reply; nullopt when the
    // reply has the wrong shape.
    static std::optional<Json> _transformKelmoMetrics(const Json& reply);
    static Json _createMockMetrics();

    // ---- Monitoring (monitoring/) ----
    // A tap on the System Monitor's header: expand or collapse it.
    void _toggleSystemMonitor();
    void _fetchMetricsHistory();

    // ---- Remote control (control/) ----
    void _fetchServices();
    void _fetchContainers();

    // ---- Self-update (update/) ----
    void _loadAppVersion();
    void _checkForUpdates();

signals:
    // Fields changed: the page is drawn again.
    void changed();
    // An update check began (start-up delay, hourly timer or the button).
    void updateCheckStarted();

private:
    void redraw() { emit changed(); }
    QString apiUrl(const QString& path) const { return _apiBaseUrl + path; }
    static void cancelTimer(QPointer<QTimer>& timer);
    QTimer* startPeriodicTimer(std::chrono::milliseconds period, void (AdminDashboardState::*tick)());

    void probeCandidate(const QStringList& candidates, int index);
    void finishConnect(const std::optional<QString>& selected);
    void markLinkLost(bool notify);
    void pollTick();

    Settings settings_;
    Timings timings_;
    NotificationSink& notifications_;
    HttpClient* http_;
    bool disposed_ = false;
};
