#include "HistoryChartView.h"

#include "Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

QString& libraryDirectory()
{
    static QString directory;
    return directory;
}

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
    const QString directory =
        libraryDirectory().isEmpty() ? QCoreApplication::applicationDirPath() : libraryDirectory();
    // Only the library in that folder: never one found on a search path.
    QLibrary library(QDir(directory).filePath(QStringLiteral("talvoro_charts")));
    if (!library.load())
        return {nullptr, library.errorString()};
    const auto make = reinterpret_cast<MakeHistoryChart>(library.resolve("talvoro_make_history_chart"));
    if (!make)
        return {nullptr, library.errorString()};
    return {make, QString()};  // stays loaded for the program's life
}

}  // namespace

void setChartLibraryDirectory(const QString& directory) { libraryDirectory() = directory; }

HistoryChartView* makeHistoryChart(HistoryChartView::Kind kind, const QString& title)
{
    static const Loaded loaded = load();
    if (!loaded.make)
        return new UnavailableChart(loaded.error);
    return loaded.make(static_cast<int>(kind), title);
}
