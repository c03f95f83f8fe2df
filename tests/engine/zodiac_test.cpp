/*
 * Checks six small, independent engine functions, largely through tables of inputs and expected
 * results. Several share the degrees.minutes notation, in which the digits after the point are
 * minutes and not a decimal fraction. The others cover angles around the 0/360 seam, an index
 * mapping and a clock difference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/dms_to_decimal.hpp"
#include "engine/part_of_fortune.hpp"
#include "engine/speed_probe.hpp"
#include "engine/transit_order.hpp"
#include "engine/unwrap_pair.hpp"
#include "engine/zodiac_offset.hpp"

namespace celestra::engine {
namespace {

TEST(ZodiacOffsetTest, TropicalZodiacHasNoOffsetAtAll) {
  // Only zodiac 2 is sidereal; other values, -2 included, give exact zeros even with an adjustment
  // of 5 degrees 30.
  for (int zodiac : {0, 1, 3, -2}) {
    const ZodiacOffset z = ComputeZodiacOffset(0.83, zodiac, 5, 30);
    EXPECT_EQ(z.siderealOffset, 0.0);
    EXPECT_EQ(z.deltaDegMin, 0.0f);
  }
}

TEST(ZodiacOffsetTest, SiderealOffsetIsTheAyanamsaPlusTheAdjustment) {
  // Pure ayanamsa: -23.3488 degrees at T = 0, about -24.74 at T = 1.
  EXPECT_NEAR(ComputeZodiacOffset(0.0, 2, 0, 0).siderealOffset, -23.3488, 5e-5);
  EXPECT_NEAR(ComputeZodiacOffset(1.0, 2, 0, 0).siderealOffset, -24.74, 0.01);

  // The result is negative when exactly one of the two inputs is, so -1 and -30 give +1.30.
  // Minutes below ten keep their leading zero: 5 becomes .05.
  const struct {
    int degrees, minutes;
    float deltaDegMin;
    double addedDegrees;
  } cases[] = {
      {1, 5, 1.05f, 1.0 + 5.0 / 60.0},
      {0, -30, -0.30f, -0.5},
      {-1, 30, -1.30f, -1.5},
      {-1, -30, 1.30f, 1.5},
      {1, 75, 1.75f, 2.25},  // minutes are not tested against 59
      {12, 0, 12.0f, 12.0},
      {-3, 7, -3.07f, -3.0 - 7.0 / 60.0},
      // The most negative minutes have a magnitude beyond int; their digits are still read.
      {0, INT32_MIN, -0.2147483648f, -0.2147483648 * 100.0 / 60.0},
  };
  // Subtracting the offset at the same T removes the ayanamsa and leaves the adjustment alone.
  const double base = ComputeZodiacOffset(0.4, 2, 0, 0).siderealOffset;
  for (const auto& c : cases) {
    const ZodiacOffset z = ComputeZodiacOffset(0.4, 2, c.degrees, c.minutes);
    EXPECT_FLOAT_EQ(z.deltaDegMin, c.deltaDegMin) << c.degrees << " " << c.minutes;
    EXPECT_NEAR(z.siderealOffset - base, c.addedDegrees, 1e-6) << c.degrees << " " << c.minutes;
  }
}

TEST(DmsToDecimalTest, ReadsTheFractionAsMinutes) {
  const struct {
    double x, expected;
  } cases[] = {{40.30, 40.5}, {-74.05, -74.0 - 5.0 / 60.0}, {1.75, 2.25}, {0.0, 0.0}, {-0.3, -0.5}};
  for (const auto& c : cases) EXPECT_NEAR(DmsToDecimal(c.x), c.expected, 1e-12) << c.x;
}

TEST(PartOfFortuneTest, MoonLessSunPlusAscendantInOneTurn) {
  // 10 - 350 + 0 is -340, which gains a turn and becomes 20; 350 - 10 + 350 is 690, which loses
  // one and becomes 330.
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
  // 90 and 271 are 181 apart yet stay put, so a gap above 180 is not enough to move one; 89 with
  // 271 does move.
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

TEST(TransitOrderTest, MoonMercuryVenusSunThenTheRest) {
  // Only positions 1 to 4 are rearranged; 0 and 5 to 12 map to themselves.
  const int expected[] = {0, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(TransitOrderToChartPoint(n), expected[n]) << n;
}

TEST(SpeedProbeTest, ReturnsTheClocksAdvanceUncorrectedAcrossMidnight) {
  // The fake clock holds two readings, so the probe may read it at most twice per call.
  std::vector<double> readings{100.0, 100.25};
  size_t next = 0;
  EXPECT_FLOAT_EQ(SpeedProbe([&] { return readings[next++]; }), 0.25f);
  readings = {86399.9, 0.1};
  next = 0;
  // Floats of this size are about 0.008 apart, hence the wide tolerance.
  EXPECT_NEAR(SpeedProbe([&] { return readings[next++]; }), -86399.8f, 0.01f);
}

}  // namespace
}  // namespace celestra::engine
