#pragma once

#include <QFrame>

// A thin light-grey line between sections.
inline QFrame* makeSeparator(QWidget* parent = nullptr)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
    return line;
}
