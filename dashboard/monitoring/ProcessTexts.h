#pragma once

#include "JsonBody.h"

#include <QString>

// The three texts of one entry of the top processes. The server sends maps
// with a text name and numbers; anything else is shown as best it can be.
struct ProcessTexts {
    QString name = QStringLiteral("Unknown");
    QString cpu = QStringLiteral("0.0%");
    QString memory = QStringLiteral("0 MB");
};

ProcessTexts processTexts(const Json& entry);
