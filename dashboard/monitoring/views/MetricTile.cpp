/*
 * Builds a tile of an icon, a title label, a large value label and a thin bar in a fixed accent
 * colour; setContent updates them, and paintEvent draws the tinted rounded box from that accent
 * behind them.
 */
#include "MetricTile.h"

#include "Icons.h"
#include "Theme.h"
#include "ThinBar.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MetricTile::MetricTile(char16_t icon, const QColor& accent, QWidget* parent) : QWidget(parent), accent_(accent)
{
    setObjectName(QStringLiteral("metricTile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(Icons::label(icon, accent, 20, QString()));
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("tileTitle"));
    title_->setTextFormat(Qt::PlainText);
    Theme::setRole(title_, Theme::Role::TileTitle);
    top->addWidget(title_, 1);
    layout->addLayout(top);

    value_ = new QLabel;
    value_->setObjectName(QStringLiteral("tileValue"));
    value_->setTextFormat(Qt::PlainText);
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(value_, Theme::Role::TileValue);
    layout->addWidget(value_);

    bar_ = new ThinBar(accent);
    layout->addWidget(bar_);
}

void MetricTile::setContent(const QString& title, const QString& value, double level)
{
    // Set before the early return so the bar follows small level changes even when the formatted
    // value text stays the same.
    bar_->setLevel(level);
    // Matching title and value skip the relabel and accessible-name rebuild.
    if (title_->text() == title && value_->text() == value)
        return;
    title_->setText(title);
    value_->setText(value);
    setAccessibleName(title + ": " + value);
}

QString MetricTile::title() const { return title_->text(); }
QString MetricTile::value() const { return value_->text(); }

void MetricTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Accent at alpha 12 for the fill and 90 for the border, radius 12.
    drawTintedBox(painter, rect(), Theme::withAlpha(accent_, 12), Theme::withAlpha(accent_, 90), 12);
}
