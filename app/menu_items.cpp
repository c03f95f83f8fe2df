#include "app/menu_items.hpp"

#include "chart/calculate_charts.hpp"
#include "compare/find_compatible_charts.hpp"
#include "database/file_utilities.hpp"
#include "database/review.hpp"
#include "database/save_chart.hpp"
#include "graphics/atlas.hpp"
#include "graphics/wheel.hpp"
#include "listings/comparison_listing.hpp"
#include "listings/transits_list.hpp"
#include "shell/help_pager.hpp"

namespace celestra::app {

void RegisterMenuItems(AppState& state) {
  shell::Program& program = state.program;
  state.charts.chartWheel = [&state] { graphics::ShowChartWheel(state.charts); };
  program.items[1] = [&state] { chart::CalculateCharts(state.charts); };
  program.items[4] = [&program] { shell::CustomSetupScreen(program); };
  program.items[3] = [&state] { compare::FindCompatibleCharts(state.charts); };
  state.charts.compareToFirst = [&state] { listings::CompareToFirstChart(state.charts); };
  state.charts.saveChart = [&state] { database::SaveChart(state.charts); };
  program.items[2] = [&state] { database::ReviewSavedCharts(state.charts); };
  program.items[7] = [&state] { database::FileUtilitiesMenu(state.charts); };
  program.items[5] = [&state] { listings::RunTransitsList(state.charts); };
  program.items[0] = [&program] {
    shell::ProgramAssistance(program.console, program.handler, program.console.MonochromeFlag(),
                             program.settings.foreground, program.settings.background);
  };
  program.items[6] = [&program] {
    // The atlas reports its failures with the handler's atlas flag set; the handler is back to
    // its usual cases however the atlas ends.
    struct ReinstallHandler {
      shell::FailureFlags& flags;
      ~ReinstallHandler() { flags.inAtlas = false; }
    } reinstall{program.handler.flags()};
    graphics::AtlasMenu(program);
  };
}

}  // namespace celestra::app
