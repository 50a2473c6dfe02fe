// The system services list and its actions.
#include "AdminDashboardState.h"

void AdminDashboardState::_fetchServices()
{
    // The services panel is not part of the dashboard yet.
}
