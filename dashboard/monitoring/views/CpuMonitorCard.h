#pragma once

#include "KeyedRows.h"

#include <QWidget>

#include <cstddef>
#include <vector>

class AdminDashboardState;
class CpuEventsSection;
class ElidedLabel;
class HistorySection;
class QLabel;
class QVBoxLayout;
class ThinBar;
class WeeklySummarySection;

// One row of the top processes: name (3/5 of the width), CPU share (1/5)
// and, after a fixed gap, memory (1/5).
class ProcessRow final : public QWidget {
    Q_OBJECT
public:
    explicit ProcessRow(QWidget* parent = nullptr);
    void setEntry(const QString& name, const QString& cpu, const QString& memory);
    QString name() const;
    QString shownName() const;
    QString cpu() const;
    QString memory() const;

private:
    ElidedLabel* name_;
    QLabel* cpu_;
    QLabel* memory_;
};

// The CPU monitor card at the top of the expanded System Monitor: usage and
// temperature, the top processes, and the sections that load their own data.
class CpuMonitorCard final : public QWidget {
    Q_OBJECT
public:
    explicit CpuMonitorCard(AdminDashboardState& state, QWidget* parent = nullptr);
    void render();

    std::vector<ProcessRow*> processRows() const { return rows_.rows(); }
    WeeklySummarySection* weeklySummary() const { return summary_; }
    CpuEventsSection* events() const { return events_; }
    HistorySection* history() const { return history_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        QLabel* value;
        ThinBar* bar;
    };
    QWidget* buildHeader();
    QWidget* buildPanel(Panel& panel, char16_t icon, const QString& label, const QColor& colour);
    QWidget* buildTopProcesses();
    void renderProcesses();

    const AdminDashboardState& state_;
    WeeklySummarySection* summary_;
    CpuEventsSection* events_;
    HistorySection* history_;
    Panel usage_{};
    Panel temperature_{};
    QLabel* noProcesses_ = nullptr;
    QVBoxLayout* rowsLayout_;
    KeyedRows<std::size_t, ProcessRow> rows_;  // keyed by position
};
