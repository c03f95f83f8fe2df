#pragma once
// The chart reports as their ASCII-file hardcopies hold them, by name, for the batch command.
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"
#include "chart/chart_json.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// The names the batch command accepts.
std::vector<std::string> ChartReportNames();
// The report text with CR LF line ends, or nothing for an unknown name.
std::optional<std::string> ChartReportText(const std::string& name, const ChartData& chart,
                                           const shell::Settings& settings);
// The chart object with the report's values beside it and "report" naming it (the table is the
// chart itself).
Json ChartReportJson(const std::string& name, const ChartData& chart,
                     const shell::Settings& settings);

}  // namespace celestra::chart
