#pragma once

#include "KeyedRows.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class AdminDashboardState;
class CollapsibleHeader;
class CpuMonitorCard;
class HistorySection;
class MetricTile;
class QLabel;
class QVBoxLayout;
class Spinner;

// The collapsible System Monitor: collapsed, a single header line; expanded,
// the CPU card, the RAM and GPU tiles, one tile per disk, the mock-data
// warning and the history section. It redraws when the metrics part of the
// state changes; the body is built the first time it is shown.
class SystemMonitorCard final : public QWidget {
    Q_OBJECT
public:
    explicit SystemMonitorCard(AdminDashboardState& state, QWidget* parent = nullptr);

    // Null until the body has been shown once.
    CpuMonitorCard* cpuCard() const { return cpuCard_; }
    HistorySection* ramGpuHistory() const { return history_; }
    std::vector<MetricTile*> diskTiles() const;

private:
    void render();
    void buildBody();
    QWidget* buildMockBanner();
    void renderBody();
    void renderDisks();

    AdminDashboardState& state_;
    QVBoxLayout* cardLayout_;
    CollapsibleHeader* header_;
    Spinner* spinner_;
    QLabel* arrow_;
    QWidget* body_ = nullptr;
    QWidget* mockBanner_ = nullptr;
    CpuMonitorCard* cpuCard_ = nullptr;
    HistorySection* history_ = nullptr;
    MetricTile* ramTile_ = nullptr;
    MetricTile* gpuTile_ = nullptr;
    QWidget* diskSection_ = nullptr;
    QVBoxLayout* diskLayout_ = nullptr;
    std::optional<KeyedRows<std::size_t, MetricTile>> diskTiles_;  // keyed by position
    std::optional<bool> shownExpanded_;
};
