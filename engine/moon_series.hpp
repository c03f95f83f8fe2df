#pragma once

// The steps of ComputeMoon (moon.hpp) around the sines and cosines of its four angles, shared
// by the portable function and the vector paths' (engine/x86/), which take those sines and
// cosines in registers: the same operations in the same order on every path.

#include <array>

#include "engine/angle_units.hpp"
#include "engine/moon.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {

// The Moon's mean longitude (arc seconds) and its four angles in radians: the Moon's mean
// anomaly, the Sun's mean anomaly, the argument of latitude and the elongation.
struct MoonArguments {
  double meanLongitude;
  std::array<double, 4> radians;
};

inline MoonArguments MoonArgumentsAt(double t, double siderealOffset) {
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
  return MoonArguments{meanLongitude, {Radians(l), Radians(ls), Radians(f), Radians(d)}};
}

// The longitude and the node from the sines and cosines of the four angles, in their order.
// Each angle is evaluated once; the sixteen arguments are sums of them.
inline MoonPosition MoonFromTrigs(double t, double siderealOffset, double meanLongitude,
                                  const std::array<Trig, 4>& x) {
  const Harmonics<2> ml(x[0]);   // the Moon's mean anomaly
  const Harmonics<1> sl(x[1]);   // the Sun's mean anomaly
  const Harmonics<2> lat(x[2]);  // the argument of latitude
  const Harmonics<2> el(x[3]);   // the elongation
  const double sum = 22639.6 * ml(1).sin - 4586.4 * Sum(ml(1), el(-2)).sin + 2369.9 * el(2).sin +
                     769.0 * ml(2).sin - 669.0 * sl(1).sin - 411.6 * lat(2).sin -
                     212.0 * Sum(ml(2), el(-2)).sin - 206.0 * Sum(sl(1), el(-2), ml(1)).sin +
                     192.0 * Sum(ml(1), el(2)).sin - 165.0 * Sum(sl(1), el(-2)).sin +
                     148.0 * Sum(ml(1), sl(-1)).sin - 125.0 * el(1).sin -
                     110.0 * Sum(ml(1), sl(1)).sin - 55.0 * Sum(lat(2), el(-2)).sin -
                     45.0 * Sum(lat(2), ml(1)).sin + 40.0 * Sum(ml(1), lat(-2)).sin;
  const double moon = NormalizeDegrees(
      RequireFinite((meanLongitude + sum) / 3600.0 + siderealOffset, EngineStep::kMoon));

  double n = 259.183275 + t * (-1934.142008 + t * (0.002078 + t * 0.0000022));
  n = 360.0 * (n / 360.0 - Int(n / 360.0)) + siderealOffset;
  const float node = ToSingleLongitude(NormalizeDegrees(RequireFinite(n, EngineStep::kLunarNode)),
                                       EngineStep::kLunarNode);
  return MoonPosition{moon, node};
}

}  // namespace celestra::engine
