/*
 * Implements the CPU card's self-loading sections: the weekly statistics and the recent high-load
 * events. CpuLoadSection listens for state changes. On each change while the card is on screen, it
 * calls load, which numbers a request with startRequest and applies the reply only while isLatest
 * still holds for that number. When the card leaves the screen, the counter is bumped so any
 * pending reply is dropped, and forget clears what was shown. The accessors report only what is
 * visible and return empty values otherwise.
 */
#include "CpuLoadSections.h"

#include "AdminDashboardState.h"
#include "CpuSectionTexts.h"
#include "Icons.h"
#include "SectionHeading.h"
#include "Theme.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// At most this many events become boxes; further events in a reply are ignored.
constexpr std::size_t kShownEvents = 5;

QLabel* plainLabel(Theme::Role role, const char* name = nullptr)
{
    auto* label = new QLabel;
    // Plain-text format keeps markup in fetched strings from being interpreted.
    label->setTextFormat(Qt::PlainText);
    if (name)
        label->setObjectName(QLatin1String(name));
    Theme::setRole(label, role);
    return label;
}
}  // namespace

CpuLoadSection::CpuLoadSection(AdminDashboardState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    // Every change of the shared state counts as a page draw, and pageDrawn decides whether to
    // fetch.
    connect(&state_, &AdminDashboardState::changed, this, &CpuLoadSection::pageDrawn);
}

void CpuLoadSection::pageDrawn()
{
    // The CPU card is drawn whenever the page is while the monitor is expanded with metrics.
    const bool onScreen = state_.isConnected() && state_.showCharts() && state_.metrics().has_value();
    // Only the move from on screen to off screen bumps latest_ and forgets; repeated off-screen
    // draws do nothing more. While on screen, every draw starts a new load, and the old outcome
    // stays shown until the new one lands.
    if (!onScreen) {
        if (onScreen_) {
            ++latest_;  // whatever is still on its way is not wanted any more
            forget();
        }
        onScreen_ = false;
        return;
    }
    onScreen_ = true;
    load();
}

