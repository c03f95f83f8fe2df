#pragma once
// The chart as a compact table of positions and house cusps, on the screen and then, on
// request, on the printer or in an ASCII file.
#include <string>

#include "chart/chart_session.hpp"

namespace celestra::chart {

// A number as the report header shows it: shortest form, two decimals cut (not rounded) or
// padded, no leading zero before the point, no leading blank.
std::string FormatHeaderNumber(float x);
std::string HeaderLine(const BirthData& birth);
std::string NameLine(const BirthData& birth);

// The title of the cusp block as a report of the chart in its present state has it: the
// remarks follow, 18 blanks on, for a saved chart or a redisplay, not for a first display.
std::string CuspsTitle(const ChartData& chart, const shell::Settings& settings);
// The report from the empty line before the positions title to the end of the cusp block,
// with `separator` between the lines of each block and CR LF after complete lines.
std::string TableBody(const ChartData& chart, const shell::Settings& settings,
                      const std::string& cuspsTitle, const std::string& separator);
// The whole text the ASCII-file hardcopy of a display of the chart in its present state holds.
std::string TableHardcopyText(const ChartData& chart, const shell::Settings& settings);

void TabularReport(ChartSession& session);

}  // namespace celestra::chart
