// Small angle arithmetic: degrees and minutes as decimals, the Part of Fortune within one turn,
// and a pair of longitudes unwrapped across 0 degrees.
#include <gtest/gtest.h>

#include <utility>

#include "engine/dms_to_decimal.hpp"
#include "engine/part_of_fortune.hpp"
#include "engine/unwrap_pair.hpp"

namespace celestra::engine {
namespace {

TEST(DmsToDecimalTest, ReadsTheFractionAsMinutes) {
  const struct {
    double x, expected;
  } cases[] = {{40.30, 40.5}, {-74.05, -74.0 - 5.0 / 60.0}, {1.75, 2.25}, {0.0, 0.0}, {-0.3, -0.5}};
  for (const auto& c : cases) EXPECT_NEAR(DmsToDecimal(c.x), c.expected, 1e-12) << c.x;
}

TEST(PartOfFortuneTest, MoonLessSunPlusAscendantInOneTurn) {
  const struct {
    double sun, moon, ascendant, expected;
  } cases[] = {
      {350, 10, 0, 20}, {10, 350, 350, 330},
      {350, 10, 5, 25}, {0, 180, 180, 360},  // exactly 360 stays
      {10, -20, 5, 15},                      // absolute values of Sun and Moon
      {100, 100, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ComputePartOfFortune(c.sun, c.moon, c.ascendant), c.expected)
        << c.sun << " " << c.moon << " " << c.ascendant;
  }
}

TEST(UnwrapPairTest, AtMostOneOfTheTwoMovesAcrossZero) {
  const struct {
    double a, b, a2, b2;
  } cases[] = {
      {10, 350, 370, 350}, {350, 10, 350, 370}, {100, 200, 100, 200},
      {89, 271, 449, 271}, {90, 271, 90, 271},  {271, 89.9, 271, 449.9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnwrapPair(c.a, c.b), std::make_pair(c.a2, c.b2)) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace celestra::engine
