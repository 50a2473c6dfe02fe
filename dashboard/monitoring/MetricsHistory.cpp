// Loading the recorded history for the chosen span.
#include "AdminDashboardState.h"

void AdminDashboardState::_fetchMetricsHistory()
{
    // The history charts are not part of the dashboard yet.
}
