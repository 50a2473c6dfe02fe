#pragma once

#include <QApplication>
#include <QDialog>
#include <QWidget>

// The dialog of that object name that is open now, if any.
inline QDialog* openDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return qobject_cast<QDialog*>(w);
    return nullptr;
}
