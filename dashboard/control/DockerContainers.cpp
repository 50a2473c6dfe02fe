// The Docker containers list and its actions.
#include "AdminDashboardState.h"

void AdminDashboardState::_fetchContainers()
{
    // The Docker panel is not part of the dashboard yet.
}
