/*
 * Builds the services list inside a ListPanel and redraws it from AdminDashboardState each time
 * servicesChanged fires. render turns every service record into a ServiceView and passes the names
 * to KeyedRows::sync, which gets new rows from makeRow. renderRow then fills each row and decides
 * which buttons it shows. The click handlers read the name from the row's "serviceName" property,
 * which renderRow sets, so a reused row always acts on the service it currently shows. Loading,
 * unavailable and empty states are left to ListPanel::showList.
 */
#include "ServicesPanel.h"

#include "ActionButton.h"
#include "AdminDashboardState.h"
#include "Icons.h"
#include "ListPanel.h"
#include "ListRow.h"
#include "Theme.h"

#include <QVBoxLayout>

// What a row shows of one service record. "active" and "enabled" count only
// when they are true; a record whose "name" is missing or not a text, or is
// no usable path segment, gets no buttons.
struct ServiceView {
    QString name;
    bool active = false;
    bool enabled = false;
    // Gates every button and the busy marker in renderRow.
    bool actionable = false;
};

namespace {

// A key that is absent, or holds a non-boolean such as 1 or "true", counts as false.
bool isTrue(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// A missing or non-text name becomes an empty text, so the record still gets a row with that empty
// key, but the row stays non-actionable.
ServiceView viewOf(const Json& record)
{
    ServiceView s;
    const auto name = textField(record, "name");
    s.name = name.value_or(QString());
    s.active = isTrue(record, "active");
    s.enabled = isTrue(record, "enabled");
    s.actionable = name && isUsablePathSegment(*name);
    return s;
}

// Indices of the buttons in the order makeRow adds them; renderRow's setButtonShown calls depend
// on that order.
enum Button { Start, Stop, Restart, Logs };

}  // namespace

ServicesPanel::ServicesPanel(AdminDashboardState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      panel_(new ListPanel(Icon::dns, QStringLiteral("Services Control"))),
      rows_(panel_->rowsLayout())
{
    setObjectName(QStringLiteral("servicesPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    // Connected before the first render, so later changes redraw the panel; the direct render call
    // then draws whatever the state already holds.
    connect(&state_, &AdminDashboardState::servicesChanged, this, &ServicesPanel::render);
    render();
}

ListRow* ServicesPanel::makeRow()
{
    auto* row = new ListRow(2);
    row->setObjectName(QStringLiteral("serviceRow"));
    // The buttons act on the service the row shows at the moment of the click.
    const auto name = [row] { return row->property("serviceName").toString(); };
    // Start, Stop, Restart and Logs are added in the order of the Button enum.
    connect(row->addButton(Icon::playArrow, QStringLiteral("Start"), Theme::green), &QPushButton::clicked, this,
            [this, name] { state_._controlService(name(), QStringLiteral("start")); });
    connect(row->addButton(Icon::stop, QStringLiteral("Stop"), Theme::red), &QPushButton::clicked, this,
            [this, name] { state_._controlService(name(), QStringLiteral("stop")); });
    connect(row->addButton(Icon::restartAlt, QStringLiteral("Restart"), Theme::orange), &QPushButton::clicked, this,
            [this, name] { state_._controlService(name(), QStringLiteral("restart")); });
    connect(row->addButton(Icon::description, QStringLiteral("Logs"), Theme::blue), &QPushButton::clicked, this,
            [this, name] { state_._showServiceLogs(name()); });
    return row;
}

void ServicesPanel::render()
{
    // An optional: nullopt means the services could not be had, which is different from an empty
    // list.
    const auto& services = state_.services();
    std::vector<ServiceView> views;
    std::vector<QString> keys;
    // With nullopt, views and keys stay empty, so sync gets no keys and showList is told there is
    // no data.
    if (services) {
        for (const Json& record : *services) {
            views.push_back(viewOf(record));
            keys.push_back(views.back().name);
        }
    }
    // Rows are synced by name first, so rows_.at(i) lines up with views[i] in the loop below.
    rows_.sync(keys, [this](const QString&) { return makeRow(); });
    for (std::size_t i = 0; i < views.size(); ++i)
        renderRow(rows_.at(i), views[i]);
    // showList picks one of three states: loading, "Services not available" when nothing was
    // loaded, or "No services found" when the list is empty.
    panel_->showList(state_.isLoadingServices(), services.has_value(), views.empty(),
                     QStringLiteral("Services not available"), QStringLiteral("No services found"));
}

void ServicesPanel::renderRow(ListRow* row, const ServiceView& s)
{
    row->setStatus(s.active);
    row->setTitle(s.name);
    row->setLine(0, AdminDashboardState::_getServiceDescription(s.name));
    // For example, active and enabled gives "Running (enabled)" in green, while inactive and not
    // enabled gives "Stopped" in muted text.
    row->setLine(1, QString(s.active ? "Running" : "Stopped") + (s.enabled ? " (enabled)" : ""),
                 s.active ? Theme::green : Theme::mutedText);

    const auto& inProgress = state_.serviceActionInProgress();
    // The row is busy only when it is actionable, an action is pending (not nullopt), and that
    // action's text begins with this service's name.
    row->setBusy(s.actionable && inProgress && inProgress->startsWith(s.name));

    // Read by the click handlers from makeRow at click time.
    row->setProperty("serviceName", s.name);
    // Start shows only while stopped, Stop only while running; Restart and Logs show whenever the
    // row is actionable.
    row->setButtonShown(Start, s.actionable && !s.active);
    row->setButtonShown(Stop, s.actionable && s.active);
    row->setButtonShown(Restart, s.actionable);
    row->setButtonShown(Logs, s.actionable);
}
