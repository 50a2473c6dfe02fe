/*
 * Draws CPU, RAM or GPU history with Qt Charts. Each quantity has a smoothed spline series and a
 * plain line series, and at any time only one of the pair holds points. setSamples turns the
 * samples into per-series points with historyPoints and forces a feed. feed puts the points on the
 * spline when they fit the plot width; otherwise it puts a column-thinned copy on the line series.
 * placeAxes then sets the ranges and, for the CPU kind, rebuilds the category-axis labels.
 * resizeEvent feeds again so the thinning follows the width, and feed skips the work when the
 * column count is unchanged.
 */
#include "HistoryChart.h"

#include "ChartTicks.h"
#include "Theme.h"
#include "TintedBox.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QSplineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// One light grey shared by grid lines, axis lines and the plot-area border.
const QColor kGrid(0xE0, 0xE0, 0xE0);
// Appended to duplicate category labels to make them distinct, and stripped again by
// visibleLabels.
const QChar kZeroWidthSpace(0x200B);

QFont smallFont()
{
    QFont font;
    font.setPointSizeF(8);
    return font;
}

// Category axes need distinct labels; equal texts (18 and 18 on a narrow
// range) are told apart by invisible zero-width spaces.
void setCategories(QCategoryAxis* axis, const QList<double>& positions, const QStringList& labels, double start)
{
    // Old categories are removed first because every call rebuilds the axis. Example: the labels
    // 18, 18, 19 are appended as "18", then "18" plus one zero-width space, then "19".
    for (const QString& old : axis->categoriesLabels())
        axis->remove(old);
    axis->setStartValue(start);
    QStringList used;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QString label = labels[i];
        while (used.contains(label))
            label += kZeroWidthSpace;
        used << label;
        axis->append(label, positions[i]);
    }
}

// Returns the labels as drawn, with the disambiguating spaces removed. A null axis, as on the
// simple kind, gives an empty list.
QStringList visibleLabels(QCategoryAxis* axis)
{
    QStringList labels;
    if (!axis)
        return labels;
    for (QString label : axis->categoriesLabels())
        labels << label.remove(kZeroWidthSpace);
    return labels;
}

QList<double> positions(QCategoryAxis* axis)
{
    QList<double> values;
    if (!axis)
        return values;
    // Each category's end value is the position it was appended at, so this recovers the tick
    // positions passed to setCategories.
    for (const QString& label : axis->categoriesLabels())
        values << axis->endValue(label);
    return values;
}

QCategoryAxis* categoryAxis(const QString& title, const QColor& colour)
{
    auto* axis = new QCategoryAxis;
    // Labels sit on the value rather than between categories, so each category acts as a tick at
    // its position. An empty title leaves the axis untitled.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(smallFont());
    axis->setGridLinePen(QPen(kGrid, 1));
    axis->setLinePen(QPen(kGrid, 1));
    if (!title.isEmpty()) {
        axis->setTitleText(title);
        axis->setTitleBrush(colour);
        axis->setTitleFont(smallFont());
    }
    return axis;
}

}  // namespace

// The chart library's entry point: makes a chart for the dashboard.
extern "C" Q_DECL_EXPORT HistoryChartView* talvoro_make_history_chart(int kind, const QString& title)
{
    // The int is cast straight to Kind. The widget is returned without a parent, so the caller
    // must own it.
    return new HistoryChart(static_cast<HistoryChartView::Kind>(kind), title);
}

HistoryChart::HistoryChart(Kind kind, const QString& title, QWidget* parent)
    : HistoryChartView(parent), kind_(kind), chart_(new QChart), view_(new QChartView(chart_))
{
    chart_->legend()->hide();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(true);
    chart_->setPlotAreaBackgroundBrush(Qt::NoBrush);
    chart_->setPlotAreaBackgroundPen(QPen(kGrid, 1));  // the border around the plot area
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::NoBrush);

    auto* layout = new QVBoxLayout(this);
    // Each quantity puts its spline, its line series and its HistorySeries at the same index in
    // series_, dense_ and kinds_. feed and setSamples rely on these three lists staying aligned.
    const auto addSeries = [&](HistorySeries which, const QColor& colour) {
        auto* series = new QSplineSeries;
        series->setPen(QPen(colour, 2));
        series->setPointsVisible(false);
        chart_->addSeries(series);
        series_.append(series);
        auto* dense = new QLineSeries;
        dense->setPen(QPen(colour, 2));
        chart_->addSeries(dense);
        dense_.append(dense);
        kinds_.push_back(which);
    };

    if (kind == Kind::Simple) {
        setFixedHeight(250);
        layout->setContentsMargins(12, 10, 12, 8);
        auto* heading = new QLabel(title);
        heading->setTextFormat(Qt::PlainText);
        Theme::setRole(heading, Theme::Role::Subheading);
        layout->addWidget(heading);
        setAccessibleName(title);
        // A title containing "RAM" selects the RAM series in green; any other title gets the GPU
        // series in orange.
        const bool ram = title.contains(QLatin1String("RAM"));
        addSeries(ram ? HistorySeries::Ram : HistorySeries::Gpu, ram ? Theme::green : Theme::orange);
        xValues_ = new QValueAxis;
        xValues_->setLabelsVisible(false);
        xValues_->setLineVisible(false);
        yValues_ = new QValueAxis;
        yValues_->setLabelsFont(smallFont());
        yValues_->setLineVisible(false);
        chart_->addAxis(xValues_, Qt::AlignBottom);
        chart_->addAxis(yValues_, Qt::AlignLeft);
        for (QXYSeries* series : {static_cast<QXYSeries*>(series_.front()), static_cast<QXYSeries*>(dense_.front())}) {
            series->attachAxis(xValues_);
            series->attachAxis(yValues_);
        }
    } else {
        setFixedHeight(300);
        layout->setContentsMargins(0, 0, 0, 0);
        setAccessibleName(QStringLiteral("CPU history: CPU % and Temp °C"));
        addSeries(HistorySeries::CpuUsage, Theme::blue);
        addSeries(HistorySeries::CpuTemp, Theme::red);
        // Every series is attached to all three axes. Left and right get identical ticks in
        // placeAxes, so CPU percent and temperature share one scale.
        bottom_ = categoryAxis(QString(), QColor());
        left_ = categoryAxis(QStringLiteral("CPU %"), Theme::blue);
        right_ = categoryAxis(QStringLiteral("Temp °C"), Theme::red);
        chart_->addAxis(bottom_, Qt::AlignBottom);
        chart_->addAxis(left_, Qt::AlignLeft);
        chart_->addAxis(right_, Qt::AlignRight);
        for (QXYSeries* series : std::initializer_list<QXYSeries*>{series_[0], series_[1], dense_[0], dense_[1]}) {
            series->attachAxis(bottom_);
            series->attachAxis(left_);
            series->attachAxis(right_);
        }
    }
    layout->addWidget(view_, 1);
    // One slot per series, filled by setSamples and read by feed.
    points_.resize(series_.size());
}

