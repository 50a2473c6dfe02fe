// The System Monitor card's one control: expanding and collapsing it.
#include "AdminDashboardState.h"

void AdminDashboardState::_toggleSystemMonitor()
{
    _showCharts = !_showCharts;
    redraw(Metrics);
}