WeeklySummarySection::WeeklySummarySection(AdminDashboardState& state, QWidget* parent) : CpuLoadSection(state, parent)
{
    setObjectName(QStringLiteral("weeklySummary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(makeSectionHeading(Icon::calendarToday, Theme::purple, 20, QStringLiteral("Weekly Summary")));
    waiting_ = plainLabel(Theme::Role::Empty, "summaryWaiting");
    waiting_->setText(QStringLiteral("Loading weekly summary..."));
    layout->addWidget(waiting_);

    stats_ = new QWidget;
    auto* row = new QHBoxLayout(stats_);
    row->setContentsMargins(0, 0, 0, 0);
    // The order here must match the values array in show, since values_ is filled in this order.
    const struct {
        const char* label;
        QColor colour;
    } stats[] = {{"Avg CPU", Theme::blue}, {"Peak CPU", Theme::red}, {"Avg Temp", Theme::orange},
                 {"Peak Temp", Theme::deepOrange}};
    for (const auto& stat : stats) {
        // _buildSummaryStat: the value in bold, in its colour, above the label in small grey.
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        QLabel* value = plainLabel(Theme::Role::TileValue);
        Theme::setTone(value, stat.colour);
        value->setAlignment(Qt::AlignCenter);
        QLabel* label = plainLabel(Theme::Role::Muted);
        label->setText(QLatin1String(stat.label));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
        column->addWidget(label);
        row->addLayout(column, 1);
        values_.push_back(value);
    }
    layout->addWidget(stats_);

    noteBox_ = new TintedBox(Theme::withAlpha(Theme::orange, 24), Theme::withAlpha(Theme::orange, 90), 10);
    auto* noteRow = new QHBoxLayout(noteBox_);
    noteRow->setContentsMargins(12, 8, 12, 8);
    noteRow->addWidget(Icons::label(Icon::warningAmber, Theme::orange, 18, QStringLiteral("Warning")));
    note_ = plainLabel(Theme::Role::BannerText, "summaryNote");
    noteRow->addWidget(note_, 1);
    layout->addWidget(noteBox_);
    // Starts in the waiting state, with the statistics and the note hidden.
    show(std::nullopt);
}

void WeeklySummarySection::load()
{
    // The request number is captured in the callback. A reply to an older number, whether from a
    // newer load or from the card leaving the screen, is discarded.
    const quint64 request = startRequest();
    state_._fetchWeeklySummary(this, [this, request](std::optional<Json> summary) {
        if (isLatest(request))
            show(summary);
    });
}

void WeeklySummarySection::forget() { show(std::nullopt); }

void WeeklySummarySection::show(const std::optional<Json>& summary)
{
    // nullopt shows the waiting text and hides the statistics and the note. A summary fills the
    // four values in column order and shows the note box only when summaryTexts yields a note.
    waiting_->setVisible(!summary);
    stats_->setVisible(summary.has_value());
    if (!summary) {
        noteBox_->hide();
        return;
    }
    const SummaryTexts texts = summaryTexts(*summary);
    const QString values[] = {texts.avgCpu, texts.peakCpu, texts.avgTemp, texts.peakTemp};
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i]->setText(values[i]);
    noteBox_->setVisible(texts.note.has_value());
    note_->setText(texts.note.value_or(QString()));
}

// Each accessor checks visibility first, so hidden content reads as empty.
QString WeeklySummarySection::waitingText() const { return waiting_->isHidden() ? QString() : waiting_->text(); }

QStringList WeeklySummarySection::values() const
{
    QStringList list;
    if (!stats_->isHidden())
        for (const QLabel* value : values_)
            list << value->text();
    return list;
}

QString WeeklySummarySection::note() const { return noteBox_->isHidden() ? QString() : note_->text(); }

CpuEventsSection::CpuEventsSection(AdminDashboardState& state, QWidget* parent)
    : CpuLoadSection(state, parent), boxesLayout_(new QVBoxLayout), boxes_(boxesLayout_)
{
    setObjectName(QStringLiteral("cpuEvents"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(makeSectionHeading(Icon::warningAmber, Theme::orange, 20, QStringLiteral("High-Load Events")));
    empty_ = plainLabel(Theme::Role::Empty, "noEvents");
    empty_->setText(QStringLiteral("No high-load events in the last 7 days"));
    layout->addWidget(empty_);
    boxesLayout_->setSpacing(8);
    layout->addLayout(boxesLayout_);
}

void CpuEventsSection::load()
{
    const quint64 request = startRequest();
    state_._fetchCpuEvents(this, [this, request](JsonList events) {
        if (isLatest(request))
            show(events);
    });
}

// An empty list removes every box and shows the empty text.
void CpuEventsSection::forget() { show({}); }

void CpuEventsSection::show(const std::vector<Json>& events)
{
    // Example: 8 events give 5 boxes, while 0 events give none and reveal the empty label.
    const std::size_t count = std::min(kShownEvents, events.size());
    // The factory builds an unfilled box. Its labels are found later by object name, so the names
    // set here must match the lookups below and in boxes().
    boxes_.sync(positionKeys(count), [](std::size_t) {
        auto* box = new TintedBox(Theme::withAlpha(Theme::orange, 18), Theme::withAlpha(Theme::orange, 110), 10);
        box->setObjectName(QStringLiteral("eventBox"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        QLabel* headline = plainLabel(Theme::Role::ProcessName, "eventHeadline");
        QFont bold = headline->font();
        bold.setWeight(QFont::DemiBold);
        headline->setFont(bold);
        top->addWidget(headline, 1);
        top->addWidget(plainLabel(Theme::Role::Muted, "eventTemperature"));
        column->addLayout(top);
        column->addWidget(plainLabel(Theme::Role::Muted, "eventTime"));
        QLabel* process = plainLabel(Theme::Role::Muted, "eventProcess");
        QFont italic = process->font();
        italic.setItalic(true);
        process->setFont(italic);
        column->addWidget(process);
        return box;
    });
    for (std::size_t i = 0; i < count; ++i) {
        const EventTexts texts = eventTexts(events[i]);
        QWidget* box = boxes_.at(i);
        box->findChild<QLabel*>("eventHeadline")->setText(texts.headline);
        box->findChild<QLabel*>("eventTemperature")->setText(texts.temperature);
        box->findChild<QLabel*>("eventTime")->setText(texts.time);
        box->findChild<QLabel*>("eventProcess")->setText(texts.process);
        // The accessible name joins all four texts, so a screen reader reads the whole event.
        box->setAccessibleName(texts.headline + ", " + texts.temperature + ", " + texts.time + ", " + texts.process);
    }
    empty_->setVisible(count == 0);
}

QString CpuEventsSection::emptyText() const { return empty_->isHidden() ? QString() : empty_->text(); }

std::vector<QStringList> CpuEventsSection::boxes() const
{
    std::vector<QStringList> result;
    // Reads each current box's four labels back in the order that show sets them.
    for (QWidget* box : boxes_.rows())
        result.push_back({box->findChild<QLabel*>("eventHeadline")->text(),
                          box->findChild<QLabel*>("eventTemperature")->text(),
                          box->findChild<QLabel*>("eventTime")->text(),
                          box->findChild<QLabel*>("eventProcess")->text()});
    return result;
}
