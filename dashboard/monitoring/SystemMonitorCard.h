#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class AdminDashboardState;
class CpuMonitorCard;
class MetricTile;
class QLabel;
class QVBoxLayout;
class Spinner;

// The header line of a collapsible card: one tap target, operable from the
// keyboard (Space or Enter) and read by screen readers as a button.
class CollapsibleHeader final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CollapsibleHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

// The collapsible System Monitor: collapsed, a single header line; expanded,
// the CPU card, the RAM and GPU tiles, one tile per disk, the mock-data
// warning and the history section.
class SystemMonitorCard final : public QWidget {
    Q_OBJECT
public:
    explicit SystemMonitorCard(AdminDashboardState& state, QWidget* parent = nullptr);
    void render();

    CpuMonitorCard* cpuCard() const { return cpuCard_; }
    const std::vector<MetricTile*>& diskTiles() const { return diskTiles_; }

private:
    QWidget* buildBody();
    QWidget* buildMockBanner();
    void renderBody();
    void renderDisks();

    AdminDashboardState& state_;
    CollapsibleHeader* header_;
    Spinner* spinner_;
    QLabel* arrow_;
    QWidget* body_;
    QWidget* mockBanner_;
    CpuMonitorCard* cpuCard_;
    MetricTile* ramTile_;
    MetricTile* gpuTile_;
    QWidget* diskSection_;
    QVBoxLayout* diskLayout_;
    std::vector<MetricTile*> diskTiles_;
    std::optional<bool> shownExpanded_;
};
