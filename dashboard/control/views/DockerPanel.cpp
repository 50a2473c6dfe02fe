#include "DockerPanel.h"

#include "ActionButton.h"
#include "AdminDashboardState.h"
#include "Icons.h"
#include "ListPanel.h"
#include "ListRow.h"
#include "Theme.h"

#include <QVBoxLayout>

// What a row shows of one container record. A record that lacks a key or
// holds a non-text value shows an empty field ("Unknown" for the name); one
// without a usable id gets no buttons, so nothing is ever sent for it.
struct ContainerView {
    QString id, name, image, state, status;
    bool running = false;
    bool actionable = false;
};

namespace {

ContainerView viewOf(const Json& record)
{
    ContainerView c;
    c.id = textField(record, "id").value_or(QString());
    c.name = textField(record, "name").value_or(QStringLiteral("Unknown"));
    c.image = textField(record, "image").value_or(QString());
    c.state = textField(record, "state").value_or(QString());
    c.status = textField(record, "status").value_or(QString());
    c.running = c.state.toLower() == QLatin1String("running");
    c.actionable = isUsablePathSegment(c.id);
    return c;
}

// The buttons of a row, found by their place.
enum Button { Start, Stop, Logs };

}  // namespace

DockerPanel::DockerPanel(AdminDashboardState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      panel_(new ListPanel(Icon::layers, QStringLiteral("Docker Containers"))),
      rows_(panel_->rowsLayout())
{
    setObjectName(QStringLiteral("dockerPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    connect(&state_, &AdminDashboardState::containersChanged, this, &DockerPanel::render);
    render();
}

ListRow* DockerPanel::makeRow()
{
    auto* row = new ListRow(3);
    row->setObjectName(QStringLiteral("containerRow"));
    // The buttons act on the container the row shows at the moment of the click.
    const auto id = [row] { return row->property("containerId").toString(); };
    connect(row->addButton(Icon::playArrow, QStringLiteral("Start"), Theme::green), &QPushButton::clicked, this,
            [this, id] { state_._controlContainer(id(), QStringLiteral("start")); });
    connect(row->addButton(Icon::stop, QStringLiteral("Stop"), Theme::red), &QPushButton::clicked, this,
            [this, id] { state_._controlContainer(id(), QStringLiteral("stop")); });
    connect(row->addButton(Icon::description, QStringLiteral("Logs"), Theme::blue), &QPushButton::clicked, this,
            [this, row, id] { state_._showContainerLogs(id(), row->title()); });
    return row;
}

void DockerPanel::render()
{
    const auto& containers = state_.containers();
    std::vector<ContainerView> views;
    std::vector<QString> keys;
    if (containers) {
        for (const Json& record : *containers) {
            views.push_back(viewOf(record));
            keys.push_back(views.back().id);
        }
    }
    rows_.sync(keys, [this](const QString&) { return makeRow(); });
    for (std::size_t i = 0; i < views.size(); ++i)
        renderRow(rows_.at(i), views[i]);
    panel_->showList(state_.isLoadingContainers(), containers.has_value(), views.empty(),
                     QStringLiteral("Docker not available"), QStringLiteral("No containers found"));
}

void DockerPanel::renderRow(ListRow* row, const ContainerView& c)
{
    row->setStatus(c.running);
    row->setTitle(c.name);
    row->setLine(0, AdminDashboardState::_getContainerDescription(c.name, c.image));
    row->setLine(1, "Image: " + c.image);
    row->setLine(2, c.status, c.running ? Theme::green : Theme::mutedText);

    // The one action slot: the row whose id the running action's key begins with.
    const auto& inProgress = state_.containerActionInProgress();
    row->setBusy(c.actionable && inProgress && inProgress->startsWith(c.id));

    row->setProperty("containerId", c.id);
    row->setButtonShown(Start, c.actionable && !c.running);
    row->setButtonShown(Stop, c.actionable && c.running);
    row->setButtonShown(Logs, c.actionable);
}
