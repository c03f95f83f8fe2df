#pragma once
// The calculation options menu shown after a chart has been calculated.
#include <string>
#include <vector>

#include "chart/chart_session.hpp"

namespace celestra::chart {

enum class OptionsOutcome { kMainMenu, kAnotherChart };

// What a menu item does.
enum class OptionsItem {
  kAspects,
  kMidpoints,
  kSupplemental,
  kTable,
  kWheel,
  kSave,
  kCompare,
  kAnotherChart,
  kMainMenu,
};

// The items in menu order: eight for the first chart of a run, nine (with the comparison as 7)
// for every later chart.
std::vector<OptionsItem> OptionsMenuItems(int chartSlot);
// The item's text as the menu prints it after its number.
std::string OptionsItemText(OptionsItem item);

OptionsOutcome CalculationOptionsMenu(ChartSession& session);

}  // namespace celestra::chart
