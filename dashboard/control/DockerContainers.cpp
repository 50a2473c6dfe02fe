// The Docker containers: the list, start and stop, the log, and the
// descriptions of known containers.
#include "AdminDashboardState.h"
#include "ControlTexts.h"

// Marks the list as loading and redraws before the request goes out, so the panel can show that
// state; does nothing while not connected.
void AdminDashboardState::_fetchContainers()
{
    if (!_isConnected)
        return;
    _isLoadingContainers = true;
    redraw(Containers);
    Http::get(this, apiUrl("/docker/containers"), timings_.listTimeout, [this](const HttpResult& result) {
        if (disposed_)
            return;
        // Any failure leaves no list: the panel then reads "Docker not available".
        std::optional<JsonList> list;
        // Every failing step (no success, an unparsable body, no object list under "containers")
        // leaves nullopt, and that replaces any earlier list rather than keeping it.
        if (result.ok())
            if (const JsonOutcome parsed = parseJsonBody(result); parsed.value)
                list = objectListUnder(*parsed.value, "containers");
        _containers = std::move(list);
        _isLoadingContainers = false;
        redraw(Containers);
    });
}

void AdminDashboardState::_controlContainer(const QString& id, const QString& action)
{
    if (!isUsablePathSegment(id))
        return;
    // The key is the id, a hyphen and the action, e.g. "abc-stop"; the panel marks the row whose
    // id the key starts with. One slot serves all containers, so a second action overwrites the
    // first one's key.
    _containerActionInProgress = id + "-" + action;
    redraw(Containers);
    const QString url = apiUrl("/docker/" + pathSegment(id) + "/" + pathSegment(action));
    Http::post(this, url, timings_.actionTimeout, [this, action](const HttpResult& result) {
        if (disposed_)
            return;
        if (!result.ok()) {
            // A failed request clears the indicator at once, with the status or error in the
            // message.
            _showErrorSnackBar("Failed to " + action + " container: " + result.statusOrError());
            endContainerAction();
            return;
        }
        _showSuccessSnackBar("Container " + pastTense(action) + " successfully");
        // The row keeps its indicator until the refresh starts.
        QTimer::singleShot(timings_.refreshDelay, Qt::PreciseTimer, this, [this] {
            if (disposed_)
                return;
            // Refresh first, then clear: the loading state is set before the busy row goes back to
            // idle, and each step redraws.
            _fetchContainers();
            endContainerAction();
        });
    });
}

void AdminDashboardState::endContainerAction()
{
    _containerActionInProgress.reset();
    redraw(Containers);
}

// Shows no busy indicator; each of the three failures (request, body, log list) ends in its own
// error snack bar.
void AdminDashboardState::_showContainerLogs(const QString& id, const QString& name)
{
    if (!isUsablePathSegment(id))
        return;
    Http::get(this, apiUrl("/docker/" + pathSegment(id) + "/logs"), timings_.actionTimeout,
              [this, name](const HttpResult& result) {
                  if (disposed_)
                      return;
                  if (!result.ok()) {
                      _showErrorSnackBar("Failed to fetch logs: " + result.statusOrError());
                      return;
                  }
                  const JsonOutcome parsed = parseJsonBody(result);
                  if (!parsed.value) {
                      _showErrorSnackBar("Failed to fetch logs: " + parsed.error);
                      return;
                  }
                  const auto lines = logLines(*parsed.value);
                  if (!lines) {
                      _showErrorSnackBar(QStringLiteral("Failed to fetch logs: the reply holds no list of log lines"));
                      return;
                  }
                  // Without a dialogs host the fetched lines are dropped.
                  if (dialogs_)
                      dialogs_->showContainerLogs(name, *lines);
              });
}

// Exact name matches win over image rules; image rules test substrings in table order and the
// first hit wins, so an image "library/postgres:15" gives the PostgreSQL text and an unmatched
// image the generic one.
QString AdminDashboardState::_getContainerDescription(const QString& name, const QString& image)
{
    // Particular containers of the server's installation first, then by image.
    if (name == QLatin1String("netdata"))
        return QStringLiteral("Zaawansowany monitoring - wykresy CPU/RAM/Network w czasie rzeczywistym");
    if (name == QLatin1String("n8n"))
        return QStringLiteral("Automatyzacja workflow - łączenie aplikacji i usług");
    if (name == QLatin1String("cranky_zorvale"))
        return QStringLiteral("Testowy kontener (hello-world) - można usunąć");
    static const struct {
        const char* part;
        const char* description;
    } byImage[] = {
        {"netdata", "Monitoring systemu w czasie rzeczywistym"},
        {"n8n", "Platforma automatyzacji workflow"},
        {"postgres", "Baza danych PostgreSQL"},
        {"redis", "Cache i kolejka zadań"},
        {"nginx", "Serwer web i reverse proxy"},
        {"hello-world", "Testowy kontener Docker"},
    };
    for (const auto& rule : byImage)
        if (image.contains(QLatin1String(rule.part)))
            return QString::fromUtf8(rule.description);
    return QStringLiteral("Kontener Docker");
}