HistoryChart::~HistoryChart() = default;

void HistoryChart::setSamples(const std::vector<Json>& samples)
{
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        points_[i] = historyPoints(samples, kinds_[i]);
    // Resetting fedColumns_ stops feed from skipping new samples at an unchanged width.
    ++timesFed_;
    fedColumns_ = -1;
    feed();
}

void HistoryChart::feed()
{
    // Uses the plot-area width, falls back to the widget width before the chart has been laid out,
    // and never goes below 1. If this matches the last feed, the series already fit, so nothing is
    // redone.
    const int columns = std::max(1, int(chart_->plotArea().width()) > 0 ? int(chart_->plotArea().width()) : width());
    if (columns == fedColumns_)
        return;
    fedColumns_ = columns;
    double low = 0, high = 0, last = 0;
    bool any = false;
    // low and high span every point of every series, and last is the largest final x among the
    // non-empty series. With no points at all, all three stay 0.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        for (const QPointF& p : points_[i]) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
        if (!points_[i].isEmpty())
            last = std::max(last, points_[i].back().x());
        // Two-pixel columns: each keeps its lowest and highest point.
        const int buckets = std::max(1, columns / 2);
        // Example: a 600-pixel plot gives 300 buckets. 1440 points exceed that, so the spline is
        // emptied and the line series receives the thinned points; 200 points would instead stay
        // on the spline and the line series would be cleared.
        const bool thin = points_[i].size() > buckets;
        series_[int(i)]->replace(thin ? QList<QPointF>() : points_[i]);
        dense_[int(i)]->replace(thin ? thinnedToColumns(points_[i], buckets) : QList<QPointF>());
    }
    placeAxes(last, low, high);
}

void HistoryChart::placeAxes(double lastIndex, double low, double high)
{
    // x runs from 0 to the last sample index. The simple kind only sets its ranges.
    const AxisRange x = dataRange(0, lastIndex);
    const AxisRange y = dataRange(low, high);
    if (kind_ == Kind::Simple) {
        xValues_->setRange(x.min, x.max);
        yValues_->setRange(y.min, y.max);
        return;
    }
    QStringList bottomLabels;
    const QList<double> bottomTicks = sampleTicks(lastIndex);
    for (const double tick : bottomTicks)
        bottomLabels << truncatedLabel(tick);  // multiples of 10 only
    setCategories(bottom_, bottomTicks, bottomLabels, x.min);
    bottom_->setRange(x.min, x.max);

    // Left and right receive the same evenTicks ticks and labels, so both scales read identically.
    const QList<double> ticks = evenTicks(y);
    QStringList labels;
    for (const double tick : ticks)
        labels << truncatedLabel(tick);
    for (QCategoryAxis* axis : {left_, right_}) {
        setCategories(axis, ticks, labels, y.min);
        axis->setRange(y.min, y.max);
    }
}

QList<QPointF> HistoryChart::seriesPoints(int series) const
{
    // Returns whichever of the pair holds points: the spline when the data is not thinned,
    // otherwise the line series.
    const QList<QPointF> smooth = series_.value(series)->points();
    return smooth.isEmpty() ? dense_.value(series)->points() : smooth;
}

// These axes are null on the simple kind, so the helpers return empty lists there.
QStringList HistoryChart::leftLabels() const { return visibleLabels(left_); }
QStringList HistoryChart::rightLabels() const { return visibleLabels(right_); }
QList<double> HistoryChart::leftTicks() const { return positions(left_); }
QStringList HistoryChart::bottomLabels() const { return visibleLabels(bottom_); }
QList<double> HistoryChart::bottomTicks() const { return positions(bottom_); }

void HistoryChart::paintEvent(QPaintEvent*)
{
    // Only the simple kind draws its framed box behind the chart; the CPU kind paints nothing of
    // its own.
    if (kind_ != Kind::Simple)
        return;
    QPainter painter(this);
    drawTintedBox(painter, rect(), Theme::surface, kGrid, 12);
}

void HistoryChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    feed();  // thinned again for the new width
}
