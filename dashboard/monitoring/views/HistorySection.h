#pragma once

#include <QWidget>

class AdminDashboardState;
class HistoryChartView;
class QLabel;
class QVBoxLayout;
class SegmentedControl;
class Spinner;

// A history section with its own span selector: the RAM and GPU history at
// the foot of the System Monitor (two simple charts), or the CPU history at
// the foot of the CPU card (the CPU chart). It shows a spinner while a load
// runs (also over earlier samples), the charts when there are samples, and
// "No historical chart data available" otherwise. It redraws when the history
// part of the state changes; its charts are made when first needed and fed
// only when the samples change.
class HistorySection final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { RamGpu, Cpu };
    HistorySection(AdminDashboardState& state, Kind kind, QWidget* parent = nullptr);

    SegmentedControl* selector() const { return selector_; }
    // The charts, once made: RAM and GPU, or the CPU chart (second null).
    HistoryChartView* firstChart() const { return first_; }
    HistoryChartView* secondChart() const { return second_; }
    bool showsSpinner() const;
    bool showsEmptyText() const;

private:
    void render();

    AdminDashboardState& state_;
    Kind kind_;
    SegmentedControl* selector_;
    Spinner* spinner_;
    QLabel* empty_;
    QWidget* charts_;
    QVBoxLayout* chartsLayout_;
    HistoryChartView* first_ = nullptr;
    HistoryChartView* second_ = nullptr;
    quint64 fedRevision_ = 0;
};
