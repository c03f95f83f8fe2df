#include "chart/chart_reports.hpp"

#include "chart/tabular_report.hpp"

namespace celestra::chart {

std::vector<std::string> ChartReportNames() { return {"table"}; }

std::optional<std::string> ChartReportText(const std::string& name, const ChartData& chart,
                                           const shell::Settings& settings) {
  if (name == "table") return TableHardcopyText(chart, settings);
  return std::nullopt;
}

}  // namespace celestra::chart
