#pragma once
// The fixed order in which the engine fills the chart in memory.
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "engine/house_cusps.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// The engine's house-system code for the house-system parameter.
int HouseSystemCode(int parameter);

// Fills the time and frame values, the positions, their texts and the cusps from the birth
// data (with the 12 hours of a PM time added to UniversalHours first). Honours TimeOnlyFlag,
// TransitStartMode and BodyIndex. Throws Failure{5, step} when the houses cannot be computed.
void ComputeChart(ChartData& chart, const shell::Settings& settings);
// The same with a batch command's choices of house system and zodiac.
void ComputeChart(ChartData& chart, const shell::Settings& settings, const ChartChoices& choices);

// The angles and cusps of the chart's house system: the custom parameters' one, or the one the
// choices name; with the polar fallback chosen, Porphyry's where Placidus or Koch fail (noted
// in chart.PolarFallbackFrom). Sets chart.FirstCuspOwnText. Throws Failure{5, step}.
engine::AnglesAndCusps HousesOf(ChartData& chart, double ramc, double obliquity, double latitude,
                                double siderealOffset, const shell::Settings& settings,
                                const ChartChoices& choices);
// Stores cusp k (1..12) and its text.
void SetCusp(ChartData& chart, int k, double longitude);

}  // namespace celestra::chart
