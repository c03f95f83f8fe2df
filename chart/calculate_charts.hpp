#pragma once
// CALCULATE CHARTS: birth data, calculation, first display and the calculation options.
#include "chart/chart_session.hpp"

namespace celestra::chart {

// Shows the chart in memory as a table (0) or as the chart wheel (1).
void DisplayChart(ChartSession& session, int format);

// Main-menu item 2 (and a run started from the saved-chart options, which counts the saved
// chart as the first one).
void CalculateCharts(ChartSession& session);

// One chart of a run, entered for every "CALCULATE ANOTHER CHART"; returns false when the user
// left at the date prompt.
bool CalculateOneChart(ChartSession& session);

}  // namespace celestra::chart
