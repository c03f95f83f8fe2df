// The transits list's search, timed: a 12-month run over all ten planets and all nine aspects
// with the Moon's nodes on, for a few charts and start dates. Prints the time and the ephemeris
// evaluations per reported hit, for the whole run and for each planet.
#include <chrono>
#include <cstdio>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "engine/time_scales.hpp"
#include "engine/transit_order.hpp"
#include "listings/transits_points.hpp"
#include "listings/transits_search.hpp"
#include "shell/tables.hpp"

namespace {

using namespace celestra;

listings::NatalPoints Natal(const char* date, float time, const char* ampm, float zone,
                            float longitude, float latitude) {
  chart::ChartData chart;
  auto& b = chart.birth;
  float m = 0, d = 0, y = 0;
  chart::ParseDateText(date, m, d, y);
  chart::StoreDate(b, date, m, d, y, 0);
  b.AmPm = ampm;
  b.TimeEntered = time;
  b.ZoneEntered = zone;
  b.LongitudeEntered = longitude;
  b.LatitudeEntered = latitude;
  chart::ConvertBirthData(b, false);
  chart::ComputeChart(chart, shell::Settings{});
  listings::NatalPoints natal;
  for (int i = 1; i <= 15; ++i) natal.position[static_cast<std::size_t>(i)] = chart.Position[i];
  for (int c = 1; c <= 12; ++c) natal.cusp[static_cast<std::size_t>(c)] = chart.Cusp[c];
  natal.count = 14;
  return natal;
}

// Counts the evaluations of one planet at a time.
class CountingEphemeris : public listings::TransitEphemeris {
 public:
  double Longitude(int chartPoint, double t) override {
    ++count[chartPoint];
    return engine_.Longitude(chartPoint, t);
  }
  long count[11] = {};

 private:
  listings::EngineEphemeris engine_;
};

}  // namespace

int main() {
  struct Run {
    const char* name;
    listings::NatalPoints natal;
    double year, month, day;
  };
  const Run runs[] = {
      {"07.04.1976 from 01.01.2024", Natal("07.04.1976", 10.30f, "AM", 5, 74, 40.43f), 2024, 1, 1},
      {"11.23.1958 from 06.01.1999", Natal("11.23.1958", 3.15f, "PM", -1, -13.24f, 52.31f), 1999, 6,
       1},
      {"02.29.1992 from 05.15.2031", Natal("02.29.1992", 11.59f, "PM", 8, 122.25f, 37.47f), 2031, 5,
       15},
  };
  for (const auto& run : runs) {
    listings::TransitPeriod period;
    period.startJulianDay = engine::JulianDayOfDate(run.year, run.month, run.day);
    period.longitude = 74;
    period.days = 365;
    CountingEphemeris ephemeris;
    auto points = listings::SortedSensitivePoints(run.natal, listings::kAllAspectCount);
    const auto begin = std::chrono::steady_clock::now();
    const auto result = listings::SearchTransits(ephemeris, points, period, 1);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf(
        "%s: %zu points, %zu hits, %ld evaluations, %.2f per hit, %.1f ms, longest "
        "refinement %d\n",
        run.name, points.size(), result.hits.size(), result.stats.evaluations,
        static_cast<double>(result.stats.evaluations) / result.hits.size(), ms,
        result.stats.longestRefinement);
    for (int planet = 1; planet <= 10; ++planet) {
      const int point = engine::TransitOrderToChartPoint(planet);
      long hits = 0;
      for (const auto& hit : result.hits) hits += hit.planet == planet ? 1 : 0;
      // The slow planets' start longitudes are read once more when the list has to be cut.
      std::printf("  %s %5ld hits %5ld evaluations %6.2f per hit\n",
                  shell::Tables().PointNames[static_cast<std::size_t>(point)].c_str(), hits,
                  ephemeris.count[point],
                  hits ? static_cast<double>(ephemeris.count[point]) / hits : 0.0);
    }
  }
  return 0;
}
