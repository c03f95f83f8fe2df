#pragma once

namespace celestra::engine {

// NormalizeDegrees: reduces an angle into one turn.
//
// Input:  x, an angle in degrees (any finite value).
// Output: x - 360 * INT(x / 360), in degrees, 0 <= result < 360.
// Notes:  Where rounding would give exactly 360 (x a tiny negative number) the result is 0; for
//         huge |x|, where the product 360 * INT(x / 360) is no longer exact, the reduction falls
//         back to the exact floating remainder, so the range always holds.
//         A value that is not finite throws Failure{5, kNormalizeDegrees}.
double NormalizeDegrees(double x);

}  // namespace celestra::engine
