#pragma once

#include "KeyedRows.h"

#include <QWidget>

class ActionButton;
class AdminDashboardState;
class ListPanel;
class ListRow;

// The Docker containers panel: one row per container, kept by its id, with
// Start or Stop and Logs. It redraws when the containers part of the state
// changes.
class DockerPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DockerPanel(AdminDashboardState& state, QWidget* parent = nullptr);

    std::vector<ListRow*> rows() const { return rows_.rows(); }
    const ListPanel* panel() const { return panel_; }

private:
    void render();
    ListRow* makeRow();
    void renderRow(ListRow* row, const struct ContainerView& container);

    AdminDashboardState& state_;
    ListPanel* panel_;
    KeyedRows<QString, ListRow> rows_;
};
