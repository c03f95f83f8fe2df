#pragma once
// The chart reports, one table for everything that names them: the batch commands' --report
// (their usage and option help), the JSON Schema's "report" values, and the calculation menu's
// screens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_data.hpp"
#include "chart/chart_json.hpp"
#include "chart/chart_session.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

struct ChartReport {
  // The name --report takes and the JSON "report" holds.
  std::string_view name;
  // The report as its ASCII-file hardcopy holds it, with CR LF line ends.
  std::string (*text)(const ChartData& chart, const shell::Settings& settings);
  // The report's values beside the chart object (none for the table, which is the chart).
  Json (*json)(const ChartData& chart, const shell::Settings& settings);
  // The report's screen in the interactive program.
  void (*show)(ChartSession& session);
};

// Every report, the table first (the default).
const std::vector<ChartReport>& ChartReports();
// The report named `name`, or nullptr.
const ChartReport* FindChartReport(std::string_view name);
// The names joined by `separator`, as a usage writes them: "table|aspects|...".
std::string ChartReportNameList(std::string_view separator);

// The names the batch command accepts.
std::vector<std::string> ChartReportNames();
// The report text with CR LF line ends, or nothing for an unknown name.
std::optional<std::string> ChartReportText(const std::string& name, const ChartData& chart,
                                           const shell::Settings& settings);
// The chart object with the report's values beside it and "report" naming it (the table is the
// chart itself).
Json ChartReportJson(const std::string& name, const ChartData& chart,
                     const shell::Settings& settings);
// The same as an indented document (JsonDocument of the above), written without the tree.
std::string ChartReportDocument(const std::string& name, const ChartData& chart,
                                const shell::Settings& settings);

}  // namespace celestra::chart
