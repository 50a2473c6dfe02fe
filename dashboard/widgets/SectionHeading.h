#pragma once

#include "Theme.h"

#include <QColor>
#include <QString>

class QHBoxLayout;

// A section heading: a coloured icon and a bold title in the given role.
QHBoxLayout* makeSectionHeading(char16_t icon, const QColor& colour, int iconSize, const QString& title,
                                Theme::Role role = Theme::Role::Subheading);
