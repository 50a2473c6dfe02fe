/*
 * A framed tile showing an icon, a title, a large value and a ThinBar level, all tinted from one
 * accent colour. setContent updates the tile, and the getters read the texts back.
 */
#include "MetricTile.h"

#include "Icons.h"
#include "ThinBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MetricTile::MetricTile(char16_t icon, const QColor& accent, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("metricTile"));
    // The border uses the accent at alpha 90 of 255 and the background at alpha 12, both written
    // as #AARRGGBB for the style sheet.
    setStyleSheet(QStringLiteral("MetricTile { border: 1px solid %1; border-radius: 12px; background: %2; }")
                      .arg(QColor(accent.red(), accent.green(), accent.blue(), 90).name(QColor::HexArgb),
                           QColor(accent.red(), accent.green(), accent.blue(), 12).name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(Icons::label(icon, accent, 20, QString()));
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("tileTitle"));
    title_->setStyleSheet(QStringLiteral("color: #757575; font-size: 13px; background: transparent;"));
    // Stretch 1 gives the title the width left over beside the icon.
    top->addWidget(title_, 1);
    layout->addLayout(top);

    value_ = new QLabel;
    value_->setObjectName(QStringLiteral("tileValue"));
    value_->setStyleSheet(QStringLiteral("color: #1B1B21; font-size: 22px; font-weight: 700; background: transparent;"));
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value_);

    bar_ = new ThinBar(accent);
    layout->addWidget(bar_);
}

void MetricTile::setContent(const QString& title, const QString& value, double level)
{
    // The level is set on every call, before the early return, so the bar moves even when the
    // texts are unchanged.
    bar_->setLevel(level);
    // Identical texts leave the labels and the accessible name untouched.
    if (title_->text() == title && value_->text() == value)
        return;
    title_->setText(title);
    value_->setText(value);
    // For example, "CPU: 42%".
    setAccessibleName(title + ": " + value);
}

QString MetricTile::title() const { return title_->text(); }
QString MetricTile::value() const { return value_->text(); }
