#pragma once

#include "DialogHost.h"
#include "HistoryQuery.h"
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
struct StateTestSeam;

using JsonList = std::vector<Json>;

// The dashboard's one state object: every field the page is drawn from and
// every operation that changes them. It holds no widgets. Views read the
// fields through the const accessors, listen to the signal of the part they
// show, and call the operations on user input; only operations change fields.
//
// The operations are grouped by subsystem; each group is defined in the
// folder of its subsystem (shell/, monitoring/, control/, update/).
class AdminDashboardState final : public QObject {
    Q_OBJECT
public:
    // dialogs: where confirmations and log dialogs open; without one, every
    // question counts as dismissed and no dialog opens.
    AdminDashboardState(Settings settings, Timings timings, NotificationSink& notifications,
                        DialogHost* dialogs = nullptr, QObject* parent = nullptr);
    ~AdminDashboardState() override;

    const Settings& settings() const { return settings_; }
    const Timings& timings() const { return timings_; }

    // ---- Reading the fields ----
    bool isConnected() const { return _isConnected; }
    bool isConnecting() const { return _isConnecting; }
    const QString& apiBaseUrl() const { return _apiBaseUrl; }
    const QTimer* healthCheckTimer() const { return _healthCheckTimer; }
    const QTimer* metricsTimer() const { return _metricsTimer; }
    const QTimer* updateCheckTimer() const { return _updateCheckTimer; }
    const QString& appVersion() const { return _appVersion; }
    const std::optional<QString>& latestVersion() const { return _latestVersion; }
    bool isCheckingUpdates() const { return _isCheckingUpdates; }
    const std::optional<Json>& metrics() const { return _metrics; }
    bool isLoadingMetrics() const { return _isLoadingMetrics; }
    bool showCharts() const { return _showCharts; }
    bool isMockData() const { return _isMockData; }
    const std::optional<JsonList>& services() const { return _services; }
    bool isLoadingServices() const { return _isLoadingServices; }
    const std::optional<QString>& serviceActionInProgress() const { return _serviceActionInProgress; }
    const std::optional<JsonList>& containers() const { return _containers; }
    bool isLoadingContainers() const { return _isLoadingContainers; }
    const std::optional<QString>& containerActionInProgress() const { return _containerActionInProgress; }
    const std::optional<JsonList>& metricsHistory() const { return _metricsHistory; }
    bool isLoadingHistory() const { return _isLoadingHistory; }
    const QString& selectedTimeRange() const { return _selectedTimeRange; }
    // Counts the changes of _metricsHistory, so that a chart is fed again
    // only when its samples changed.
    quint64 metricsHistoryRevision() const { return historyRevision_; }

    // The clock the history's span ends at; the system clock unless a test
    // sets another.
    void setClock(Clock clock) { clock_ = std::move(clock); }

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
    // A span selector's segment was chosen: another span loads; the chosen
    // one again does nothing.
    void _selectTimeRange(const QString& rangeKey);
    // The CPU card's sections load their own data; the outcome goes to done
    // (on the event loop, unless context is gone first). Events: the list,
    // empty on any failure. Summary: the object, or nothing on any failure.
    void _fetchCpuEvents(QObject* context, std::function<void(JsonList)> done);
    void _fetchWeeklySummary(QObject* context, std::function<void(std::optional<Json>)> done);
    static QString _formatDateTime(const QString& text);

    // ---- Remote control: services (control/Services.cpp) ----
    void _fetchServices();
    void _controlService(const QString& name, const QString& action);
    void _showServiceLogs(const QString& name);
    static QString _getServiceDescription(const QString& name);

    // ---- Remote control: Docker containers (control/DockerContainers.cpp) ----
    void _fetchContainers();
    void _controlContainer(const QString& id, const QString& action);
    void _showContainerLogs(const QString& id, const QString& name);
    static QString _getContainerDescription(const QString& name, const QString& image);

    // ---- Remote control: power and Wake-on-LAN (control/Power.cpp) ----
    void _rebootKelmoPC();
    void _shutdownKelmoPC();
    void _wakeOnLan();

    // ---- Self-update (update/) ----
    void _loadAppVersion();
    void _checkForUpdates();
    static bool _isNewerVersion(const QString& latest, const QString& current);
    void _showUpdateDialog(const QString& latestVersion, const std::optional<QString>& downloadAddress);
    void _downloadUpdate(const QString& downloadAddress);

signals:
    // Each part of the state notifies on its own signal, so a view redraws
    // only when what it shows changed:
    void connectionChanged();  // _isConnected, _isConnecting, _apiBaseUrl
    void metricsChanged();     // _metrics, _isLoadingMetrics, _isMockData, _showCharts
    void historyChanged();     // _metricsHistory, _isLoadingHistory, _selectedTimeRange
    void servicesChanged();    // _services, _isLoadingServices, _serviceActionInProgress
    void containersChanged();  // _containers, _isLoadingContainers, _containerActionInProgress
    void updatesChanged();     // _appVersion, _latestVersion, _isCheckingUpdates
    // The page-wide redraw: once for every change of state, after the
    // signals of the parts it touched.
    void changed();
    // An update check began (start-up delay, hourly timer or the button).
    void updateCheckStarted();

private:
    friend struct StateTestSeam;

    // The parts of the state, for redraw().
    enum Part : unsigned {
        Connection = 1u << 0,
        Metrics = 1u << 1,
        History = 1u << 2,
        Services = 1u << 3,
        Containers = 1u << 4,
        Updates = 1u << 5,
    };
    // One change of state, touching the given parts, is complete: each part
    // notifies, then the page redraws once.
    void redraw(unsigned parts);

    QString apiUrl(const QString& path) const { return _apiBaseUrl + path; }
    static void cancelTimer(QPointer<QTimer>& timer);
    QTimer* startPeriodicTimer(std::chrono::milliseconds period, void (AdminDashboardState::*tick)());

    void probeCandidate(const QStringList& candidates, int index);
    void finishConnect(const std::optional<QString>& selected);
    void markLinkLost(bool notify);
    void pollTick();
    struct PowerAction;
    void runPowerAction(const PowerAction& action);
    void endContainerAction();
    void endServiceAction();
    void offerRelease(const struct Release& release);
    void downloadRelease(const struct Release& release);
    void checkDownloadedArchive(const struct Release& release, const QString& archive, const QString& sha256);
    void unpackAndHandOver(const QString& archive);
    void handOver(const QString& unpackDir);
    void failUpdate(const QString& text);
    // Shows, once, the failure of the updater's last run, from its log.
    void reportLastUpdateFailure();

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

    quint64 historyRevision_ = 0;
    quint64 historyLoad_ = 0;  // the most recently started history load
    bool downloading_ = false;  // an update is being downloaded or unpacked
    Clock clock_ = [] { return std::chrono::system_clock::now(); };

    Settings settings_;
    Timings timings_;
    NotificationSink& notifications_;
    DialogHost* dialogs_;
    bool disposed_ = false;
};
