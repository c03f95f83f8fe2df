/*
 * Puts typed birth data through the chart code's own parsing, storing and conversion, and computes
 * a chart from it when asked.
 */
#include "tests/support/typed_chart.hpp"

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"

namespace celestra::testing {

void StoreTypedBirth(const TypedBirth& typed, chart::BirthData& birth) {
  float m = 0, d = 0, y = 0;
  chart::ParseDateText(typed.date, m, d, y);
  chart::StoreDate(birth, typed.date, m, d, y, 0);
  birth.AmPm = typed.ampm;
  birth.TimeEntered = typed.time;
  birth.ZoneEntered = typed.zone;
  birth.LongitudeEntered = typed.longitude;
  birth.LatitudeEntered = typed.latitude;
  // The conversion comes last because the entered fields set above are its input.
  chart::ConvertBirthData(birth, false);
}

chart::ChartData ChartOfTypedBirth(const TypedBirth& typed, const shell::Settings& settings) {
  chart::ChartData chart;
  StoreTypedBirth(typed, chart.birth);
  chart::ComputeChart(chart, settings);
  return chart;
}

}  // namespace celestra::testing
