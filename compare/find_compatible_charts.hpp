#pragma once
// FIND COMPATIBLE CHARTS: the criteria screen, the choice of the primary charts, the report
// target, and the search of the chart file with its progress lines and its Esc check.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_session.hpp"

namespace celestra::compare {

// The record numbers typed at the R listing: a number equal to the one before it is dropped
// again; at most 100 are kept.
class RecordNumberList {
 public:
  static constexpr std::size_t kLimit = 100;
  // True when the number was kept.
  bool Enter(std::int32_t record);
  bool Full() const { return records_.size() >= kLimit; }
  const std::vector<std::int32_t>& records() const { return records_; }

 private:
  std::vector<std::int32_t> records_;
};

// The answer rules of the criteria screen; false means the question is asked again.
// A birth-year limit: empty for none, else exactly four characters.
bool ReadYearLimit(const std::string& answer, std::int32_t& limit);
// A minimum index: at least four characters.
bool ReadMinimumIndex(const std::string& answer, std::int32_t& minimum);
// The minimum compatibility: anything but an empty answer.
bool ReadMinimumCompatibility(const std::string& answer, float& minimum);

// Main-menu item 4.
void FindCompatibleCharts(chart::ChartSession& session);

}  // namespace celestra::compare
