/*
 * A header-only helper that builds an unparented row layout from an icon label and a title label;
 * the caller adds it to its own layout.
 */
#pragma once

#include "Icons.h"

#include <QHBoxLayout>
#include <QLabel>

// A section heading: a coloured icon and a bold title.
inline QHBoxLayout* makeSectionHeading(char16_t icon, const QColor& colour, int iconSize, const QString& title,
                                       int titlePixels)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(Icons::label(icon, colour, iconSize, QString()));
    auto* label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;").arg(titlePixels));
    // Stretch 1 lets the title take the leftover width, so the icon keeps its own size.
    row->addWidget(label, 1);
    return row;
}
