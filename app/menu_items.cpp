#include "app/menu_items.hpp"

#include "chart/calculate_charts.hpp"

namespace celestra::app {

void RegisterMenuItems(AppState& state) {
  shell::Program& program = state.program;
  program.items[1] = [&state] { chart::CalculateCharts(state.charts); };
  program.items[4] = [&program] { shell::CustomSetupScreen(program); };
}

}  // namespace celestra::app
