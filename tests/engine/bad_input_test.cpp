// Birth data as a user can type them, however odd: the engine gives finite positions in one
// turn, or the domain failure (code 5) for the houses that cannot exist at that latitude.

#include <gtest/gtest.h>

#include <cmath>

#include "base/failure.hpp"
#include "engine/dms_to_decimal.hpp"
#include "engine/steps.hpp"
#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

// NaN and both infinities fail one of the two comparisons, so a true result also means that x is
// finite. Exactly 360 is refused.
bool InOneTurn(double x) {
  return x >= 0.0 && x < 360.0;
}

// The checks are EXPECT, not ASSERT, so one bad field does not hide the others. A Failure thrown
// while the chart argument is computed reaches the caller before any check here runs.
void ExpectSaneChart(const testing::Chart& c, int system, const char* what) {
  EXPECT_TRUE(std::isfinite(c.time.julianDay)) << what;
  EXPECT_TRUE(std::isfinite(c.time.centuries)) << what;
  EXPECT_TRUE(std::isfinite(c.time.obliquity)) << what;
  // The RAMC is a single in radians. The bound lies just above a full turn (6.283185...), so a
  // value that rounds up to the turn when stored still passes.
  EXPECT_TRUE(c.time.ramc >= 0.0f && c.time.ramc < 6.2832f) << what;
  EXPECT_TRUE(std::isfinite(c.zodiac.siderealOffset)) << what;
  EXPECT_TRUE(InOneTurn(c.planets.sun)) << what;
  // Index 0 is Mercury, printed as planet 3.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(InOneTurn(c.planets.longitude[i])) << what << " planet " << i + 3;
    EXPECT_TRUE(std::isfinite(c.planets.motion[i])) << what << " planet " << i + 3;
  }
  EXPECT_TRUE(std::isfinite(c.planets.radiusVector)) << what;
  EXPECT_TRUE(InOneTurn(c.moon.longitude)) << what;
  EXPECT_TRUE(InOneTurn(c.moon.node)) << what;
  EXPECT_TRUE(InOneTurn(c.angles.ascendant)) << what;
  EXPECT_TRUE(InOneTurn(c.angles.midheaven)) << what;
  for (double cusp : c.cusps) EXPECT_TRUE(InOneTurn(cusp)) << what << " system " << system;
  // Unlike the longitudes, 360 itself is allowed: Sun 0, Moon 180 and Ascendant 180 give exactly
  // 360, which ComputePartOfFortune keeps.
  EXPECT_TRUE(c.fortune >= 0.0 && c.fortune <= 360.0) << what;
}

