/*
 * Turns a time T into the Sun's longitude and distance in two stages. SunOrbitAt evaluates the
 * mean elements and periodic terms; a Kepler solution made from that orbit's mean anomaly and
 * eccentricity then goes with it into SunFromKepler. ComputeSun runs both stages around a single
 * solve, and no state outlives a call.
 */
#include "engine/sun.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/trig_multiples.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {

namespace {

// The five periodic terms of the longitude (degrees) and of the distance (AU) at T.
std::array<double, 2> PeriodicTerms(double t) {
  const double t2 = t * t;
  // Arguments of the periodic terms, degrees.
  const double a = Radians(153.23 + 360.0 * Frac(62.55209472 * t));
  const double b = Radians(216.57 + 360.0 * Frac(125.1041894 * t));
  const double c = Radians(312.69 + 360.0 * Frac(91.56766028 * t));
  const double d = Radians(350.74 + 360.0 * Frac(1236.853095 * t) - 0.00144 * t2);
  const double e = Radians(231.19 + 20.2 * t);
  const double h = Radians(353.4 + 360.0 * Frac(183.1353208 * t));
  // The order matters: the results are read by position, so x[4] belongs to e and x[5] to h.
  const auto x = SinCosAll<6>({a, b, c, d, e, h});
  const Trig& ta = x[0];
  const Trig& tb = x[1];
  const Trig& tc = x[2];
  const Trig& td = x[3];
  return {
      0.00134 * ta.cos + 0.00154 * tb.cos + 0.002 * tc.cos + 0.00179 * td.sin + 0.00178 * x[4].sin,
      0.00000543 * ta.sin + 0.00001575 * tb.sin + 0.00001627 * tc.sin + 0.00003076 * td.cos +
          0.00000927 * x[5].sin};
}

}  // namespace

SunOrbit SunOrbitAt(double t) {
  RequireFinite(t, EngineStep::kSun);
  const double t2 = t * t;
  const double meanLongitude = 279.69668 + 360.0 * Frac(100.0021359 * t) + 0.0003025 * t2;
  const double meanAnomaly =
      358.47583 + 360.0 * Frac(99.99736042 * t) - (0.00015 + 0.0000033 * t) * t2;
  // Near T = 2680 this falls to -1, and the solver then throws with kKepler, not kSun.
  const double eccentricity = 0.01675104 - 0.0000418 * t - 0.000000126 * t2;
  const std::array<double, 2> terms = PeriodicTerms(t);
  return SunOrbit{t,        meanLongitude, meanAnomaly, Radians(meanAnomaly), eccentricity,
                  terms[0], terms[1]};
}

SunPosition SunFromKepler(const SunOrbit& orbit, const KeplerSolution& kepler) {
  const double dLongitude = orbit.dLongitude;
  const double dDistance = orbit.dDistance;

  // True minus mean anomaly, added to the mean longitude. At T = 0, v is about -1.6 degrees and L
  // - M is -78.78, so the sum is near -80 and one added turn gives about 280.
  double longitude =
      kepler.trueAnomaly + Radians(orbit.meanLongitude - orbit.meanAnomalyDegrees + dLongitude);
  // Far from 1900 the quadratic terms can hold many turns; remove them at once first.
  if (std::abs(longitude) > 100.0 * kTwoPi) longitude = std::fmod(longitude, kTwoPi);
  while (longitude < 0.0) longitude += kTwoPi;
  while (longitude > kTwoPi) longitude -= kTwoPi;

  const double distance = 1.0000002 * (1.0 - orbit.eccentricity * kepler.cosE) + dDistance;
  // An infinite longitude becomes NaN in fmod and passes both loops, so it is caught here.
  return SunPosition{RequireFinite(longitude, EngineStep::kSun),
                     RequireFinite(distance, EngineStep::kSun), orbit.meanAnomaly};
}

SunPosition ComputeSun(double t) {
  const SunOrbit orbit = SunOrbitAt(t);
  return SunFromKepler(orbit, SolveKepler(orbit.meanAnomaly, orbit.eccentricity));
}

}  // namespace celestra::engine
