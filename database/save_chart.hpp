#pragma once
// SAVE CHART TO FILE: the chart in memory becomes a new record of CHART.ZOD with its line in
// POINTER.ZOD, after the names, sex and a remark have been typed.
#include "chart/chart_session.hpp"

namespace celestra::database {

// Thrown by the save of a chart calculated from the saved-chart options menu (such a chart
// cannot be saved): the calculation run ends and that menu is shown again.
struct LeaveCalculationRun {};

// Returns to the calculation options menu; failures the handler sends to the main menu leave
// through shell::BackToMainMenu.
void SaveChart(chart::ChartSession& session);

}  // namespace celestra::database
