// Compares the engine with an independent ephemeris at 43 instants from 1600 to 2100
// (tests/engine/data/reference_positions.txt, written by tools/make_ephemeris_fixture.py).
//
// Largest differences found, in degrees (the tolerances below leave a margin over them):
//   Sun 0.004, Moon 0.043, Mercury 0.012, Venus 0.008, Mars 0.019, Jupiter 0.008,
//   Saturn 0.029, Uranus 0.007, Neptune 0.010, mean node 0.005, Ascendant 0.071 and
//   Midheaven 0.059 (largest in 1600, smallest near 1900; latitudes up to 51.5 degrees);
//   Pluto 1.00 before 1800 (T < -1, where its longitude correction is a coarse polynomial) and
//   0.05 from 1800 on.

#include <gtest/gtest.h>

#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

using testing::AngleDifference;

struct Body {
  const char* name;
  int column;        // column of the fixture row
  double tolerance;  // degrees
};

// Columns: year month day ut_hours west_longitude latitude, then the bodies.
constexpr Body kBodies[] = {
    {"Sun", 6, 0.01},        {"Moon", 7, 0.06},      {"Mercury", 8, 0.02}, {"Venus", 9, 0.015},
    {"Mars", 10, 0.03},      {"Jupiter", 11, 0.015}, {"Saturn", 12, 0.04}, {"Uranus", 13, 0.015},
    {"Neptune", 14, 0.015},  {"Pluto", 15, 0.07},    {"node", 16, 0.01},   {"Ascendant", 17, 0.1},
    {"Midheaven", 18, 0.08},
};
constexpr double kEarlyPlutoTolerance = 1.1;  // before 1800

TEST(EphemerisTest, PositionsAgreeWithAnIndependentEphemeris) {
  const auto rows = testing::ReadFixture("reference_positions.txt");
  ASSERT_GE(rows.size(), 40u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 19u);
    const testing::BirthMoment moment{row[0], row[1], row[2], row[3], row[4], row[5]};
    const testing::Chart chart = testing::ComputeWholeChart(moment, 1);
    const PlanetResults& p = chart.planets;
    const double got[] = {p.sun,
                          chart.moon.longitude,
                          p.longitude[0],
                          p.longitude[1],
                          p.longitude[2],
                          p.longitude[3],
                          p.longitude[4],
                          p.longitude[5],
                          p.longitude[6],
                          p.longitude[7],
                          chart.moon.node,
                          chart.angles.ascendant,
                          chart.angles.midheaven};
    for (size_t i = 0; i < std::size(kBodies); ++i) {
      const Body& body = kBodies[i];
      const double tolerance =
          i == 9 && chart.time.centuries < -1.0 ? kEarlyPlutoTolerance : body.tolerance;
      EXPECT_NEAR(AngleDifference(got[i], row[body.column]), 0.0, tolerance)
          << body.name << " at " << row[0] << "-" << row[1] << "-" << row[2];
    }
  }
}

}  // namespace
}  // namespace celestra::engine
