#pragma once

#include "HistorySeries.h"
#include "HistoryChartView.h"

#include <vector>

class QCategoryAxis;
class QLineSeries;
class QChart;
class QChartView;
class QSplineSeries;
class QValueAxis;

// A history chart, fed with the loaded samples and kept for as long as its
// section: fed again only when the samples change. Each quantity is drawn as
// a smoothed curve through its points. When there are more samples than pixel
// columns (a day or a week of one-minute samples), it is drawn instead as a
// line through each two-pixel column's lowest and highest point: no peak is
// lost, smoothing between points a pixel apart cannot be seen, and stroking
// thousands of curve segments would take hundreds of milliseconds a repaint.
//  - Simple: a framed box 250 high with the title in bold and one series,
//    the RAM usage when the title contains "RAM", else the GPU temperature;
//    value labels on the left only, grid both ways, a border all round.
//  - Cpu: 300 high, no frame or title; CPU usage (blue) and temperature (red)
//    on one scale, the same whole-number labels left ("CPU %") and right
//    ("Temp °C"), sample positions labelled at multiples of 10 at the bottom.
class HistoryChart final : public HistoryChartView {
public:
    explicit HistoryChart(Kind kind, const QString& title = QString(), QWidget* parent = nullptr);
    ~HistoryChart() override;

    void setSamples(const std::vector<Json>& samples) override;

    QStringList leftLabels() const override;
    QStringList rightLabels() const override;
    QList<double> leftTicks() const override;
    QStringList bottomLabels() const override;
    QList<double> bottomTicks() const override;
    QList<QPointF> seriesPoints(int series) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void feed();
    void placeAxes(double lastIndex, double low, double high);

    Kind kind_;
    QChart* chart_;
    QChartView* view_;
    QList<QSplineSeries*> series_;
    QList<QLineSeries*> dense_;  // the same quantities, when thinned
    std::vector<HistorySeries> kinds_;
    std::vector<QList<QPointF>> points_;  // every sample, per series
    QValueAxis* xValues_ = nullptr;       // simple chart
    QValueAxis* yValues_ = nullptr;
    QCategoryAxis* bottom_ = nullptr;     // CPU chart
    QCategoryAxis* left_ = nullptr;
    QCategoryAxis* right_ = nullptr;
    int fedColumns_ = -1;
};
