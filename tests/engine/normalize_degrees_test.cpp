#include "engine/normalize_degrees.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/angle_units.hpp"

namespace celestra::engine {
namespace {

// The reduction by division, as the angles were always reduced.
double ReducedByDivision(double x) {
  const double reduced = x - 360.0 * Int(x / 360.0);
  if (reduced >= 0.0 && reduced < 360.0) return reduced;
  double exact = std::fmod(x, 360.0);
  if (exact < 0.0) exact += 360.0;
  return exact < 360.0 ? exact : 0.0;
}

// The quotient by a product with 1 / 360 rounds differently from the division just beside the
// multiples of 360: there, and at random angles of every size the chart meets, the reduction must
// give the division's value to the last bit.
TEST(NormalizeDegreesTest, EqualsTheReductionByDivisionToTheLastBit) {
  for (double turns = -2.0e6; turns <= 2.0e6; turns += 997.0) {
    const double multiple = 360.0 * turns;
    double x = multiple;
    for (int step = 0; step < 4; ++step) x = std::nextafter(x, -HUGE_VAL);
    for (int step = 0; step < 9; ++step, x = std::nextafter(x, HUGE_VAL)) {
      ASSERT_EQ(NormalizeDegrees(x), ReducedByDivision(x)) << x;
    }
  }
  std::uint64_t state = 7;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state >> 11) * 0x1.0p-53;
    const double x = std::ldexp(unit - 0.5, static_cast<int>(state & 63) - 20);
    ASSERT_EQ(NormalizeDegrees(x), ReducedByDivision(x)) << x;
  }
}

}  // namespace
}  // namespace celestra::engine
