#pragma once

#include "KeyedRows.h"

#include <QWidget>

class ActionButton;
class AdminDashboardState;
class ListPanel;
class ListRow;

// The services panel: one row per service, kept by its name, with Start or
// Stop, Restart and Logs. It redraws when the services part of the state
// changes.
class ServicesPanel final : public QWidget {
    Q_OBJECT
public:
    explicit ServicesPanel(AdminDashboardState& state, QWidget* parent = nullptr);

    std::vector<ListRow*> rows() const { return rows_.rows(); }
    const ListPanel* panel() const { return panel_; }

private:
    void render();
    ListRow* makeRow();
    void renderRow(ListRow* row, const struct ServiceView& service);

    AdminDashboardState& state_;
    ListPanel* panel_;
    KeyedRows<QString, ListRow> rows_;
};
