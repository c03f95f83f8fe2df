// The transits list's search, timed: a 12-month run over all ten planets and all nine aspects
// with the Moon's nodes on, for a few charts and start dates. Besides the time, the counters
// give the points searched, the hits, the ephemeris evaluations per hit and the longest
// refinement, and each planet's evaluations per hit of its own.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/time_scales.hpp"
#include "engine/transit_order.hpp"
#include "listings/transits_points.hpp"
#include "listings/transits_search.hpp"
#include "shell/tables.hpp"
#include "tests/support/typed_chart.hpp"

namespace {

using namespace celestra;

listings::NatalPoints Natal(const testing::TypedBirth& birth) {
  const chart::ChartData chart = testing::ChartOfTypedBirth(birth);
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

struct Run {
  testing::TypedBirth birth;
  double year, month, day;
};

const Run kRuns[] = {
    {{"07.04.1976", 10.30f, "AM", 5, 74, 40.43f}, 2024, 1, 1},
    {{"11.23.1958", 3.15f, "PM", -1, -13.24f, 52.31f}, 1999, 6, 1},
    {{"02.29.1992", 11.59f, "PM", 8, 122.25f, 37.47f}, 2031, 5, 15},
};

void BM_TransitsSearch(benchmark::State& state) {
  const Run& run = kRuns[state.range(0)];
  const listings::NatalPoints natal = Natal(run.birth);
  listings::TransitPeriod period;
  period.startJulianDay = engine::JulianDayOfDate(run.year, run.month, run.day);
  period.longitude = 74;
  period.days = 365;
  const auto points = listings::SortedSensitivePoints(natal, listings::kAllAspectCount);
  CountingEphemeris ephemeris;
  listings::TransitSearchResult result;
  long runs = 0;
  for (auto _ : state) {
    // The search works on its own copy of the points.
    std::vector<listings::SensitivePoint> work = points;
    result = listings::SearchTransits(ephemeris, work, period, 1);
    benchmark::DoNotOptimize(result);
    ++runs;
  }
  state.SetLabel(run.birth.date + " from " + std::to_string(static_cast<int>(run.month)) + "." +
                 std::to_string(static_cast<int>(run.day)) + "." +
                 std::to_string(static_cast<int>(run.year)));
  const double hits = static_cast<double>(result.hits.size());
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["hits"] = hits;
  state.counters["evaluations/hit"] =
      hits > 0 ? static_cast<double>(result.stats.evaluations) / hits : 0.0;
  state.counters["longestRefinement"] = result.stats.longestRefinement;
  for (int planet = 1; planet <= 10; ++planet) {
    const int point = engine::TransitOrderToChartPoint(planet);
    long planetHits = 0;
    for (const auto& hit : result.hits) planetHits += hit.planet == planet ? 1 : 0;
    // The slow planets' start longitudes are read once more when the list has to be cut.
    const double evaluations = static_cast<double>(ephemeris.count[point]) / runs;
    state.counters[shell::Tables().PointNames[static_cast<std::size_t>(point)] + "/hit"] =
        planetHits > 0 ? evaluations / static_cast<double>(planetHits) : 0.0;
  }
}
BENCHMARK(BM_TransitsSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
