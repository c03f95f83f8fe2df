/*
 * Prints the numbered menu, reads a choice and runs the matching action, until another chart or
 * the main menu is chosen. One list of items, built from the chart's slot, gives the printed
 * numbers, the accepted range and the action, so the three agree. Reports are looked up by name,
 * while saving and comparing go through session hooks that may be unset.
 */
#include "chart/options_menu.hpp"

#include "chart/calculate_charts.hpp"
#include "chart/chart_reports.hpp"
#include "shell/format.hpp"
#include "shell/main_loop.hpp"

namespace celestra::chart {
namespace {
const char* const kWheelRefused =
    "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION    ";

// Item n stands on row 2 + 2n, so item 1 is on row 4 and item 9 on row 20, which leaves row 22 for
// the prompt and row 24 for the error message.
void DrawMenu(shell::Console& console, const std::vector<OptionsItem>& items) {
  console.PrintAt(1, 22, "CALCULATION OPTIONS MENU");
  console.PrintAt(2, 22, "------------------------");
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int number = static_cast<int>(k) + 1;
    console.PrintAt(2 + 2 * number, 20,
                    shell::PlainNumber(static_cast<float>(number)) + OptionsItemText(items[k]));
  }
}

// The refusal stands on row 13, free between items 5 and 6, until a key is pressed, and is then
// blanked. Without a chartWheel in the session nothing is drawn.
void RedisplayAsWheel(ChartSession& session) {
  auto& console = session.console();
  if (console.MonochromeFlag() == 1) {
    console.PrintAt(13, 1, kWheelRefused);
    console.WaitKey();
    console.PrintAt(13, 1, std::string(80, ' '));
    return;
  }
  if (session.chartWheel) DisplayChart(session, 1);
}

// Calling an empty std::function throws std::bad_function_call, so an unset hook makes its item do
// nothing and the menu comes back.
void RunIfSet(const std::function<void()>& entry) {
  if (entry) entry();
}
}  // namespace

std::vector<OptionsItem> OptionsMenuItems(int chartSlot) {
  std::vector<OptionsItem> items = {OptionsItem::kAspects,      OptionsItem::kMidpoints,
                                    OptionsItem::kSupplemental, OptionsItem::kTable,
                                    OptionsItem::kWheel,        OptionsItem::kSave};
  // This shifts the later items: another chart is 7 without the comparison and 8 with it, so the
  // choice must be acted on by item, not by number.
  if (chartSlot != 0) items.push_back(OptionsItem::kCompare);
  items.push_back(OptionsItem::kAnotherChart);
  items.push_back(OptionsItem::kMainMenu);
  return items;
}

std::string OptionsItemText(OptionsItem item) {
  switch (item) {
    case OptionsItem::kAspects:
      return "  DISPLAY ASPECTS";
    case OptionsItem::kMidpoints:
      return "  DISPLAY MIDPOINTS";
    case OptionsItem::kSupplemental:
      return "  DISPLAY SUPPLEMENTAL CALCULATIONS";
    case OptionsItem::kTable:
      return "  REDISPLAY CHART IN TABULAR FORMAT";
    case OptionsItem::kWheel:
      return "  REDISPLAY CHART IN GRAPHIC FORMAT";
    case OptionsItem::kSave:
      return "  SAVE CHART TO FILE";
    case OptionsItem::kCompare:
      return "  COMPARE THIS CHART TO THE FIRST CHART";
    case OptionsItem::kAnotherChart:
      return "  CALCULATE ANOTHER CHART";
    case OptionsItem::kMainMenu:
      return "  RETURN TO MAIN MENU";
  }
  return "";
}

OptionsOutcome CalculationOptionsMenu(ChartSession& session) {
  auto& console = session.console();
  auto& chart = session.chart;
  for (;;) {
    console.ScreenReset();
    // Cleared on each round, so the tabular report decides by FreshChartFlag alone whether it
    // prints the name, the header and the remarks.
    chart.SavedChartMode = 0;
    const auto items = OptionsMenuItems(chart.ChartSlot);
    const int count = static_cast<int>(items.size());
    int choice = 0;
    for (;;) {
      DrawMenu(console, items);
      console.Locate(22, 28);
      console.ShowCursor(true);
      choice = shell::MenuChoiceFromAnswer(console.PromptLine("CHOICE "));
      // Keeps the index choice - 1 inside the list: with eight items, 0 and 9 are refused and the
      // menu is drawn again without a screen reset.
      if (choice >= 1 && choice <= count) break;
      console.PrintAt(24, 49, "NOT AN OPTION - REENTER CHOICE");
    }
    switch (items[static_cast<std::size_t>(choice - 1)]) {
      case OptionsItem::kAspects:
        FindChartReport("aspects")->show(session);
        break;
      case OptionsItem::kMidpoints:
        FindChartReport("midpoints")->show(session);
        break;
      case OptionsItem::kSupplemental:
        FindChartReport("supplemental")->show(session);
        break;
      case OptionsItem::kTable:
        FindChartReport("table")->show(session);
        break;
      case OptionsItem::kWheel:
        RedisplayAsWheel(session);
        break;
      case OptionsItem::kSave:
        RunIfSet(session.saveChart);
        break;
      case OptionsItem::kCompare:
        RunIfSet(session.compareToFirst);
        break;
      case OptionsItem::kAnotherChart:
        return OptionsOutcome::kAnotherChart;
      case OptionsItem::kMainMenu:
        return OptionsOutcome::kMainMenu;
    }
  }
}

}  // namespace celestra::chart
