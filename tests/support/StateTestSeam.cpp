/*
 * Writes test values straight into AdminDashboardState's private fields and then redraws it
 * exactly once. Each field present in the patch is copied and marks the part of the view it
 * belongs to; the marks are OR-ed together, so one redraw covers every touched part. Fields left
 * empty in the patch keep their current values.
 */
#include "StateTestSeam.h"

void StateTestSeam::apply(AdminDashboardState& state, const StatePatch& patch)
{
    using S = AdminDashboardState;
    // A bit set of the state's part flags; several fields map to the same part, so duplicates
    // collapse.
    unsigned parts = 0;
    if (patch.connected) {
        state._isConnected = *patch.connected;
        parts |= S::Connection;
    }
    if (patch.metrics) {
        state._metrics = *patch.metrics;
        parts |= S::Metrics;
    }
    if (patch.loadingMetrics) {
        state._isLoadingMetrics = *patch.loadingMetrics;
        parts |= S::Metrics;
    }
    if (patch.showCharts) {
        state._showCharts = *patch.showCharts;
        parts |= S::Metrics;
    }
    if (patch.mock) {
        state._isMockData = *patch.mock;
        parts |= S::Metrics;
    }
    if (patch.services) {
        state._services = *patch.services;
        parts |= S::Services;
    }
    if (patch.containers) {
        state._containers = *patch.containers;
        parts |= S::Containers;
    }
    if (patch.history) {
        state._metricsHistory = *patch.history;
        // Each history replacement raises the revision; changing timeRange alone leaves it as it
        // is.
        ++state.historyRevision_;
        parts |= S::History;
    }
    if (patch.timeRange) {
        state._selectedTimeRange = *patch.timeRange;
        parts |= S::History;
    }
    if (patch.loadingServices) {
        state._isLoadingServices = *patch.loadingServices;
        parts |= S::Services;
    }
    if (patch.serviceAction) {
        state._serviceActionInProgress = *patch.serviceAction;
        parts |= S::Services;
    }
    if (patch.loadingContainers) {
        state._isLoadingContainers = *patch.loadingContainers;
        parts |= S::Containers;
    }
    if (patch.containerAction) {
        state._containerActionInProgress = *patch.containerAction;
        parts |= S::Containers;
    }
    // Called even for an empty patch, with parts equal to 0.
    state.redraw(parts);
}
