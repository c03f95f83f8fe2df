// The sidereal offset: none for the tropical zodiac, the ayanamsa plus the adjustment DD.MM
// for the sidereal.
#include "engine/zodiac_offset.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace celestra::engine {
namespace {

TEST(ZodiacOffsetTest, TropicalZodiacHasNoOffsetAtAll) {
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
  const double base = ComputeZodiacOffset(0.4, 2, 0, 0).siderealOffset;
  for (const auto& c : cases) {
    const ZodiacOffset z = ComputeZodiacOffset(0.4, 2, c.degrees, c.minutes);
    EXPECT_FLOAT_EQ(z.deltaDegMin, c.deltaDegMin) << c.degrees << " " << c.minutes;
    EXPECT_NEAR(z.siderealOffset - base, c.addedDegrees, 1e-6) << c.degrees << " " << c.minutes;
  }
}

}  // namespace
}  // namespace celestra::engine
