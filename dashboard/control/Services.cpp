// The system services: the list, start, stop and restart, the log viewer,
// and the descriptions of known services.
#include "AdminDashboardState.h"
#include "ControlTexts.h"

// Sets the loading flag and redraws before the request; does nothing while not connected.
void AdminDashboardState::_fetchServices()
{
    if (!_isConnected)
        return;
    _isLoadingServices = true;
    redraw(Services);
    Http::get(this, apiUrl("/services/list"), timings_.listTimeout, [this](const HttpResult& result) {
        if (disposed_)
            return;
        // Any failure leaves no list: the panel then reads "Services not available".
        std::optional<JsonList> list;
        // Any failing step leaves nullopt, which replaces the earlier list.
        if (result.ok())
            if (const JsonOutcome parsed = parseJsonBody(result); parsed.value)
                list = objectListUnder(*parsed.value, "services");
        _services = std::move(list);
        _isLoadingServices = false;
        redraw(Services);
    });
}

void AdminDashboardState::_controlService(const QString& name, const QString& action)
{
    if (!isUsablePathSegment(name))
        return;
    // The key is the name, a hyphen and the action, e.g. "nginx-restart"; one slot serves all
    // services, so a new action replaces the previous key.
    _serviceActionInProgress = name + "-" + action;
    redraw(Services);
    const QString url = apiUrl("/services/" + pathSegment(name) + "/" + pathSegment(action));
    Http::post(this, url, timings_.actionTimeout, [this, name, action](const HttpResult& result) {
        if (disposed_)
            return;
        if (!result.ok()) {
            // The failure message names both action and service, e.g. "Failed to restart nginx: "
            // followed by the status or error.
            _showErrorSnackBar("Failed to " + action + " " + name + ": " + result.statusOrError());
            endServiceAction();
            return;
        }
        _showSuccessSnackBar("Service " + name + " " + pastTense(action) + " successfully");
        // The indicator stays until the delayed refresh starts; the refresh is started before the
        // slot is cleared.
        QTimer::singleShot(timings_.refreshDelay, Qt::PreciseTimer, this, [this] {
            if (disposed_)
                return;
            _fetchServices();
            endServiceAction();
        });
    });
}

void AdminDashboardState::endServiceAction()
{
    _serviceActionInProgress.reset();
    redraw(Services);
}

// Sends no request: the dialogs host, if any, opens the log viewer; without one nothing happens.
void AdminDashboardState::_showServiceLogs(const QString& name)
{
    if (dialogs_)
        dialogs_->showServiceLogs(name);
}

QString AdminDashboardState::_getServiceDescription(const QString& name)
{
    static const struct {
        const char* name;
        const char* description;
    } known[] = {
        {"talvoro-kelmo-api", "Główny serwer API - dostarcza metryki, kontroluje serwisy i Docker"},
        {"postgresql", "Baza danych - przechowuje historię metryk i konfigurację"},
        {"nginx", "Serwer web - proxy dla API i obsługa HTTPS"},
        {"docker", "Silnik kontenerów - uruchamia netdata, n8n i inne kontenery"},
        {"netdata", "Zaawansowany monitoring systemowy w czasie rzeczywistym"},
        {"kelmo-api", "Główny serwer API - dostarcza metryki, kontroluje serwisy i Docker"},
    };
    // Exact, case-sensitive match only, so "nginx.service" falls through to the generic text; two
    // names share the API server's description.
    for (const auto& entry : known)
        if (name == QLatin1String(entry.name))
            return QString::fromUtf8(entry.description);
    return QStringLiteral("Serwis systemowy");
}
