#pragma once

#include "JsonBody.h"

#include <QStringList>
#include <QWidget>

#include <vector>

// A history chart as the sections see it. The charts are drawn with Qt
// Charts, which lives in a library of its own (talvoro_charts, beside the
// program) and is loaded the first time a chart is made: the program starts
// without loading Qt Charts and its OpenGL libraries.
class HistoryChartView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Simple, Cpu };
    using QWidget::QWidget;

    // Feeds the chart with the samples (the chart keeps them until fed again).
    virtual void setSamples(const std::vector<Json>& samples) = 0;

    // What the chart shows, read from its chart objects.
    virtual QStringList leftLabels() const = 0;
    virtual QStringList rightLabels() const = 0;
    virtual QList<double> leftTicks() const = 0;
    virtual QStringList bottomLabels() const = 0;
    virtual QList<double> bottomTicks() const = 0;
    virtual QList<QPointF> seriesPoints(int series) const = 0;
    // How often the chart was fed with samples.
    int timesFed() const { return timesFed_; }

protected:
    int timesFed_ = 0;
};

// Makes a chart: Simple (the title picks the series) or the CPU chart. When
// the chart library cannot be loaded, a plain box that says so stands in.
HistoryChartView* makeHistoryChart(HistoryChartView::Kind kind, const QString& title = QString());

// The entry point the chart library exports.
using MakeHistoryChart = HistoryChartView* (*)(int kind, const QString& title);
