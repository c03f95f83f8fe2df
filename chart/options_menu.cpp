#include "chart/options_menu.hpp"

namespace celestra::chart {

// Until the options menu is built, a run ends after the first display of its chart.
OptionsOutcome CalculationOptionsMenu(ChartSession&) { return OptionsOutcome::kMainMenu; }

}  // namespace celestra::chart
