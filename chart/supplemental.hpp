#pragma once
// SUPPLEMENTAL CALCULATIONS: the Julian Day at noon of the birth date and the sidereal time.
#include <string>
#include <string_view>

#include "chart/chart_data.hpp"
#include "shell/console.hpp"

namespace celestra::chart {

// "Julian Day: " and the day number at noon (jd is the number at 0h).
std::string JulianDayText(double jd);
// "Sidereal Time: " and the hours, minutes and whole seconds of the RAMC (radians), each in two
// characters ("Sidereal Time:  3h 49m 10s").
std::string SiderealTimeText(float ramc);
// The screen's title and two values as lines with CR LF ends, for the batch command.
std::string SupplementalReportText(const ChartData& chart);

// The screen, then prompt + suffix at row 23, column 40 and one key.
void ShowSupplemental(shell::Console& console, double jd, float ramc, std::string_view prompt,
                      std::string_view suffix);

}  // namespace celestra::chart
