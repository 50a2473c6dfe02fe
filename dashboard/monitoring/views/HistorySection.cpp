/*
 * Builds a history block: a header with a title and a span selector, then a spinner, an empty-data
 * label and a container for charts, of which render shows exactly one. Picking a span is forwarded
 * to the state's _selectTimeRange, and the state's historyChanged signal re-runs render, which
 * also re-reads the selected span into the selector. Charts are created the first time samples
 * arrive and are fed again only when the history revision differs from the one last fed.
 */
#include "HistorySection.h"

#include "AdminDashboardState.h"
#include "HistoryChartView.h"
#include "Icons.h"
#include "SegmentedControl.h"
#include "Spinner.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

HistorySection::HistorySection(AdminDashboardState& state, Kind kind, QWidget* parent)
    : QWidget(parent), state_(state), kind_(kind)
{
    setObjectName(kind == Kind::Cpu ? QStringLiteral("cpuHistory") : QStringLiteral("ramGpuHistory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    if (kind == Kind::Cpu)
        header->addWidget(Icons::label(Icon::showChart, Theme::blue, 20, QString()));
    auto* title = new QLabel(kind == Kind::Cpu ? QStringLiteral("Historical Data")
                                               : QStringLiteral("RAM & GPU Historical Data"));
    Theme::setRole(title, Theme::Role::Subheading);
    header->addWidget(title, 1);
    selector_ = new SegmentedControl({"1h", "6h", "24h", "7d"}, title->text() + ", time range ");
    header->addWidget(selector_);
    layout->addLayout(header);
    // The selector does not keep its own choice; render sets its highlight from the state.
    connect(selector_, &SegmentedControl::chosen, &state_, &AdminDashboardState::_selectTimeRange);

    spinner_ = new Spinner(32, Theme::primary);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    empty_ = new QLabel(QStringLiteral("No historical chart data available"));
    empty_->setObjectName(QStringLiteral("noHistory"));
    empty_->setAlignment(Qt::AlignCenter);
    Theme::setRole(empty_, Theme::Role::Empty);
    layout->addWidget(empty_);
    charts_ = new QWidget;
    chartsLayout_ = new QVBoxLayout(charts_);
    chartsLayout_->setContentsMargins(0, 0, 0, 0);
    chartsLayout_->setSpacing(14);
    layout->addWidget(charts_);

    connect(&state_, &AdminDashboardState::historyChanged, this, &HistorySection::render);
    render();
}

bool HistorySection::showsSpinner() const { return !spinner_->isHidden(); }
bool HistorySection::showsEmptyText() const { return !empty_->isHidden(); }

void HistorySection::render()
{
    // Keeps the selector in step with the state even when the span was changed elsewhere.
    selector_->setSelected(state_.selectedTimeRange());
    const bool loading = state_.isLoadingHistory();
    const auto& history = state_.metricsHistory();
    const bool samples = history && !history->empty();
    spinner_->setVisible(loading);
    // Loading wins over both other views: with earlier samples still present, only the spinner
    // shows and the charts are hidden.
    empty_->setVisible(!loading && !samples);
    charts_->setVisible(!loading && samples);
    // Visibility is already updated above; this only skips refeeding when there are no samples or
    // this revision was already given to the charts.
    if (!samples || fedRevision_ == state_.metricsHistoryRevision())
        return;
    // The charts are made once; a Cpu section gets one CPU chart, the other kind gets RAM and GPU
    // charts.
    if (!first_) {
        if (kind_ == Kind::Cpu) {
            first_ = makeHistoryChart(HistoryChartView::Kind::Cpu);
            chartsLayout_->addWidget(first_);
        } else {
            first_ = makeHistoryChart(HistoryChartView::Kind::Simple, QStringLiteral("RAM Usage (%)"));
            second_ = makeHistoryChart(HistoryChartView::Kind::Simple, QStringLiteral("GPU Temp (°C)"));
            chartsLayout_->addWidget(first_);
            chartsLayout_->addWidget(second_);
        }
    }
    // Recorded before feeding so the same revision is never fed twice.
    fedRevision_ = state_.metricsHistoryRevision();
    first_->setSamples(*history);
    // second_ stays null for the Cpu kind.
    if (second_)
        second_->setSamples(*history);
}
