#include "engine/moon.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

double SinDegrees(double degrees) {
  return std::sin(Radians(degrees));
}

}  // namespace

MoonPosition ComputeMoon(double t, double siderealOffset) {
  RequireFinite(t, EngineStep::kMoon);
  RequireFinite(siderealOffset, EngineStep::kMoon);
  const double t2 = t * t;

  // Fundamental arguments, arc seconds.
  const double meanLongitude = 973563.0 + 1732564379.0 * t - 4.0 * t2;
  const double sunPerigee = 1012400.0 + 6189.0 * t;
  const double nodeSeconds = 933060.0 - 6962911.0 * t + 7.5 * t2;
  const double moonPerigee = 1203590.0 + 14648523.0 * t - 37.0 * t2;
  const double elongationSeconds = 1262660.0 + 1602961611.0 * t - 5.0 * t2;

  // Degrees, not reduced.
  const double l = (meanLongitude - moonPerigee) / 3600.0;
  const double ls = (meanLongitude - elongationSeconds - sunPerigee) / 3600.0;
  const double f = (meanLongitude - nodeSeconds) / 3600.0;
  const double d = elongationSeconds / 3600.0;

  const double sum =
      22639.6 * SinDegrees(l) - 4586.4 * SinDegrees(l - 2 * d) + 2369.9 * SinDegrees(2 * d) +
      769.0 * SinDegrees(2 * l) - 669.0 * SinDegrees(ls) - 411.6 * SinDegrees(2 * f) -
      212.0 * SinDegrees(2 * l - 2 * d) - 206.0 * SinDegrees(ls - 2 * d + l) +
      192.0 * SinDegrees(l + 2 * d) - 165.0 * SinDegrees(ls - 2 * d) + 148.0 * SinDegrees(l - ls) -
      125.0 * SinDegrees(d) - 110.0 * SinDegrees(l + ls) - 55.0 * SinDegrees(2 * f - 2 * d) -
      45.0 * SinDegrees(2 * f + l) + 40.0 * SinDegrees(l - 2 * f);
  const double moon = NormalizeDegrees(
      RequireFinite((meanLongitude + sum) / 3600.0 + siderealOffset, EngineStep::kMoon));

  double n = 259.183275 + t * (-1934.142008 + t * (0.002078 + t * 0.0000022));
  n = 360.0 * (n / 360.0 - Int(n / 360.0)) + siderealOffset;
  const float node = ToSingleLongitude(NormalizeDegrees(RequireFinite(n, EngineStep::kLunarNode)),
                                       EngineStep::kLunarNode);
  return MoonPosition{moon, node};
}

}  // namespace celestra::engine
