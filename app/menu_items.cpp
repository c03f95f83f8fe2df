/*
 * Builds the main menu by tying each number to a function that opens a screen, and gives the chart
 * session the callbacks it needs to reach the wheel, the comparison and saving. Items that work on
 * the database are wrapped so that an abandoned lock wait or an unusable journal ends the item and
 * not the program. The functions keep references to the shared state, which must live as long as
 * the menu is used.
 */
#include "app/menu_items.hpp"

#include "chart/calculate_charts.hpp"
#include "compare/find_compatible_charts.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/file_utilities.hpp"
#include "database/review.hpp"
#include "database/save_chart.hpp"
#include "graphics/atlas.hpp"
#include "graphics/wheel.hpp"
#include "listings/comparison_listing.hpp"
#include "listings/transits_list.hpp"
#include "shell/help_pager.hpp"

namespace celestra::app {
namespace {

// A database operation ends at the main menu when the wait for the chart file is given up or
// its journal cannot be applied.
std::function<void()> HoldingDatabase(shell::Program& program, std::function<void()> item) {
  // The item is moved into the returned function, but the program is held by reference. Exceptions
  // other than the two below pass through.
  return [&program, item = std::move(item)] {
    try {
      item();
    } catch (const database::LockWaitAbandoned&) {
      // The exception left the item midway, so its open files are closed and the printout flag is
      // cleared; left set, it would still claim a running printout at the next screen.
      program.console.pc().files().CloseAll();
      program.handler.flags().birthDataPrintoutRunning = false;
    } catch (const database::JournalUnusable& unusable) {
      program.console.pc().files().CloseAll();
      program.handler.flags().birthDataPrintoutRunning = false;
      database::ShowJournalUnusable(program.console, unusable.problem);
    }
  };
}

}  // namespace

void RegisterMenuItems(AppState& state) {
  shell::Program& program = state.program;
  // Installed before any item can run, so that a wait for the lock is shown on this console.
  database::SetLockWaiter(database::MakeScreenWaiter(program.console));
  state.charts.chartWheel = [&state] { graphics::ShowChartWheel(state.charts); };
  state.charts.compareToFirst = [&state] { listings::CompareToFirstChart(state.charts); };
  // Saving carries its own guard because CALCULATE CHARTS below has none; after a caught failure,
  // control returns to whoever called saveChart.
  state.charts.saveChart =
      HoldingDatabase(program, [&state] { database::SaveChart(state.charts); });
  program.menu = {
      {1, "PROGRAM ASSISTANCE",
       [&program] {
         // The colours are read when the entry is chosen, so changes made since the menu was built
         // count.
         shell::ProgramAssistance(program.console, program.handler,
                                  program.console.MonochromeFlag(), program.settings.foreground,
                                  program.settings.background);
       }},
      {2, "CALCULATE CHARTS", [&state] { chart::CalculateCharts(state.charts); }},
      {3, "REVIEW SAVED CHARTS",
       HoldingDatabase(program, [&state] { database::ReviewSavedCharts(state.charts); })},
      {4, "FIND COMPATIBLE CHARTS",
       HoldingDatabase(program, [&state] { compare::FindCompatibleCharts(state.charts); })},
      {5, "CUSTOM SET-UP", [&program] { shell::CustomSetupScreen(program); }},
      {6, "TRANSITS LIST",
       HoldingDatabase(program, [&state] { listings::RunTransitsList(state.charts); })},
      {7, "U.S. AND WORLD ATLAS",
       [&program] {
         // The atlas reports its failures with the handler's atlas flag set; the handler is
         // back to its usual cases however the atlas ends.
         struct ReinstallHandler {
           shell::FailureFlags& flags;
           // A destructor clears the flag, so an exception from the atlas clears it as well.
           ~ReinstallHandler() { flags.inAtlas = false; }
         } reinstall{program.handler.flags()};
         graphics::AtlasMenu(program);
       }},
      {8, "FILE UTILITIES MENU",
       HoldingDatabase(program, [&state] { database::FileUtilitiesMenu(state.charts); })},
  };
}

}  // namespace celestra::app
