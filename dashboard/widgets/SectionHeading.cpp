/*
 * Builds a row, without a parent, of a coloured icon label and a title label styled by role; the
 * title takes the spare width. The caller adds the row to its own layout.
 */
#include "SectionHeading.h"

#include "Icons.h"

#include <QHBoxLayout>
#include <QLabel>

QHBoxLayout* makeSectionHeading(char16_t icon, const QColor& colour, int iconSize, const QString& title,
                                Theme::Role role)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(Icons::label(icon, colour, iconSize, QString()));
    auto* label = new QLabel(title);
    Theme::setRole(label, role);
    row->addWidget(label, 1);
    return row;
}
