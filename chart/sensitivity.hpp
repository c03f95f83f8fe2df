#pragma once
// Birth-time sensitivity: the moments near a birth time at which the chart's signs and houses
// change, found by a scan of every minute and refined to the second between the two minutes
// that differ.
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"

namespace celestra::chart {

// What is watched: the sign of the ASC, the MC, the Moon and each cusp, and the house of each
// other point.
struct SensitiveItem {
  std::string point;   // the table's name ("ASC", "MOO") or C1..C12 for a cusp
  bool house = false;  // false: its sign (0 Aries .. 11 Pisces); true: its house (1..12)
};

// The items, in the order they are reported.
const std::vector<SensitiveItem>& SensitiveItems();

// The value of every item in a chart, in the order of SensitiveItems().
std::vector<int> SensitiveValues(const ChartData& chart);

struct SensitivityChange {
  double minutes = 0;  // from the birth time, to the second
  int item = 0;        // index into SensitiveItems()
  int from = 0;
  int to = 0;
};

// The stretch of the window in which an item keeps one value.
struct SensitivityStretch {
  int item = 0;
  int value = 0;
  double fromMinutes = 0;
  double toMinutes = 0;
};

struct SensitivityScan {
  std::vector<SensitivityChange> changes;     // by time, then by item
  std::vector<SensitivityStretch> stretches;  // by item, then by time
};

// Scans the chart of every whole minute from -window to +window minutes around the birth
// (`chartAt(minutes)` giving the chart of that offset) and refines each change between two
// neighbouring minutes to the second by bisection.
SensitivityScan ScanSensitivity(const std::function<ChartData(double)>& chartAt, int window);

}  // namespace celestra::chart
