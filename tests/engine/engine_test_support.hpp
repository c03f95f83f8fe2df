#pragma once

// Helpers shared by the engine tests: circular angle differences, the reference fixtures and a
// whole chart composed from the engine's routines in the order the chart driver calls them.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/angle_units.hpp"
#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"
#include "engine/moon.hpp"
#include "engine/part_of_fortune.hpp"
#include "engine/planets.hpp"
#include "engine/time_scales.hpp"
#include "engine/vector_math.hpp"
#include "engine/zodiac_offset.hpp"

namespace celestra::engine::testing {

// a - b reduced into -180 .. 180 degrees.
inline double AngleDifference(double a, double b) {
  return std::remainder(a - b, 360.0);
}

// The numeric rows of a fixture file (lines starting with '#' are comments).
inline std::vector<std::vector<double>> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CELESTRA_TEST_DATA_DIR) + "/data/" + name);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<double> row;
    for (double x; fields >> x;) row.push_back(x);
    rows.push_back(row);
  }
  return rows;
}

struct BirthMoment {
  double year, month, day;
  double universalHours;  // decimal hours, zone already added
  double westLongitude;   // degrees
  double latitude;        // degrees
};

struct Chart {
  TimeScales time;
  ZodiacOffset zodiac;
  PlanetResults planets;
  MoonPosition moon;
  ChartAngles angles;
  HouseCusps cusps;
  double fortune;
};

// The whole chart: time scales, zodiac offset, planets, Moon and node, angles, cusps and the
// Part of Fortune, with the stored single-precision values fed on as the chart stores them.
inline Chart ComputeWholeChart(const BirthMoment& b, int houseSystem, int zodiac = 1,
                               int adjustDegrees = 0, int adjustMinutes = 0) {
  Chart c{};
  c.time = ComputeTimeScales(b.year, b.month, b.day, b.universalHours, b.westLongitude);
  c.zodiac = ComputeZodiacOffset(c.time.centuries, zodiac, adjustDegrees, adjustMinutes);
  const double offset = c.zodiac.siderealOffset;
  c.planets = ComputePlanets(c.time.centuries, offset, false, 0);
  c.moon = ComputeMoon(c.time.centuries, offset);
  const double latitude = static_cast<float>(Radians(b.latitude));
  c.angles = ComputeAngles(c.time.ramc, c.time.obliquity, latitude, offset);
  c.cusps = ComputeHouseCusps(c.time.ramc, c.time.obliquity, latitude, offset, houseSystem,
                              c.angles.ascendant, c.angles.midheaven);
  c.fortune = ComputePartOfFortune(c.planets.sun, static_cast<float>(c.moon.longitude),
                                   static_cast<float>(c.angles.ascendant));
  return c;
}

// The engine's paths this processor can run, the portable one first.
inline std::vector<VectorPath> RunnablePaths() {
  std::vector<VectorPath> paths;
  for (VectorPath p : {VectorPath::kPortable, VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (static_cast<int>(p) <= static_cast<int>(BestVectorPath())) paths.push_back(p);
  }
  return paths;
}

// compute() once with every runnable path in use, the portable one first, then the path that was
// in use before; returns the results in the order of RunnablePaths().
template <typename Compute>
auto OnEveryPath(Compute compute) {
  struct Restore {
    VectorPath before = ActiveVectorPath();
    ~Restore() { UseVectorPath(before); }
  } restore;
  std::vector<decltype(compute())> results;
  for (VectorPath p : RunnablePaths()) {
    UseVectorPath(p);
    results.push_back(compute());
  }
  return results;
}

}  // namespace celestra::engine::testing
