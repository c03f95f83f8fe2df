#include "engine/planets.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/element_table.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/sun.hpp"

namespace celestra::engine {
namespace {

struct PlanetPosition {
  double longitude;  // geocentric, degrees, offset applied, 0 <= x < 360
  double motion;     // motion value
  double radius;     // heliocentric radius vector, AU
};

// Reduces one planet to geocentric longitude. `index` is 0 for Mercury .. 7 for Pluto.
PlanetPosition ReducePlanet(int index, const OrbitalElements& el, double meanAnomaly,
                            const PerturbationSeries& series, const SunPosition& sun,
                            double earthLongitude, double siderealOffset) {
  const PerturbationCorrections c = series.For(index + 3, el.eccentricity);

  const double e = el.eccentricity + c.eccentricity;
  const double v = SolveKepler(meanAnomaly + c.meanAnomaly, e).trueAnomaly;
  double r = (el.semiMajorAxis + c.semiMajorAxis) * (1.0 - e * e) / (1.0 + e * std::cos(v));

  // Argument of latitude: the orbit's orientation moves with dL - dM, not with dM.
  const double u = Radians(el.perihelion + Degrees(v) + Degrees(c.meanLongitude - c.meanAnomaly));
  const double node = Radians(el.node);
  const Trig inclination = SinCos(Radians(el.inclination));
  r += c.radius;

  const Trig fromNode = SinCos(u - node);
  const double latitude = std::asin(inclination.sin * fromNode.sin) + c.latitude;
  double l = std::atan(inclination.cos * fromNode.sin / fromNode.cos) + node + Radians(c.longitude);
  if (fromNode.cos < 0.0) l += kPi;
  if (l > kTwoPi) l -= kTwoPi;
  const double projected = r * std::cos(latitude);

  const double rootR = CheckedSqrt(r, EngineStep::kPlanetMotion);
  const double rootSun = CheckedSqrt(sun.distance, EngineStep::kPlanetMotion);
  const double stationary =
      (rootR + rootSun) * rootR * rootSun / (r * rootR + sun.distance * rootSun);
  const Trig elongation = SinCos(l - earthLongitude);
  const double motion = (stationary - elongation.cos) * kRadiansPerDegree;

  // The denominators stay positive for these orbits, so the plain arctangent needs no quadrant.
  double lambda;
  if (index >= 2) {
    lambda =
        std::atan(sun.distance * elongation.sin / (projected - sun.distance * elongation.cos)) + l;
  } else {
    lambda = std::atan(-projected * elongation.sin / (sun.distance - projected * elongation.cos)) +
             earthLongitude + kPi;
  }
  RequireFinite(lambda, EngineStep::kPlanetGeocentric);
  if (std::abs(lambda) > 100.0 * kTwoPi) lambda = std::fmod(lambda, kTwoPi);
  while (lambda < 0.0) lambda += kTwoPi;
  while (lambda > kTwoPi) lambda -= kTwoPi;

  return PlanetPosition{NormalizeDegrees(Degrees(lambda) + siderealOffset),
                        RequireFinite(motion, EngineStep::kPlanetMotion),
                        RequireFinite(r, EngineStep::kPlanetOrbit)};
}

}  // namespace

PlanetResults ComputePlanets(double t, double siderealOffset, bool singlePlanet, int planet,
                             const PlanetResults& kept) {
  RequireFinite(t, EngineStep::kPlanetElements);
  RequireFinite(siderealOffset, EngineStep::kPlanetElements);

  const SunPosition sun = ComputeSun(t);
  PlanetResults out = singlePlanet ? kept : PlanetResults{};
  out.sun = ToSingleLongitude(NormalizeDegrees(Degrees(sun.longitude) + siderealOffset),
                              EngineStep::kSun);
  const double earthLongitude = sun.longitude + kPi;

  std::array<OrbitalElements, 8> elements{};
  SeriesInputs inputs{t, {}, sun.meanAnomaly};
  for (int i = 0; i < 8; ++i) {
    elements[i] = ElementsAt(ElementTable[i], t);
    inputs.meanAnomaly[i] = Radians(elements[i].meanLongitude - elements[i].perihelion);
  }
  const PerturbationSeries series(inputs);

  for (int i = 0; i < 8; ++i) {
    if (singlePlanet && planet != i + 3) continue;
    const PlanetPosition p = ReducePlanet(i, elements[i], inputs.meanAnomaly[i], series, sun,
                                          earthLongitude, siderealOffset);
    out.longitude[i] = ToSingleLongitude(p.longitude, EngineStep::kPlanetGeocentric);
    out.motion[i] = ToSingle(p.motion, EngineStep::kPlanetMotion);
    out.radiusVector = ToSingle(p.radius, EngineStep::kPlanetOrbit);
  }
  return out;
}

}  // namespace celestra::engine
