/*
 * Builds the collapsible System Monitor card and refreshes it from the shared dashboard state. The
 * constructor assembles a clickable header with an icon, title, spinner and arrow, and builds the
 * whole expanded body once. A header click only flips the state through its toggle. render() then
 * reads that state: it shows either the spinner or the arrow, swaps the arrow glyph, and shows the
 * body only when the card is expanded and metrics are present. renderBody and renderDisks refill
 * the existing banner, CPU card and tiles from the metrics JSON. CollapsibleHeader is the button
 * the header row lives in, and it paints its own hover, press and focus states.
 */
#include "SystemMonitorCard.h"

#include "AdminDashboardState.h"
#include "Card.h"
#include "CpuMonitorCard.h"
#include "Icons.h"
#include "MetricTile.h"
#include "NumberFormat.h"
#include "ReusedWidgets.h"
#include "Separator.h"
#include "Spinner.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

// Strong focus lets Tab reach the header. WA_Hover asks Qt to repaint on hover changes, while the
// tint itself follows hovered_.
CollapsibleHeader::CollapsibleHeader(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// Paints decoration only; the child labels draw the content. A pressed header gets a stronger tint
// (alpha 30) than a hovered one (alpha 16). Focus adds a 1.5-pixel outline inset by one pixel, so
// the stroke is not cut off at the widget edge.
void CollapsibleHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4A, 0x5A, 0xC7, isDown() ? 30 : 16));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

// Return and Enter become a click, which emits clicked just like a mouse tap. Every other key,
// Space included, goes to the base button handling.
void CollapsibleHeader::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Sets the flag that paintEvent reads and schedules a repaint; leaveEvent clears the flag the same
// way.
void CollapsibleHeader::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CollapsibleHeader::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

namespace {
// The labels inside the header ignore the mouse, so presses fall through to the header button
// beneath them. Without this, a click on the icon, title or arrow would never reach
// CollapsibleHeader.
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
    // The visible frame comes from Card. This widget only wraps it with zero margins so the card
    // fills it.
    auto* card = new Card(this);
    outer->addWidget(card);
    QVBoxLayout* layout = card->body();

    // Created without a parent; adding it to the card body's layout reparents it.
    header_ = new CollapsibleHeader;
    header_->setObjectName(QStringLiteral("systemMonitorHeader"));
    header_->setAccessibleName(tr("System Monitor"));
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(6, 6, 6, 6);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(transparentToMouse(Icons::label(Icon::monitorHeart, Theme::primary, 28, QString())));
    auto* title = transparentToMouse(new QLabel(tr("System Monitor")));
    title->setProperty("role", "title");
    headerLayout->addWidget(title, 1);
    // The spinner and the arrow share the right-hand slot, and render() shows exactly one of them
    // according to the loading flag.
    spinner_ = new Spinner(22, Theme::primary);
    spinner_->setObjectName(QStringLiteral("systemMonitorSpinner"));
    headerLayout->addWidget(spinner_);
    arrow_ = transparentToMouse(Icons::label(Icon::expandMore, Theme::mutedText, 28, QString()));
    arrow_->setObjectName(QStringLiteral("systemMonitorArrow"));
    headerLayout->addWidget(arrow_);
    layout->addWidget(header_);
    // The click changes no widget directly. It flips the shared state, and the card follows that
    // state on its next render.
    connect(header_, &QAbstractButton::clicked, this, [this] { state_._toggleSystemMonitor(); });

    // The body is built once, whether collapsed or not, so later renders only toggle visibility
    // and refill values.
    body_ = buildBody();
    layout->addWidget(body_);
    // Brings the freshly built widgets in line with the current state straight away.
    render();
}

