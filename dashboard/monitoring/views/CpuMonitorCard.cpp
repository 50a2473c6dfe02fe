/*
 * Builds the CPU card: a header with usage and temperature panels, a list of the top processes,
 * and then the weekly summary, CPU events and CPU history sections, each after a separator. render
 * reads the "cpu" object and the "top_cpu_processes" array from the shared state's metrics, writes
 * formatted values into the two panels and then lines up one ProcessRow per shown process by
 * position. ProcessRow holds the name, CPU and memory labels of one process and skips work when
 * its texts are unchanged. render returns early when the state has no metrics, and renderProcesses
 * relies on that check having passed.
 */
#include "CpuMonitorCard.h"

#include "AdminDashboardState.h"
#include "CpuLoadSections.h"
#include "HistorySection.h"
#include "ElidedLabel.h"
#include "Icons.h"
#include "NumberFormat.h"
#include "ProcessTexts.h"
#include "SectionHeading.h"
#include "Separator.h"
#include "Theme.h"
#include "ThinBar.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Longer process lists are cut to their first five entries; a list of 8 yields rows for positions
// 0 to 4 only.
constexpr std::size_t kShownProcesses = 5;
constexpr int kColumnGap = 12;

}  // namespace

ProcessRow::ProcessRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("processRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    name_ = new ElidedLabel;
    name_->setObjectName(QStringLiteral("processName"));
    Theme::setRole(name_, Theme::Role::ProcessName);
    cpu_ = new QLabel;
    cpu_->setObjectName(QStringLiteral("processCpu"));
    cpu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An Ignored horizontal policy makes the stretch factors alone set the column widths, so long
    // CPU or memory text cannot widen its column.
    cpu_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cpu_->setTextFormat(Qt::PlainText);
    Theme::setRole(cpu_, Theme::Role::ProcessCpu);
    memory_ = new QLabel;
    memory_->setObjectName(QStringLiteral("processMemory"));
    memory_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    memory_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    memory_->setTextFormat(Qt::PlainText);
    Theme::setRole(memory_, Theme::Role::ProcessMemory);
    // Stretch factors 3:1:1 split the width left after the fixed gap, giving the name 3/5 and each
    // number 1/5.
    layout->addWidget(name_, 3);
    layout->addWidget(cpu_, 1);
    layout->addSpacing(kColumnGap);
    layout->addWidget(memory_, 1);
}

void ProcessRow::setEntry(const QString& name, const QString& cpu, const QString& memory)
{
    // Returning when all three texts match skips the relabel and the accessible-name rebuild on
    // refreshes where this row's process is unchanged.
    if (name_->text() == name && cpu_->text() == cpu && memory_->text() == memory)
        return;
    name_->setText(name);
    name_->setToolTip(name);
    cpu_->setText(cpu);
    memory_->setText(memory);
    // For texts "nginx", "4.0%" and "120 MB" the accessible name is "nginx, CPU 4.0%, memory 120
    // MB".
    setAccessibleName(name + ", CPU " + cpu + ", memory " + memory);
}

QString ProcessRow::name() const { return name_->text(); }
// Returns the label's shownText(), which can differ from name().
QString ProcessRow::shownName() const { return name_->shownText(); }
QString ProcessRow::cpu() const { return cpu_->text(); }
QString ProcessRow::memory() const { return memory_->text(); }

