/*
 * Pure helpers for the history charts' axes: a value range that is padded when the data is flat,
 * evenly spaced value ticks, whole-number labels, and a sample axis stepped 1-2-5.
 */
#include "ChartTicks.h"

#include <cmath>

AxisRange dataRange(double low, double high)
{
    if (high > low)
        return {low, high};
    // No width: one unit either side (or a tenth of the value, when larger).
    const double pad = std::max(1.0, std::abs(low) * 0.1);
    // For example, low = high = 50 gives pad = max(1, 5) = 5 and a range of 45..55; at 3 the pad
    // is 1, giving 2..4.
    return {low - pad, high + pad};
}

QList<double> evenTicks(const AxisRange& range, int count)
{
    QList<double> ticks;
    // count must be at least 2. Dividing by count - 1 puts the first tick on min and the last on
    // max.
    for (int i = 0; i < count; ++i)
        ticks.append(range.min + (range.max - range.min) * i / (count - 1));
    return ticks;
}

QString truncatedLabel(double value)
{
    const double whole = std::trunc(value);
    // trunc(-0.5) gives -0.0; mapping it to 0.0 keeps the label from reading "-0".
    return QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0);
}

int sampleTickStep(double lastIndex)
{
    // 10, 20, 50, 100, 200, 500, ...: the first that leaves at most 10 ticks.
    for (int step = 10;; step *= 10) {
        for (const int factor : {1, 2, 5}) {
            // For lastIndex 35, 35/10 = 3.5, so the step is 10. For 10079, 500 still gives 20.16
            // and 1000 gives 10.08, so 2000 (5.04) is chosen.
            if (lastIndex / (step * factor) < 10)
                return step * factor;
        }
    }
}

QList<double> sampleTicks(double lastIndex)
{
    QList<double> ticks;
    const int step = sampleTickStep(lastIndex);
    // The tiny slack keeps the final tick when lastIndex equals a multiple of step up to rounding
    // error.
    for (double x = 0; x <= lastIndex + 1e-9; x += step)
        ticks.append(x);
    return ticks;
}
