/*
 * Finds when signs and houses change around a birth time. SensitiveItems and SensitiveValues must
 * keep the same order, because the scan compares neighbouring minutes index by index and reports
 * that index as the item. Each difference is narrowed down with further charts from chartAt, then
 * recorded both as a change and as the end of a stretch.
 */
#include "chart/sensitivity.hpp"

#include <algorithm>

#include "chart/zodiac_place.hpp"
#include "engine/crossing.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {
namespace {

std::string TableName(int point) {
  std::string name = shell::Tables().PointNames[static_cast<std::size_t>(point)];
  // For an all-blank name the search gives npos, npos + 1 wraps to 0 and the whole name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The chart points whose house is watched: all but the two angles, which stand on their cusps.
constexpr int kHousePoints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15};

}  // namespace

const std::vector<SensitiveItem>& SensitiveItems() {
  static const std::vector<SensitiveItem> items = [] {
    std::vector<SensitiveItem> all = {
        {TableName(11), false}, {TableName(12), false}, {TableName(2), false}};
    for (int k = 1; k <= 12; ++k) all.push_back({"C" + std::to_string(k), false});
    for (int point : kHousePoints) all.push_back({TableName(point), true});
    return all;
  }();
  return items;
}

// Index 0 is the Ascendant's sign, 3 the first cusp's and 15 the house of point 1, with 28 values
// in all.
std::vector<int> SensitiveValues(const ChartData& chart) {
  std::vector<int> values;
  values.reserve(SensitiveItems().size());
  for (int point : {11, 12, 2})
    values.push_back(SignOf(chart.Position[static_cast<std::size_t>(point)]).index);
  for (int k = 1; k <= 12; ++k)
    values.push_back(SignOf(chart.Cusp[static_cast<std::size_t>(k)]).index);
  for (int point : kHousePoints)
    values.push_back(HouseOf(chart.Position[static_cast<std::size_t>(point)], chart.Cusp));
  return values;
}

SensitivityScan ScanSensitivity(const std::function<ChartData(double)>& chartAt, int window) {
  SensitivityScan scan;
  const std::size_t count = SensitiveItems().size();
  std::vector<int> previous = SensitiveValues(chartAt(-window));
  std::vector<double> stretchStart(count, -window);
  for (int m = -window + 1; m <= window; ++m) {
    const std::vector<int> current = SensitiveValues(chartAt(m));
    for (std::size_t i = 0; i < count; ++i) {
      if (current[i] == previous[i]) continue;
      const int before = previous[i];
      // -1 while the item still has its value of the minute before, +1 once it has changed.
      auto changed = [&](double minutes) {
        // Any value other than the old one counts as changed, even if it is not yet the value of
        // minute m.
        return SensitiveValues(chartAt(minutes))[i] == before ? -1.0 : 1.0;
      };
      // The old value at m - 1 and a different one at m give opposite signs, which bracket the
      // change; 1/120 minute is half a second.
      const double at = engine::RefineRoot(changed, m - 1, m, 1.0 / 120.0);
      scan.changes.push_back({at, static_cast<int>(i), before, current[i]});
      scan.stretches.push_back({static_cast<int>(i), before, stretchStart[i], at});
      stretchStart[i] = at;
    }
    previous = current;
  }
  // Closes the stretch still open for each item; one that never changed gets a single stretch from
  // -window to window.
  for (std::size_t i = 0; i < count; ++i)
    scan.stretches.push_back(
        {static_cast<int>(i), previous[i], stretchStart[i], static_cast<double>(window)});
  std::stable_sort(
      scan.changes.begin(), scan.changes.end(),
      [](const SensitivityChange& a, const SensitivityChange& b) { return a.minutes < b.minutes; });
  // Stretches were added as they ended, with the items mixed, so they are grouped by item here.
  std::stable_sort(scan.stretches.begin(), scan.stretches.end(),
                   [](const SensitivityStretch& a, const SensitivityStretch& b) {
                     return a.item != b.item ? a.item < b.item : a.fromMinutes < b.fromMinutes;
                   });
  return scan;
}

}  // namespace celestra::chart
