#pragma once
// The chart in memory as JSON, for scripts and other programs.
#include <string>
#include <string_view>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

std::string ChartJson(const ChartData& chart, const shell::Settings& settings);

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8);

}  // namespace celestra::chart
