/*
 * Loads the chart library the first time makeHistoryChart runs and calls its exported factory.
 * When loading or resolving fails, each chart made is an UnavailableChart showing the error text
 * and reporting no labels, ticks or points. The result of the single attempt is held in a
 * function-local static, so a failure is not retried.
 */
#include "HistoryChartView.h"

#include "ProgramLibrary.h"
#include "Theme.h"

#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

// What stands in for a chart when the chart library is missing.
class UnavailableChart final : public HistoryChartView {
public:
    explicit UnavailableChart(const QString& reason)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel("Charts are not available: " + reason);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        Theme::setRole(label, Theme::Role::Empty);
        layout->addWidget(label);
        setMinimumHeight(80);
    }
    // Samples are dropped and timesFed_ is never raised here, so timesFed() stays 0.
    void setSamples(const std::vector<Json>&) override {}
    QStringList leftLabels() const override { return {}; }
    QStringList rightLabels() const override { return {}; }
    QList<double> leftTicks() const override { return {}; }
    QStringList bottomLabels() const override { return {}; }
    QList<double> bottomTicks() const override { return {}; }
    QList<QPointF> seriesPoints(int) const override { return {}; }
};

struct Loaded {
    MakeHistoryChart make = nullptr;
    QString error;
};

Loaded load()
{
    QLibrary library(programLibraryPath(QStringLiteral("talvoro_charts")));
    if (!library.load())
        return {nullptr, library.errorString()};
    // A missing symbol gives a null pointer, and the library's error string becomes the reason
    // shown.
    const auto make = reinterpret_cast<MakeHistoryChart>(library.resolve("talvoro_make_history_chart"));
    if (!make)
        return {nullptr, library.errorString()};
    return {make, QString()};  // stays loaded for the program's life
}

}  // namespace

HistoryChartView* makeHistoryChart(HistoryChartView::Kind kind, const QString& title)
{
    // Initialised on the first call only, so the library is loaded at most once.
    static const Loaded loaded = load();
    if (!loaded.make)
        return new UnavailableChart(loaded.error);
    // The kind is passed as an int to match the exported function's signature.
    return loaded.make(static_cast<int>(kind), title);
}
