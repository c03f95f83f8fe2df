#pragma once
// The calculation options menu shown after a chart has been calculated.
#include "chart/chart_session.hpp"

namespace celestra::chart {

enum class OptionsOutcome { kMainMenu, kAnotherChart };

OptionsOutcome CalculationOptionsMenu(ChartSession& session);

}  // namespace celestra::chart
