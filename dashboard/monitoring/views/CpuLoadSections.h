#pragma once

#include "JsonBody.h"
#include "KeyedRows.h"

#include <QWidget>

#include <optional>
#include <vector>

class AdminDashboardState;
class QLabel;
class QVBoxLayout;

// The CPU card's sections that load their own data. Each starts a request
// every time the page is drawn while the card is on screen (the System
// Monitor expanded, with metrics), applies only the outcome of its most
// recently started request (redrawing itself alone, so an outcome starts
// nothing further), keeps the last applied outcome on screen while a newer
// request runs, and forgets it when the card leaves the screen.
class CpuLoadSection : public QWidget {
    Q_OBJECT
public:
    explicit CpuLoadSection(AdminDashboardState& state, QWidget* parent = nullptr);

protected:
    AdminDashboardState& state_;
    // A request whose outcome is wanted only while it is the latest.
    quint64 startRequest() { return ++latest_; }
    bool isLatest(quint64 request) const { return request == latest_; }
    virtual void load() = 0;
    virtual void forget() = 0;

private:
    void pageDrawn();
    quint64 latest_ = 0;
    bool onScreen_ = false;
};

// "Weekly Summary": four statistics and the high-load note.
class WeeklySummarySection final : public CpuLoadSection {
    Q_OBJECT
public:
    explicit WeeklySummarySection(AdminDashboardState& state, QWidget* parent = nullptr);

    QString waitingText() const;  // empty while statistics show
    QStringList values() const;   // Avg CPU, Peak CPU, Avg Temp, Peak Temp
    QString note() const;         // empty when there is none

private:
    void load() override;
    void forget() override;
    void show(const std::optional<Json>& summary);

    QLabel* waiting_;
    QWidget* stats_;
    std::vector<QLabel*> values_;
    QWidget* noteBox_;
    QLabel* note_;
};

// "High-Load Events": up to five event boxes.
class CpuEventsSection final : public CpuLoadSection {
    Q_OBJECT
public:
    explicit CpuEventsSection(AdminDashboardState& state, QWidget* parent = nullptr);

    QString emptyText() const;  // empty while boxes show
    // Each box's texts: headline, temperature, time, process.
    std::vector<QStringList> boxes() const;

private:
    void load() override;
    void forget() override;
    void show(const std::vector<Json>& events);

    QLabel* empty_;
    QVBoxLayout* boxesLayout_;
    KeyedRows<std::size_t, QWidget> boxes_;
};
