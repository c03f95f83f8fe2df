#pragma once
// The fixed order in which the engine fills the chart in memory.
#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// The engine's house-system code for the house-system parameter.
int HouseSystemCode(int parameter);

// Fills the time and frame values, the positions, their texts and the cusps from the birth
// data (with the 12 hours of a PM time added to UniversalHours first). Honours TimeOnlyFlag,
// TransitStartMode and BodyIndex. Throws Failure{5, step} when the houses cannot be computed.
void ComputeChart(ChartData& chart, const shell::Settings& settings);

}  // namespace celestra::chart
