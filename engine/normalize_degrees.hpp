#pragma once

#include <cmath>

#include "engine/angle_units.hpp"

namespace celestra::engine {

// The rare cases of NormalizeDegrees, out of line: a reduction that missed the range (x a tiny
// negative number or far beyond 2^52 degrees) or a value that is not finite.
double NormalizeDegreesSlow(double x);

// NormalizeDegrees: reduces an angle into one turn.
//
// Input:  x, an angle in degrees (any finite value).
// Output: x - 360 * INT(x / 360), in degrees, 0 <= result < 360.
// Notes:  Where rounding would give exactly 360 (x a tiny negative number) the result is 0; for
//         huge |x|, where the product 360 * INT(x / 360) is no longer exact, the reduction falls
//         back to the exact floating remainder, so the range always holds.
//         A value that is not finite throws Failure{5, kNormalizeDegrees}.
//         Inline, since the chart reduces some sixty angles. The quotient is formed as a product
//         with 1 / 360, much cheaper than a division; where its rounding gives a whole number one
//         above or below INT(x / 360), x lies within rounding of a multiple of 360 and the
//         reduction misses the range, so the exact fallback gives the same value as the division.
inline double NormalizeDegrees(double x) {
  constexpr double kTurnsPerDegree = 1.0 / 360.0;
  const double reduced = x - 360.0 * Int(x * kTurnsPerDegree);
  if (reduced >= 0.0 && reduced < 360.0) return reduced;
  return NormalizeDegreesSlow(x);
}

}  // namespace celestra::engine
