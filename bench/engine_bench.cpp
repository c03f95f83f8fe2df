// Timings of the astronomical engine: a whole chart, one single-planet call as the transits list
// makes them, and the house cusps of each system.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/random_births.hpp"
#include "chart/engine_path_setting.hpp"
#include "engine/angle_units.hpp"
#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"
#include "engine/moon.hpp"
#include "engine/part_of_fortune.hpp"
#include "engine/planets.hpp"
#include "engine/time_scales.hpp"
#include "engine/zodiac_offset.hpp"

namespace {

// The benchmarks run on the path CELESTRA_ENGINE_PATH names, as the program does.
[[maybe_unused]] const bool kEnginePathApplied = celestra::chart::UseEnginePathFromEnvironment();

using namespace celestra::engine;
using celestra::bench::RandomBirth;
using celestra::bench::RandomBirths;

struct WholeChart {
  TimeScales time;
  PlanetResults planets;
  MoonPosition moon;
  ChartAngles angles;
  HouseCusps cusps;
  double fortune;
};

// The engine's part of a chart calculation, in the order the chart driver calls it.
WholeChart ComputeWholeChart(double year, double month, double day, double universalHours,
                             double westLongitude, float latitude, int houseSystem, int zodiac) {
  WholeChart c{};
  c.time = ComputeTimeScales(year, month, day, universalHours, westLongitude);
  const double offset = ComputeZodiacOffset(c.time.centuries, zodiac, 0, 0).siderealOffset;
  c.planets = ComputePlanets(c.time.centuries, offset, false, 0);
  c.moon = ComputeMoon(c.time.centuries, offset);
  const AnglesAndCusps houses =
      ComputeAnglesAndCusps(c.time.ramc, c.time.obliquity, latitude, offset, houseSystem);
  c.angles = houses.angles;
  c.cusps = houses.cusps;
  c.fortune = ComputePartOfFortune(c.planets.sun, static_cast<float>(c.moon.longitude),
                                   static_cast<float>(c.angles.ascendant));
  return c;
}

const float kLatitude = static_cast<float>(Radians(40.5));

void BM_WholeChartPlacidus(benchmark::State& state) {
  double hours = 14.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeWholeChart(1962, 5, 3, hours, 74.0, kLatitude, 1, 1));
    hours += 1e-6;
  }
}
BENCHMARK(BM_WholeChartPlacidus);

void BM_WholeChartSiderealCampanus(benchmark::State& state) {
  double hours = 14.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeWholeChart(1962, 5, 3, hours, 74.0, kLatitude, 5, 2));
    hours += 1e-6;
  }
}
BENCHMARK(BM_WholeChartSiderealCampanus);

// The tropical chart of each birth in turn, in the house system given (1 Placidus, 2 Koch,
// 3 equal western, 4 equal eastern, 5 Campanus).
void BM_WholeChartRandomDates(benchmark::State& state) {
  const int system = static_cast<int>(state.range(0));
  const std::vector<RandomBirth> births = RandomBirths();
  std::size_t i = 0;
  for (auto _ : state) {
    const RandomBirth& b = births[i];
    benchmark::DoNotOptimize(
        ComputeWholeChart(b.year, b.month, b.day, b.hours, b.westLongitude, b.latitude, system, 1));
    i = (i + 1) % births.size();
  }
}
BENCHMARK(BM_WholeChartRandomDates)->DenseRange(1, 5)->ArgName("system");

void BM_SinglePlanet(benchmark::State& state) {
  const int planet = static_cast<int>(state.range(0));
  PlanetResults kept = ComputePlanets(0.62, 0.0, false, 0);
  double t = 0.62;
  for (auto _ : state) {
    kept = ComputePlanets(t, 0.0, true, planet, kept);
    benchmark::DoNotOptimize(kept);
    t += 1e-7;
  }
}
BENCHMARK(BM_SinglePlanet)->DenseRange(3, 10)->ArgName("planet");

void BM_AllPlanets(benchmark::State& state) {
  double t = 0.62;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePlanets(t, 0.0, false, 0));
    t += 1e-7;
  }
}
BENCHMARK(BM_AllPlanets);

// All planets and one planet (Jupiter, as the transits list asks for it) over the random birth
// dates: Kepler's iteration counts vary with the date.
void BM_PlanetsRandomDates(benchmark::State& state) {
  const int planet = static_cast<int>(state.range(0));
  const std::vector<RandomBirth> births = RandomBirths();
  std::vector<double> centuries;
  for (const RandomBirth& b : births) centuries.push_back((b.year - 1900 + b.month / 12.0) / 100);
  PlanetResults kept = ComputePlanets(0.62, 0.0, false, 0);
  std::size_t i = 0;
  for (auto _ : state) {
    kept = ComputePlanets(centuries[i], 0.0, planet != 0, planet, kept);
    benchmark::DoNotOptimize(kept);
    i = (i + 1) % centuries.size();
  }
}
BENCHMARK(BM_PlanetsRandomDates)->Arg(0)->Arg(6)->ArgName("planet");

void BM_Moon(benchmark::State& state) {
  double t = 0.62;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeMoon(t, 0.0));
    t += 1e-7;
  }
}
BENCHMARK(BM_Moon);

void BM_HouseCusps(benchmark::State& state) {
  const int system = static_cast<int>(state.range(0));
  const TimeScales ts = ComputeTimeScales(1962, 5, 3, 19.5, 74.0);
  double ramc = ts.ramc;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeAnglesAndCusps(ramc, ts.obliquity, kLatitude, 0.0, system));
    ramc += 1e-7;
  }
}
BENCHMARK(BM_HouseCusps)->DenseRange(1, 5)->ArgName("system");

}  // namespace
