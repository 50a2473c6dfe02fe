/*
 * Builds the main window around a new dashboard and holds the set-up that must run before it;
 * setUp only changes global state and reports a missing icon font without stopping.
 */
#include "TalvoroAdminApp.h"

#include "AdminDashboard.h"
#include "HeapPolicy.h"
#include "Icons.h"
#include "Theme.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

TalvoroAdminApp::TalvoroAdminApp(const Settings& settings, const Timings& timings, QWidget* parent)
    : QMainWindow(parent), dashboard_(new AdminDashboard(settings, timings))
{
    setWindowTitle(QStringLiteral("Talvoro Admin"));
    setCentralWidget(dashboard_);
    resize(1100, 820);
    setMinimumSize(640, 480);
}

void TalvoroAdminApp::setUp(QApplication& app)
{
    keepLargeBlocksOutOfTheHeap();
    QApplication::setApplicationName(QStringLiteral("Talvoro Admin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Talvoro Admin"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (!Icons::loadFont())
        std::fprintf(stderr, "Talvoro Admin: could not load the icon font; icons will be missing\n");
    Theme::apply(app);
}
