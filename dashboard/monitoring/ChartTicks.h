#pragma once

#include <QList>
#include <QString>

// Where the history charts put their axis labels.

// The value range a chart shows for data from low to high: the data's own
// range, widened around the value when it has none (a single sample, a flat
// series), so the chart still draws a line in a sensible frame.
struct AxisRange {
    double min;
    double max;
};
AxisRange dataRange(double low, double high);

// Five evenly spaced positions from min to max, as a value axis places its
// labels by default.
QList<double> evenTicks(const AxisRange& range, int count = 5);

// A value axis label of the CPU chart: the value cut toward zero to a whole
// number (59.6 reads 59, -0.5 reads 0).
QString truncatedLabel(double value);

// The step of the sample axis: a multiple of 10 that gives 4 to 10 ticks over
// 0 .. lastIndex (10 for 35 samples, 2000 for a week of minutes).
int sampleTickStep(double lastIndex);

// The sample axis ticks: the multiples of step from 0 to lastIndex.
QList<double> sampleTicks(double lastIndex);
