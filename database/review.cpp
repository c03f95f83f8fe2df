/*
 * Runs the review of saved charts as a loop: a record is chosen while the database is held, loaded
 * into the session, displayed, and then offered in a menu of reports and further steps. The menu's
 * return value decides whether another chart is chosen. The session's chart carries the state
 * between these steps, above all ChartSlot, which counts the charts reviewed so far and decides
 * whether the comparison is offered.
 */
#include "database/review.hpp"

#include "base/failure.hpp"
#include "chart/calculate_charts.hpp"
#include "chart/chart_reports.hpp"
#include "database/chart_file.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/save_chart.hpp"
#include "database/selection.hpp"
#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

enum class SavedItem {
  kAspects,
  kMidpoints,
  kTable,
  kWheel,
  kCompare,
  kCalculate,
  kAnother,
  kMain
};

struct ItemText {
  SavedItem item;
  const char* text;
};

// The number the user types is a position in this list, not a SavedItem value, because the
// comparison is left out for the first chart. In slot 0 there are seven items and 5 jumps to the
// calculation; in later slots there are eight, 5 compares and 6 calculates.
std::vector<ItemText> SavedMenuItems(int chartSlot) {
  std::vector<ItemText> items = {{SavedItem::kAspects, "  DISPLAY ASPECTS"},
                                 {SavedItem::kMidpoints, "  DISPLAY MIDPOINTS"},
                                 {SavedItem::kTable, "  REDISPLAY CHART IN TABULAR FORMAT"},
                                 {SavedItem::kWheel, "  REDISPLAY CHART IN GRAPHIC FORMAT"}};
  if (chartSlot != 0)
    items.push_back({SavedItem::kCompare, "  COMPARE THIS CHART TO THE FIRST CHART"});
  items.push_back({SavedItem::kCalculate, "  JUMP TO CHART CALCULATION"});
  items.push_back({SavedItem::kAnother, "  REVIEW ANOTHER CHART"});
  items.push_back({SavedItem::kMain, "  RETURN TO MAIN MENU"});
  return items;
}

void DrawSavedMenu(shell::Console& console, const std::vector<ItemText>& items) {
  console.PrintAt(2, 22, "SAVED CHART OPTIONS MENU");
  console.PrintAt(3, 22, "------------------------");
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int number = static_cast<int>(k) + 1;
    console.PrintAt(3 + 2 * number, 20,
                    shell::PlainNumber(static_cast<float>(number)) + items[k].text);
  }
}

void RedisplayAsWheel(chart::ChartSession& session) {
  auto& console = session.console();
  // The wheel is refused before anything is drawn; the message stays until a key is pressed, and
  // 80 blanks then wipe its row.
  if (console.MonochromeFlag() == 1) {
    console.PrintAt(13, 1,
                    "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION    ");
    console.WaitKey();
    console.PrintAt(13, 1, std::string(80, ' '));
    return;
  }
  chart::DisplayChart(session, 1);
}

// A calculation run that counts the saved chart as its first chart.
void JumpToCalculation(chart::ChartSession& session) {
  // Catching the exception here ends only the calculation run: control goes back to the saved
  // chart menu, not out of the review.
  try {
    chart::CalculateCharts(session);
  } catch (const LeaveCalculationRun&) {
  }
}

}  // namespace

void LoadSavedChart(chart::ChartSession& session, const ChartRecord& record) {
  session.chart.SavedChartMode = 1;
  LoadChartFromRecord(record, session.chart, session.settings());
}

// Stays in the menu after a report, a comparison or a calculation. Only two items leave it: true
// asks the caller for another chart, false ends the review.
bool SavedChartOptionsMenu(chart::ChartSession& session) {
  auto& console = session.console();
  auto& chart = session.chart;
  for (;;) {
    console.ScreenReset();
    // Both flags are set again on each pass, so the menu starts from the same state whatever the
    // item chosen before did to them.
    chart.SavedChartMode = 1;
    session.program.FromSavedChartFlag = 1;
    const auto items = SavedMenuItems(chart.ChartSlot);
    const int count = static_cast<int>(items.size());
    int choice = 0;
    for (;;) {
      DrawSavedMenu(console, items);
      console.Locate(22, 28);
      console.ShowCursor(true);
      // An answer that is not a number counts as 0 and so falls below the first item; 2.7 is taken
      // as 2.
      choice = shell::WholePart(shell::LeadingNumber(console.PromptLine("CHOICE ")));
      if (choice >= 1 && choice <= count) break;
      // The inner loop draws the menu again without resetting the screen first, and leaves only
      // with a choice that is a valid index for the switch.
      console.PrintAt(24, 49, "NOT AN OPTION - REENTER CHOICE");
    }
    switch (items[static_cast<std::size_t>(choice - 1)].item) {
      case SavedItem::kAspects:
        chart::FindChartReport("aspects")->show(session);
        break;
      case SavedItem::kMidpoints:
        chart::FindChartReport("midpoints")->show(session);
        break;
      case SavedItem::kTable:
        chart::FindChartReport("table")->show(session);
        break;
      case SavedItem::kWheel:
        RedisplayAsWheel(session);
        break;
      case SavedItem::kCompare:
        // The comparison is a callback that may be unset; choosing the item then does nothing and
        // the menu comes back.
        if (session.compareToFirst) session.compareToFirst();
        break;
      case SavedItem::kCalculate:
        JumpToCalculation(session);
        break;
      case SavedItem::kAnother:
        return true;
      case SavedItem::kMain:
        session.program.FromSavedChartFlag = 0;
        return false;
    }
  }
}

void ReviewSavedCharts(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& flags = session.program.handler.flags();
  auto& chart = session.chart;
  console.ScreenReset();
  chart.SavedChartMode = 1;
  chart.TransitStartMode = 0;
  try {
    chart.ChartSlot = 0;
    for (bool again = true; again;) {
      shell::DeriveSettings(session.settings());
      // The chart file is open, and the database held, only while a chart is chosen: the
      // reports close every file when they retry after a printer fault.
      std::optional<ChartRecord> saved;
      {
        ReadHold hold(files, flags, steps::kIndexRecovery);
        ChartFile chartFile(files, files.FreeNumber());
        chartFile.Open(steps::kChartFileOpen);
        std::int32_t record = 0;
        // The record is kept in a variable declared outside this block, so it outlives both the
        // open file and the hold, and the display and menu below need neither.
        saved = SelectSavedChart(session, chartFile, SelectionMode::kReview, record);
        chartFile.Close(steps::kChartFileRead);
      }
      // Nothing chosen ends the review through the normal clean-up after the try block.
      if (!saved) break;
      LoadSavedChart(session, *saved);
      console.screen().Clear();
      chart::DisplayChart(session, session.settings().InitialDisplayFormat);
      again = SavedChartOptionsMenu(session);
      // Counted only after the menu, so the first chart is shown its menu with slot 0 and without
      // the comparison, and the second with slot 1.
      ++chart.ChartSlot;
    }
  } catch (const IndexMissing&) {
    // A missing index is reported on the screen and counts as handled: the clean-up below still
    // runs and the caller sees a normal return.
    ShowPointerFileNotFound(console);
  } catch (const Failure&) {
    // The same clean-up as on the normal path, done here because the rethrow skips it; the failure
    // itself is left to the caller.
    files.CloseAll();
    flags.saveInProgress = false;
    throw;
  }
  files.CloseAll();
  flags.saveInProgress = false;
}

}  // namespace celestra::database