QWidget* SystemMonitorCard::buildMockBanner()
{
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("mockDataBanner"));
    banner->setStyleSheet(
        QStringLiteral("#mockDataBanner { background: #FFF3E0; border: 1px solid #FFB74D; border-radius: 12px; }"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(Icons::label(Icon::warningAmber, Theme::orange, 28, tr("Warning")), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QLabel(tr("MOCK DATA - Kelmo PC API Outdated"));
    first->setObjectName(QStringLiteral("mockDataTitle"));
    first->setStyleSheet(QStringLiteral("color: #E65100; font-weight: 700; font-size: 14px; background: transparent;"));
    auto* second = new QLabel(tr("Kelmo PC is not returning real metrics. Restart Kelmo API or update server."));
    second->setObjectName(QStringLiteral("mockDataText"));
    second->setWordWrap(true);
    second->setStyleSheet(QStringLiteral("color: #BF360C; font-size: 13px; background: transparent;"));
    texts->addWidget(first);
    texts->addWidget(second);
    layout->addLayout(texts, 1);
    // The accessible name joins both lines, so a screen reader hears the whole warning at once.
    banner->setAccessibleName(first->text() + ". " + second->text());
    return banner;
}

// Order from top to bottom: separator, mock banner, CPU card, RAM and GPU tiles side by side with
// equal stretch, the disk section, the refresh note and a closing separator. No disk tiles are
// made here; diskLayout_ stays empty until renderDisks fills it.
QWidget* SystemMonitorCard::buildBody()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("systemMonitorBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(makeSeparator());

    mockBanner_ = buildMockBanner();
    layout->addWidget(mockBanner_);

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
    auto* heading = new QLabel(tr("Disk Usage"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    diskColumn->addWidget(heading);
    diskLayout_ = new QVBoxLayout;
    diskLayout_->setSpacing(10);
    diskColumn->addLayout(diskLayout_);
    layout->addWidget(diskSection_);

    auto* note = new QLabel(tr("Auto-refreshing every 5 seconds"));
    note->setObjectName(QStringLiteral("refreshNote"));
    note->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 12px;"));
    layout->addWidget(note);
    layout->addWidget(makeSeparator());
    return body;
}

void SystemMonitorCard::render()
{
    const bool loading = state_._isLoadingMetrics;
    spinner_->setVisible(loading);
    arrow_->setVisible(!loading);
    // shownExpanded_ starts empty, so the first render always sets the glyph and the description.
    // After that they change only when the expanded flag flips.
    if (state_._showCharts != shownExpanded_) {
        shownExpanded_ = state_._showCharts;
        Icons::setLabelGlyph(arrow_, state_._showCharts ? Icon::expandLess : Icon::expandMore, Theme::mutedText);
        header_->setAccessibleDescription(state_._showCharts ? tr("Expanded") : tr("Collapsed"));
    }

    // When the card is expanded but has no metrics yet, the body stays hidden. renderBody
    // dereferences the metrics, so it may run only inside this check.
    const bool showBody = state_._showCharts && state_._metrics.has_value();
    if (showBody)
        renderBody();
    body_->setVisible(showBody);
}

void SystemMonitorCard::renderBody()
{
    const Json& metrics = *state_._metrics;
    mockBanner_->setVisible(state_._isMockData);
    cpuCard_->render();

    // A missing "memory" or "gpu" object is replaced by an empty Json before realOrZero reads the
    // field from it.
    const Json memory = metrics.value("memory", Json());
    const Json gpu = metrics.value("gpu", Json());
    const double ram = realOrZero(memory, "usage_percent");
    const double gpuTemp = realOrZero(gpu, "temperature");
    ramTile_->setContent(tr("RAM Usage"), formatFixed(ram, 1) + "%", ram);
    gpuTile_->setContent(tr("GPU Temp"), formatFixed(gpuTemp, 0) + "°C", gpuTemp);
    renderDisks();
}

void SystemMonitorCard::renderDisks()
{
    const Json& metrics = *state_._metrics;
    const auto disks = metrics.find("disks");
    // A missing or non-array "disks" entry counts as zero disks, which later hides the whole disk
    // section, heading included.
    const std::size_t count = disks != metrics.end() && disks->is_array() ? disks->size() : 0;

    // Brings diskTiles_ to count tiles in diskLayout_, calling the factory for any new ones. The
    // loop below then refills every tile by index.
    resizeReused(diskTiles_, count, diskLayout_, [] {
        auto* tile = new MetricTile(Icon::storage, Theme::purple);
        tile->setObjectName(QStringLiteral("diskTile"));
        return tile;
    });
    for (std::size_t i = 0; i < count; ++i) {
        const Json& disk = (*disks)[i];
        const auto name = disk.find("name");
        // A disk without a string "name" is titled "Unknown".
        const QString title = name != disk.end() && name->is_string()
                                  ? QString::fromStdString(name->get<std::string>())
                                  : QStringLiteral("Unknown");
        const double percent = realOrZero(disk, "percent");
        // Percent, used and total each pass through formatFixed with one decimal, giving text
        // shaped like "63.2% (301.5/477.0 GB)". The percent also goes to the tile separately as a
        // number.
        const QString value = QStringLiteral("%1% (%2/%3 GB)")
                                  .arg(formatFixed(percent, 1), formatFixed(realOrZero(disk, "used_gb"), 1),
                                       formatFixed(realOrZero(disk, "total_gb"), 1));
        diskTiles_[i]->setContent(title, value, percent);
    }
    diskSection_->setVisible(count > 0);
}
