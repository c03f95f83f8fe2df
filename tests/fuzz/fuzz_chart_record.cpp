// Chart records copied from other machines or damaged: decoding one into the chart in memory
// never fails and never yields a number that is not finite.
#include <cmath>
#include <cstdint>
#include <string>

#include "base/failure.hpp"
#include "chart/chart_data.hpp"
#include "database/chart_record.hpp"
#include "database/mbf.hpp"
#include "shell/custom_parameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace celestra;
  database::ChartRecord record(std::string(reinterpret_cast<const char*>(data), size));
  chart::ChartData chart;
  shell::Settings settings;
  try {
    database::LoadChartFromRecord(record, chart, settings);
  } catch (const Failure&) {
    return 0;
  }
  for (int i = 1; i <= 12; ++i)
    if (!std::isfinite(chart.Position[i])) __builtin_trap();
  return 0;
}
