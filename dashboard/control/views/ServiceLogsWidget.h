#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QListView;
class QScrollBar;
class QStringListModel;

// What one log viewer holds: the lines it shows and the scroll position of
// its list (owned by the list, so it goes with the viewer).
struct ServiceLogsWidgetState {
    QStringList _logs;
    QScrollBar* _scrollController = nullptr;
};

// The service log viewer: a black rounded box with one selectable line of
// light-green monospace text per entry, in a list that builds its entries
// as they scroll into view. Its lines are set once, when it is made.
class ServiceLogsWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ServiceLogsWidget(const QString& serviceName, QWidget* parent = nullptr);

    const QString serviceName;
    const ServiceLogsWidgetState& state() const { return state_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _connectToLogs();

    ServiceLogsWidgetState state_;
    QStringListModel* model_;
    QListView* list_;
};

// The container log: all lines as one block of selectable monospace text,
// opened at its top.
QWidget* makeContainerLogsView(const QStringList& lines);
