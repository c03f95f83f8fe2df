// The anchor the chart is measured against: the same births computed with Swiss Ephemeris'
// Moshier ephemeris (no data files), Sun to Pluto and the mean node with their daily motion, and
// the Placidus cusps and angles. Built only when its library is installed; the program never
// links it.

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <cmath>
#include <vector>

#include "bench/random_births.hpp"

namespace {

struct AnchorChart {
  double bodies[11][6];
  double cusps[13];
  double ascmc[10];
};

void BM_SwissEphemerisChartRandomDates(benchmark::State& state) {
  const std::vector<celestra::bench::RandomBirth> births = celestra::bench::RandomBirths();
  char error[AS_MAXCH];
  std::size_t i = 0;
  AnchorChart chart{};
  for (auto _ : state) {
    const auto& b = births[i];
    const double jd = swe_julday(static_cast<int>(b.year), static_cast<int>(b.month),
                                 static_cast<int>(b.day), b.hours, SE_GREG_CAL);
    for (int body = SE_SUN; body <= SE_MEAN_NODE; ++body)
      swe_calc_ut(jd, body, SEFLG_MOSEPH | SEFLG_SPEED, chart.bodies[body], error);
    swe_houses_ex(jd, SEFLG_MOSEPH, b.latitude * 180.0 / M_PI, -b.westLongitude, 'P', chart.cusps,
                  chart.ascmc);
    benchmark::DoNotOptimize(chart);
    i = (i + 1) % births.size();
  }
}
BENCHMARK(BM_SwissEphemerisChartRandomDates);

}  // namespace