// rows_ is built from rowsLayout_, so rowsLayout_ must stay declared before rows_ for it to be
// initialised first.
CpuMonitorCard::CpuMonitorCard(AdminDashboardState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      summary_(new WeeklySummarySection(state)),
      events_(new CpuEventsSection(state)),
      history_(new HistorySection(state, HistorySection::Kind::Cpu)),
      rowsLayout_(new QVBoxLayout),
      rows_(rowsLayout_)
{
    setObjectName(QStringLiteral("cpuMonitorCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);
    // buildTopProcesses is what places rowsLayout_ into the widget tree; until then it has no
    // parent.
    layout->addWidget(buildHeader());
    layout->addWidget(new Separator);
    layout->addWidget(buildTopProcesses());
    for (QWidget* section : std::initializer_list<QWidget*>{summary_, events_, history_}) {
        layout->addWidget(new Separator);
        layout->addWidget(section);
    }
}

// Draws the rounded card surface and border (radius 16) under the child widgets.
void CpuMonitorCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawTintedBox(painter, rect(), Theme::surface, Theme::cardBorder, 16);
}

// Fills panel.value and panel.bar as out-parameters and returns the tinted frame (colour at alpha
// 18 fill, 70 border, radius 12) for the caller to place.
QWidget* CpuMonitorCard::buildPanel(Panel& panel, char16_t icon, const QString& label, const QColor& colour)
{
    auto* frame = new TintedBox(Theme::withAlpha(colour, 18), Theme::withAlpha(colour, 70), 12);
    frame->setObjectName(QStringLiteral("cpuPanel"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(Icons::label(icon, colour, 20, QString()));
    auto* name = new QLabel(label);
    Theme::setRole(name, Theme::Role::PanelLabel);
    Theme::setTone(name, colour);
    top->addWidget(name, 1);
    layout->addLayout(top);
    panel.value = new QLabel;
    panel.value->setTextFormat(Qt::PlainText);
    Theme::setRole(panel.value, Theme::Role::PanelValue);
    Theme::setTone(panel.value, colour);
    panel.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(panel.value);
    panel.bar = new ThinBar(colour);
    layout->addWidget(panel.bar);
    return frame;
}

QWidget* CpuMonitorCard::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(makeSectionHeading(Icon::memory, Theme::primary, 24, QStringLiteral("CPU Monitor"),
                                         Theme::Role::Heading));

    auto* panels = new QHBoxLayout;
    panels->setSpacing(12);
    // The object names can only be set after buildPanel has created the panel's widgets.
    QWidget* usage = buildPanel(usage_, Icon::speed, QStringLiteral("Usage"), Theme::blue);
    usage_.value->setObjectName(QStringLiteral("cpuUsageValue"));
    usage_.bar->setObjectName(QStringLiteral("cpuUsageBar"));
    QWidget* temperature = buildPanel(temperature_, Icon::thermostat, QStringLiteral("Temperature"), Theme::orange);
    temperature_.value->setObjectName(QStringLiteral("cpuTemperatureValue"));
    temperature_.bar->setObjectName(QStringLiteral("cpuTemperatureBar"));
    panels->addWidget(usage, 1);
    panels->addWidget(temperature, 1);
    layout->addLayout(panels);
    return header;
}

QWidget* CpuMonitorCard::buildTopProcesses()
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(makeSectionHeading(Icon::memory, Theme::blue, 20, QStringLiteral("Top CPU Processes")));

    noProcesses_ = new QLabel(QStringLiteral("No process data available"));
    noProcesses_->setObjectName(QStringLiteral("noProcessData"));
    Theme::setRole(noProcesses_, Theme::Role::Empty);
    layout->addWidget(noProcesses_);
    rowsLayout_->setSpacing(4);
    layout->addLayout(rowsLayout_);
    return section;
}

void CpuMonitorCard::render()
{
    // Without metrics the panels and rows keep whatever they last showed.
    if (!state_.metrics())
        return;
    const Json& metrics = *state_.metrics();
    // A missing "cpu" key yields an empty Json, so the two reads below still run on it.
    const Json cpu = metrics.value("cpu", Json());
    const double usage = realOrZero(cpu, "usage_percent");
    const double temperature = realOrZero(cpu, "temperature");
    usage_.value->setText(formatFixed(usage, 1) + "%");
    usage_.bar->setLevel(usage);
    temperature_.value->setText(formatFixed(temperature, 1) + "°C");
    // The raw temperature goes to the bar as its level, on the same scale as the usage percentage.
    temperature_.bar->setLevel(temperature);
    renderProcesses();
}

void CpuMonitorCard::renderProcesses()
{
    // Dereferenced without a check because render only gets here after confirming metrics exist.
    const Json& metrics = *state_.metrics();
    const auto list = metrics.find("top_cpu_processes");
    // A missing key or a non-array value counts as no processes.
    const bool hasList = list != metrics.end() && list->is_array();
    const std::size_t count = hasList ? std::min(kShownProcesses, list->size()) : 0;

    // Reconciles the rows against keys 0 to count-1, making a new ProcessRow for any position that
    // lacks one, so rows_.at(i) below is valid for every i under count.
    rows_.sync(positionKeys(count), [](std::size_t) { return new ProcessRow; });
    for (std::size_t i = 0; i < count; ++i) {
        const ProcessTexts texts = processTexts((*list)[i]);
        rows_.at(i)->setEntry(texts.name, texts.cpu, texts.memory);
    }
    // The empty text shows only when no process row is filled.
    noProcesses_->setVisible(count == 0);
}
