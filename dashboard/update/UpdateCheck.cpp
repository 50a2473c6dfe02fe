// Version lookup and release checks.
#include "AdminDashboardState.h"

void AdminDashboardState::_loadAppVersion()
{
    // The version lookup is not part of the dashboard yet: "1.0.0" stays.
}

void AdminDashboardState::_checkForUpdates()
{
    emit updateCheckStarted();
}
