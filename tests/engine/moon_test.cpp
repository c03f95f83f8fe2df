/*
 * Checks the Moon's longitude and mean node as ComputeMoon gives them for a time t in centuries of
 * 36525 days and an offset in degrees. The longitude is held against a plain sum of the same
 * series, one sine per term, and the node against fixed values and its daily motion. Under an
 * offset both must stay in one turn, and each calculation path must match the portable one in
 * single precision. Longitude differences go through std::remainder, so that 359.9999 and 0.0001
 * count as close.
 */
#include "engine/moon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/vector_math.hpp"
#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

// The Moon's series written out term by term, each sine taken of its own argument (degrees).
double MoonTermByTerm(double t) {
  auto SinDeg = [](double degrees) { return std::sin(Radians(degrees)); };
  // These polynomials are in arc seconds: 973563 / 3600 is 270.434 degrees at t = 0. The division
  // by 3600 below turns the differences into degrees for SinDeg.
  const double meanLongitude = 973563 + 1732564379 * t - 4 * t * t;
  const double sunPerigee = 1012400 + 6189 * t;
  const double node = 933060 - 6962911 * t + 7.5 * t * t;
  const double moonPerigee = 1203590 + 14648523 * t - 37 * t * t;
  const double elongation = 1262660 + 1602961611 * t - 5 * t * t;
  const double l = (meanLongitude - moonPerigee) / 3600;
  const double ls = (meanLongitude - elongation - sunPerigee) / 3600;
  const double F = (meanLongitude - node) / 3600;
  const double D = elongation / 3600;
  // The amplitudes are arc seconds too, so the first term swings by 22639.6 / 3600 = 6.29 degrees.
  const double sum = 22639.6 * SinDeg(l) - 4586.4 * SinDeg((l - 2 * D)) + 2369.9 * SinDeg(2 * D) +
                     769 * SinDeg(2 * l) - 669 * SinDeg(ls) - 411.6 * SinDeg(2 * F) -
                     212 * SinDeg((2 * l - 2 * D)) - 206 * SinDeg((ls - 2 * D + l)) +
                     192 * SinDeg((l + 2 * D)) - 165 * SinDeg((ls - 2 * D)) +
                     148 * SinDeg((l - ls)) - 125 * SinDeg(D) - 110 * SinDeg((l + ls)) -
                     55 * SinDeg((2 * F - 2 * D)) - 45 * SinDeg((2 * F + l)) +
                     40 * SinDeg((l - 2 * F));
  return NormalizeDegrees((meanLongitude + sum) / 3600);
}

TEST(MoonTest, LongitudeEqualsTheTermByTermSeries) {
  for (double t = -19.7; t <= 10.0; t += 0.2371) {
    EXPECT_NEAR(std::remainder(ComputeMoon(t, 0.0).longitude - MoonTermByTerm(t), 360.0), 0.0, 1e-8)
        << t;
  }
}

TEST(MoonTest, MeanNodeAtTheEpochAndOneCenturyLater) {
  const struct {
    double t, offset;
    float node;
  } cases[] = {
      {0.0, 0.0, 259.183275f},
      {1.0, 0.0, 125.0433472f},
      {0.0, -23.3488, 235.834475f},
      // The node is brought into one turn before the offset: 10.37 - 23.35 goes below 0.
      {1.0 + (125.0433472 - 10.37) / 1934.142008, -23.35, 347.02f},
  };
  // In the last case t is about 1.0593: falling 1934.142 degrees a century, the node has gone from
  // 125.043 to 10.37, and the offset takes it to -12.98, which is 347.02.
  for (const auto& c : cases) {
    EXPECT_NEAR(ComputeMoon(c.t, c.offset).node, c.node, 1e-3) << c.t << " " << c.offset;
  }
}

TEST(MoonTest, NodeRegressesAndEverythingStaysInOneTurn) {
  for (double t = -20.0; t <= 10.0; t += 0.173) {
    for (double offset : {0.0, -24.74, -359.0, 30.0}) {
      const MoonPosition m = ComputeMoon(t, offset);
      EXPECT_GE(m.longitude, 0.0);
      EXPECT_LT(m.longitude, 360.0);
      EXPECT_GE(m.node, 0.0f);
      EXPECT_LT(m.node, 360.0f);
      const MoonPosition tropical = ComputeMoon(t, 0.0);
      EXPECT_NEAR(std::remainder(m.longitude - tropical.longitude - offset, 360.0), 0.0, 1e-9);
    }
    // About 0.053 degrees a day backwards.
    const double daily =
        std::remainder(ComputeMoon(t + 1.0 / 36525, 0.0).node - ComputeMoon(t, 0.0).node, 360.0);
    // 1934.142 / 36525 gives the 0.05295. Without the remainder, the day on which the node passes
    // below 0 would show a step of nearly +360.
    EXPECT_NEAR(daily, -0.05295, 2e-4) << t;
  }
}

// The four arguments' sines and cosines go to one vector call where the processor allows; every
// path must give the portable path's longitude and node as singles.
TEST(MoonTest, EveryPathAgreesWithThePortableOne) {
  for (double t = -3.5; t <= 2.5; t += 0.00731) {
    const auto results = testing::OnEveryPath([t] {
      const MoonPosition m = ComputeMoon(t, 0.0);
      return std::pair<float, float>{static_cast<float>(m.longitude), m.node};
    });
    for (std::size_t p = 1; p < results.size(); ++p) EXPECT_EQ(results[p], results[0]) << t;
  }
}

}  // namespace
}  // namespace celestra::engine
