/*
 * Shows the Julian Day and sidereal time of a chart that is already calculated. The screen and the
 * CR LF report call the same two text functions, so both word the values alike.
 */
#include "chart/supplemental.hpp"

#include <cmath>

#include "shell/custom_parameters.hpp"
#include "shell/format.hpp"

namespace celestra::chart {
namespace {
const char* const kTitle = "SUPPLEMENTAL CALCULATIONS";

// The last two characters of the signed text of a whole number: " 5", "12".
std::string TwoCharacters(double whole) {
  std::string text = shell::SignedIntegerText(shell::Floor(whole));
  return text.size() > 2 ? text.substr(text.size() - 2) : text;
}
}  // namespace

std::string JulianDayText(double jd) {
  return "Julian Day: " + shell::PlainNumber(jd + 0.5);
}

std::string SiderealTimeText(float ramc) {
  const double degrees = static_cast<double>(ramc + 1E-22f) * 57.29577951307855;
  // A circle of 360 degrees is 24 hours, so 15 degrees make one hour. A RAMC of 1 radian is
  // 57.2958 degrees or 3.8197 hours; the fraction gives 49.18 minutes, and its fraction 10.99
  // seconds, which are cut, not rounded, to " 3h 49m 10s".
  const double hours = degrees / 15;
  const double wholeHours = std::floor(hours);
  const double minutes = (hours - wholeHours) * 60;
  const double seconds = std::floor((minutes - std::floor(minutes)) * 60);
  return "Sidereal Time: " + TwoCharacters(wholeHours) + "h " + TwoCharacters(minutes) + "m " +
         TwoCharacters(seconds) + "s";
}

std::string SupplementalReportText(const ChartData& chart) {
  return std::string(kTitle) + "\r\n" + std::string(25, '-') + "\r\n\r\n" +
         JulianDayText(chart.JulianDay) + "\r\n" + SiderealTimeText(chart.Ramc) + "\r\n";
}

void ShowSupplemental(shell::Console& console, double jd, float ramc, std::string_view prompt,
                      std::string_view suffix) {
  console.screen().Clear();
  console.PrintAt(2, 25, kTitle);
  console.PrintAt(3, 25, std::string(25, '-'));
  console.Locate(6, 3);
  console.PrintLine(JulianDayText(jd));
  console.Locate(8, 3);
  console.PrintLine(SiderealTimeText(ramc));
  console.FlushKeys();
  console.PrintAt(23, 40, std::string(prompt) + std::string(suffix));
  console.WaitKey();
}

}  // namespace celestra::chart