TEST(BadInputTest, OddBirthDataGiveFinitePositionsOrTheHouseFailure) {
  struct Case {
    const char* what;
    double month, day, year;
    double timeHhMm, zoneHhMm;
    double longitudeDddMm, latitudeDdMm;
    // True permits a failure but does not demand one, so a polar chart that comes out finite
    // passes too.
    bool polar;  // Placidus and Koch may fail
  };
  const Case cases[] = {
      {"13.45.2000", 13, 45, 2000, 10.30, 5, 74.00, 40.43, false},
      {"year 0", 6, 15, 0, 12, 0, 0.10, 30, false},
      {"negative year", 3, 1, -1, 6, 0, -10, 45, false},
      {"year -4712", 1, 1, -4712, 0, 0, 0, 0, false},
      {"year -9999", 12, 31, -9999, 23.59, -12, -179.59, -50, false},
      {"year 9999", 7, 4, 9999, 0, 0, 100, 20, false},
      {"month 0 and day 0", 0, 0, 1990, 1, 1, 1, 1, false},
      {"time 25.99", 5, 5, 1985, 25.99, 5, 75, 40, false},
      {"negative time and zone", 5, 5, 1985, -5.30, -13.45, -200, 10, false},
      {"longitude beyond 180", 8, 8, 1970, 8, 8, 250.30, 35, false},
      {"longitude far beyond a turn", 8, 8, 1970, 8, 8, -999.59, 35, false},
      {"latitude 89.59", 2, 2, 1960, 4, 3, 20, 89.59, true},
      {"latitude -89.59", 2, 2, 1960, 4, 3, 20, -89.59, true},
      {"latitude 70", 11, 11, 1911, 11, 0, -25, 70, true},
      {"latitude beyond the pole", 11, 11, 1911, 11, 0, -25, 100, true},
  };
  for (const auto& c : cases) {
    // BirthMoment is filled by position and starts with the year, while Case starts with the
    // month; a swap would still compile. Each value is converted before adding: 25.99 is 25 hours
    // 99 minutes, or 26.65, and zone 5 makes it 31.65 hours, well past the end of the day.
    const testing::BirthMoment moment{c.year,
                                      c.month,
                                      c.day,
                                      DmsToDecimal(c.timeHhMm) + DmsToDecimal(c.zoneHhMm),
                                      DmsToDecimal(c.longitudeDddMm),
                                      DmsToDecimal(c.latitudeDdMm)};
    for (int system = 1; system <= 5; ++system) {
      for (int zodiac : {1, 2}) {
        // The try sits inside both loops, so a house failure ends only this combination and the
        // remaining systems and zodiacs are still computed.
        try {
          ExpectSaneChart(testing::ComputeWholeChart(moment, system, zodiac, -1, 30), system,
                          c.what);
        } catch (const Failure& f) {
          EXPECT_TRUE(c.polar && (system == 1 || system == 2))
              << c.what << " system " << system << " failed at step " << f.step;
          EXPECT_EQ(f.code, 5) << c.what;
          // Either step is accepted for either system; the test does not tie each system to its
          // own step.
          EXPECT_TRUE(f.step == static_cast<int>(EngineStep::kPlacidusSemiArc) ||
                      f.step == static_cast<int>(EngineStep::kKochAscensionalDifference))
              << c.what << " step " << f.step;
        }
      }
    }
  }
}

TEST(BadInputTest, OrbitsOutsideTheTablesRangeFailInsteadOfGivingNaN) {
  // Far beyond the centuries the element table was made for, eccentricities leave the ellipse;
  // the engine reports a domain failure rather than a position that is not a number.
  for (double t : {1e3, -1e3, 1e6, -1e9, 1e15}) {
    // Planets and Moon have separate try blocks, so a planetary failure at some t does not skip
    // the Moon at the same t.
    try {
      const PlanetResults p = ComputePlanets(t, 0.0, false, 0);
      EXPECT_TRUE(InOneTurn(p.sun)) << t;
      // Checked as singles: a longitude so close below 360 that it rounds to 360 in single
      // precision fails here.
      for (float x : p.longitude) EXPECT_TRUE(InOneTurn(x)) << t;
      for (float x : p.motion) EXPECT_TRUE(std::isfinite(x)) << t;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 5) << t;
      EXPECT_GT(f.step, 0) << t;
    }
    try {
      const MoonPosition m = ComputeMoon(t, 0.0);
      EXPECT_TRUE(InOneTurn(m.longitude)) << t;
      EXPECT_TRUE(InOneTurn(m.node)) << t;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 5) << t;
    }
  }
  // Each call gets one bad argument among ordinary ones, so the throw can only come from that
  // argument. Returning NaN quietly, or throwing another type, fails the test.
  for (double bad : {std::nan(""), static_cast<double>(INFINITY)}) {
    EXPECT_THROW(ComputeTimeScales(2000, 1, 1, bad, 0), Failure);
    EXPECT_THROW(ComputePlanets(bad, 0.0, false, 0), Failure);
    EXPECT_THROW(ComputeMoon(bad, 0.0), Failure);
    EXPECT_THROW(ComputeAngles(1.0, 0.4, bad, 0.0), Failure);
  }
}

}  // namespace
}  // namespace celestra::engine
