#pragma once
// The chart in memory as JSON, for scripts and other programs.
#include <string>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

std::string ChartJson(const ChartData& chart, const shell::Settings& settings);

}  // namespace celestra::chart
