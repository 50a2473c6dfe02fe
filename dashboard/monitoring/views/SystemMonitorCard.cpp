/*
 * Builds the collapsible System Monitor card: a clickable header always present, and a body built
 * the first time it is both expanded and has metrics, then only shown or hidden. A header click
 * asks the state to toggle via _toggleSystemMonitor; the card itself changes only in render, which
 * runs on the state's metricsChanged. render updates the spinner and arrow, then has renderBody
 * push values into the CPU card, the RAM and GPU tiles and one tile per disk. Once built, the
 * body's widgets are kept and reused across collapses.
 */
#include "SystemMonitorCard.h"

#include "AdminDashboardState.h"
#include "Card.h"
#include "CollapsibleHeader.h"
#include "CpuMonitorCard.h"
#include "HistorySection.h"
#include "Icons.h"
#include "MetricTile.h"
#include "NumberFormat.h"
#include "Separator.h"
#include "Spinner.h"
#include "Theme.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Lets clicks on the icon, title and arrow fall through to the header, so the whole header line
// toggles the card.
QLabel* transparentToMouse(QLabel* label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
}  // namespace

SystemMonitorCard::SystemMonitorCard(AdminDashboardState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("systemMonitor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    // All later widgets go into the Card's body layout, not this widget's own layout.
    cardLayout_ = card->body();

    header_ = new CollapsibleHeader;
    header_->setObjectName(QStringLiteral("systemMonitorHeader"));
    header_->setAccessibleName(QStringLiteral("System Monitor"));
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(6, 6, 6, 6);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(transparentToMouse(Icons::label(Icon::monitorHeart, Theme::primary, 28, QString())));
    auto* title = transparentToMouse(new QLabel(QStringLiteral("System Monitor")));
    Theme::setRole(title, Theme::Role::Title);
    headerLayout->addWidget(title, 1);
    spinner_ = new Spinner(22, Theme::primary);
    spinner_->setObjectName(QStringLiteral("systemMonitorSpinner"));
    headerLayout->addWidget(spinner_);
    arrow_ = transparentToMouse(Icons::label(Icon::expandMore, Theme::mutedText, 28, QString()));
    arrow_->setObjectName(QStringLiteral("systemMonitorArrow"));
    headerLayout->addWidget(arrow_);
    cardLayout_->addWidget(header_);
    connect(header_, &QAbstractButton::clicked, &state_, &AdminDashboardState::_toggleSystemMonitor);

    connect(&state_, &AdminDashboardState::metricsChanged, this, &SystemMonitorCard::render);
    render();
}

std::vector<MetricTile*> SystemMonitorCard::diskTiles() const
{
    // Empty until buildBody has created the disk tile rows.
    return diskTiles_ ? diskTiles_->rows() : std::vector<MetricTile*>{};
}

QWidget* SystemMonitorCard::buildMockBanner()
{
    auto* banner = new TintedBox(Theme::warningFill, Theme::warningBorder, 12);
    banner->setObjectName(QStringLiteral("mockDataBanner"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(Icons::label(Icon::warningAmber, Theme::orange, 28, QStringLiteral("Warning")), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QLabel(QStringLiteral("MOCK DATA - Kelmo PC API Outdated"));
    first->setObjectName(QStringLiteral("mockDataTitle"));
    Theme::setRole(first, Theme::Role::BannerTitle);
    auto* second = new QLabel(QStringLiteral("Kelmo PC is not returning real metrics. Restart Kelmo API or update server."));
    second->setObjectName(QStringLiteral("mockDataText"));
    second->setWordWrap(true);
    Theme::setRole(second, Theme::Role::BannerText);
    texts->addWidget(first);
    texts->addWidget(second);
    layout->addLayout(texts, 1);
    banner->setAccessibleName(first->text() + ". " + second->text());
    return banner;
}

void SystemMonitorCard::buildBody()
{
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("systemMonitorBody"));
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new Separator);

    // Visible or hidden on each renderBody from isMockData().
    mockBanner_ = buildMockBanner();
    layout->addWidget(mockBanner_);

    // The CPU card is redrawn from renderBody, not from a signal of its own.
    cpuCard_ = new CpuMonitorCard(state_);
    layout->addWidget(cpuCard_);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    ramTile_ = new MetricTile(Icon::memory, Theme::green);
    ramTile_->setObjectName(QStringLiteral("ramTile"));
    gpuTile_ = new MetricTile(Icon::thermostat, Theme::orange);
    gpuTile_->setObjectName(QStringLiteral("gpuTile"));
    tiles->addWidget(ramTile_, 1);
    tiles->addWidget(gpuTile_, 1);
    layout->addLayout(tiles);

    diskSection_ = new QWidget;
    diskSection_->setObjectName(QStringLiteral("diskSection"));
    auto* diskColumn = new QVBoxLayout(diskSection_);
    diskColumn->setContentsMargins(0, 0, 0, 0);
    diskColumn->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("Disk Usage"));
    Theme::setRole(heading, Theme::Role::Subheading);
    diskColumn->addWidget(heading);
    diskLayout_ = new QVBoxLayout;
    diskLayout_->setSpacing(10);
    diskColumn->addLayout(diskLayout_);
    // Created only now because it needs diskLayout_ to exist.
    diskTiles_.emplace(diskLayout_);
    layout->addWidget(diskSection_);

    auto* note = new QLabel(QStringLiteral("Auto-refreshing every 5 seconds"));
    note->setObjectName(QStringLiteral("refreshNote"));
    Theme::setRole(note, Theme::Role::Note);
    layout->addWidget(note);
    layout->addWidget(new Separator);
    // The history section subscribes to historyChanged itself, so renderBody never redraws it.
    history_ = new HistorySection(state_, HistorySection::Kind::RamGpu);
    layout->addWidget(history_);
    cardLayout_->addWidget(body_);
}

void SystemMonitorCard::render()
{
    // The spinner takes the arrow's place while metrics are loading.
    const bool loading = state_.isLoadingMetrics();
    spinner_->setVisible(loading);
    arrow_->setVisible(!loading);
    // shownExpanded_ starts empty, so the first render always sets the arrow glyph and
    // description; later ones only when showCharts() flips.
    if (state_.showCharts() != shownExpanded_) {
        shownExpanded_ = state_.showCharts();
        Icons::setLabelGlyph(arrow_, state_.showCharts() ? Icon::expandLess : Icon::expandMore, Theme::mutedText);
        header_->setAccessibleDescription(state_.showCharts() ? QStringLiteral("Expanded")
                                                               : QStringLiteral("Collapsed"));
    }

    // The body needs both the expanded state and metrics; either missing hides an existing body
    // but keeps it built.
    const bool showBody = state_.showCharts() && state_.metrics().has_value();
    if (showBody) {
        if (!body_)
            buildBody();
        renderBody();
    }
    // Before the first build there is nothing to hide.
    if (body_)
        body_->setVisible(showBody);
}

void SystemMonitorCard::renderBody()
{
    // Called only when render has confirmed metrics exist.
    const Json& metrics = *state_.metrics();
    mockBanner_->setVisible(state_.isMockData());
    cpuCard_->render();

    const Json memory = metrics.value("memory", Json());
    const Json gpu = metrics.value("gpu", Json());
    const double ram = realOrZero(memory, "usage_percent");
    const double gpuTemp = realOrZero(gpu, "temperature");
    ramTile_->setContent(QStringLiteral("RAM Usage"), formatFixed(ram, 1) + "%", ram);
    // The GPU temperature has no decimals, unlike the RAM percentage.
    gpuTile_->setContent(QStringLiteral("GPU Temp"), formatFixed(gpuTemp, 0) + "°C", gpuTemp);
    renderDisks();
}

void SystemMonitorCard::renderDisks()
{
    const Json& metrics = *state_.metrics();
    const auto disks = metrics.find("disks");
    // A missing key or non-array value gives no tiles, and the section is hidden below.
    const std::size_t count = disks != metrics.end() && disks->is_array() ? disks->size() : 0;

    // Tiles are matched to disks by position; new positions get a purple storage tile.
    diskTiles_->sync(positionKeys(count), [](std::size_t) {
        auto* tile = new MetricTile(Icon::storage, Theme::purple);
        tile->setObjectName(QStringLiteral("diskTile"));
        return tile;
    });
    for (std::size_t i = 0; i < count; ++i) {
        const Json& disk = (*disks)[i];
        const auto name = disk.find("name");
        // A missing or non-string name shows as "Unknown".
        const QString title = name != disk.end() && name->is_string()
                                  ? QString::fromStdString(name->get<std::string>())
                                  : QStringLiteral("Unknown");
        const double percent = realOrZero(disk, "percent");
        // The value reads as percent, then used and total in gigabytes, "P% (U/T GB)", each number
        // with one decimal place.
        const QString value = formatFixed(percent, 1) + "% (" + formatFixed(realOrZero(disk, "used_gb"), 1) + "/" +
                              formatFixed(realOrZero(disk, "total_gb"), 1) + " GB)";
        // The disk percentage is also the bar level.
        diskTiles_->at(i)->setContent(title, value, percent);
    }
    diskSection_->setVisible(count > 0);
}
