#pragma once

// Angle units and the arithmetic helpers shared by the engine's routines.
//
// Degrees are converted to radians the way the calculation module has always done it: the factor
// is pi / 180 with pi taken as 3.1415926535, and a tiny addend of 1E-22 degree keeps a converted
// zero away from exactly zero. Radians go back to degrees with the reciprocal of the same factor,
// so a round trip returns the value it started from.

#include <cmath>

namespace celestra::engine {

inline constexpr double kRadiansPerDegree = 0.0174532925194444;
inline constexpr double kDegreesPerRadian = 1.0 / kRadiansPerDegree;
inline constexpr double kDegreeAddend = 1E-22;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Degrees to radians, with the module's factor and addend.
constexpr double Radians(double degrees) {
  return (degrees + kDegreeAddend) * kRadiansPerDegree;
}

// Radians to degrees.
constexpr double Degrees(double radians) {
  return radians * kDegreesPerRadian;
}

// INT: the largest whole number not above x. The same value as std::floor; below 2^52 it is
// formed inline through a truncating conversion, which on the baseline instruction set is much
// cheaper than the library call. Larger magnitudes are whole numbers already.
inline double Int(double x) {
  if (std::abs(x) < 4503599627370496.0) {
    const double truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
  }
  return std::floor(x);
}

// frac(x) = x - INT(x), in 0 <= frac < 1.
inline double Frac(double x) {
  return x - Int(x);
}

// Nearest whole number, halves to the even neighbour (independent of the floating-point
// environment's rounding mode).
inline double RoundHalfEven(double x) {
  const double down = Int(x);
  const double rest = x - down;
  if (rest > 0.5) return down + 1.0;
  if (rest < 0.5) return down;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// An arc tangent's result in -pi <= a <= pi taken into 0 <= a < 2 pi.
inline double PositiveAngle(double a) {
  if (a < 0.0) a += kTwoPi;
  return a < kTwoPi ? a : 0.0;
}

// The angle in 0 <= a < 2 pi whose sine has the sign of y and whose tangent is y / x. Unlike a
// quotient-based arctangent it is defined for x = 0 and gives pi, not 0, for y = 0 and x < 0.
inline double Atan2Positive(double y, double x) {
  return PositiveAngle(std::atan2(y, x));
}

}  // namespace celestra::engine
