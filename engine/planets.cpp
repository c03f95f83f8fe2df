#include "engine/planets.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/element_table.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/sun.hpp"
#include "engine/trig_multiples.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

// The sine and cosine of planet i's inclination: the inclinations move by hundredths of a degree
// over the centuries, so they are those of the table's value at 1900 turned through the small
// change by the angle-addition formulas, with the small angle's Taylor series.
Trig InclinationOf(int i, double inclinationDegrees) {
  static const std::array<Trig, 8> atEpoch = [] {
    std::array<Trig, 8> trig{};
    for (int k = 0; k < 8; ++k) trig[k] = SinCos(Radians(ElementTable[k].inclination[0]));
    return trig;
  }();
  const double d = Radians(inclinationDegrees) - Radians(ElementTable[i].inclination[0]);
  if (std::abs(d) > 0.001) return SinCos(Radians(inclinationDegrees));
  const double d2 = d * d;
  const Trig small{d * (1.0 + d2 * (-1.0 / 6.0 + d2 / 120.0)), 1.0 + d2 * (-0.5 + d2 / 24.0)};
  return Sum(atEpoch[i], small);
}

// A planet's heliocentric position in the ecliptic of date.
struct Heliocentric {
  double longitude;  // l, radians
  double radius;     // r, AU, with the radius correction
  double projected;  // r cos(latitude), AU
};

// The argument of latitude less the node, u - node: the orbit's orientation moves with dL - dM,
// not with dM. v is the true anomaly.
double FromNode(const OrbitalElements& el, const PerturbationCorrections& c, double v) {
  const double u = Radians(el.perihelion + Degrees(v) + Degrees(c.meanLongitude - c.meanAnomaly));
  return u - Radians(el.node);
}

// The radius vector with its correction. e is the corrected eccentricity; the true anomaly's
// cosine comes from the eccentric anomaly's, cos v = (cos E - e) / (1 - e cos E).
double RadiusOf(const OrbitalElements& el, const PerturbationCorrections& c, double e,
                const KeplerSolution& kepler) {
  const double cosV = (kepler.cosE - e) / (1.0 - e * kepler.cosE);
  const double r = (el.semiMajorAxis + c.semiMajorAxis) * (1.0 - e * e) / (1.0 + e * cosV);
  return RequireFinite(r + c.radius, EngineStep::kPlanetOrbit);
}

// The heliocentric longitude from the arc tangent of cos i sin(u - node) / cos(u - node).
double HeliocentricLongitude(const OrbitalElements& el, const PerturbationCorrections& c,
                             double arcTangent, double cosFromNode) {
  double l = arcTangent + Radians(el.node) + Radians(c.longitude);
  if (cosFromNode < 0.0) l += kPi;
  if (l > kTwoPi) l -= kTwoPi;
  return l;
}

struct Geocentric {
  double longitude;  // degrees, offset applied, 0 <= x < 360
  double motion;     // motion value
};

// The tangent of the geocentric longitude's angle from the planet's heliocentric longitude
// (outer planets) or from the Sun's (inner planets). The denominators stay positive for these
// orbits, so the plain arctangent needs no quadrant. `index` is 0 for Mercury .. 7 for Pluto;
// elongation holds the sine and cosine of h.longitude - earthLongitude.
double GeocentricTangent(int index, const Heliocentric& h, const SunPosition& sun,
                         Trig elongation) {
  if (index >= 2) {
    return sun.distance * elongation.sin / (h.projected - sun.distance * elongation.cos);
  }
  return -h.projected * elongation.sin / (sun.distance - h.projected * elongation.cos);
}

// From heliocentric to geocentric longitude, and the motion value; arcTangent is the arc tangent
// of GeocentricTangent.
Geocentric GeocentricOf(int index, const Heliocentric& h, const SunPosition& sun,
                        double earthLongitude, double siderealOffset, Trig elongation,
                        double arcTangent) {
  const double rootR = CheckedSqrt(h.radius, EngineStep::kPlanetMotion);
  const double rootSun = CheckedSqrt(sun.distance, EngineStep::kPlanetMotion);
  const double stationary =
      (rootR + rootSun) * rootR * rootSun / (h.radius * rootR + sun.distance * rootSun);
  const double motion = (stationary - elongation.cos) * kRadiansPerDegree;

  double lambda = index >= 2 ? arcTangent + h.longitude : arcTangent + earthLongitude + kPi;
  RequireFinite(lambda, EngineStep::kPlanetGeocentric);
  if (std::abs(lambda) > 100.0 * kTwoPi) lambda = std::fmod(lambda, kTwoPi);
  while (lambda < 0.0) lambda += kTwoPi;
  while (lambda > kTwoPi) lambda -= kTwoPi;

  return Geocentric{NormalizeDegrees(Degrees(lambda) + siderealOffset),
                    RequireFinite(motion, EngineStep::kPlanetMotion)};
}

}  // namespace

PlanetResults ComputePlanets(double t, double siderealOffset, bool singlePlanet, int planet,
                             const PlanetResults& kept) {
  RequireFinite(t, EngineStep::kPlanetElements);
  RequireFinite(siderealOffset, EngineStep::kPlanetElements);

  const SunOrbit sunOrbit = SunOrbitAt(t);

  std::array<OrbitalElements, 8> elements{};
  SeriesInputs inputs{t, {}, sunOrbit.meanAnomaly};
  for (int i = 0; i < 8; ++i) {
    elements[i] = ElementsAt(ElementTable[i], t);
    inputs.meanAnomaly[i] = Radians(elements[i].meanLongitude - elements[i].perihelion);
  }
  const PerturbationSeries series(inputs);

  // The planets this call reduces: all eight, or the one asked for.
  std::array<int, 8> index{};
  int count = 0;
  for (int i = 0; i < 8; ++i) {
    if (!singlePlanet || planet == i + 3) index[count++] = i;
  }

  // Corrections, then Kepler's equation for the Sun (slot 0) and the planets side by side.
  std::array<PerturbationCorrections, 8> corrections{};
  std::array<double, 9> meanAnomaly{sunOrbit.meanAnomaly};
  std::array<double, 9> eccentricity{sunOrbit.eccentricity};
  for (int k = 0; k < count; ++k) {
    const int i = index[k];
    corrections[k] = series.For(i + 3, elements[i].eccentricity);
    eccentricity[k + 1] = elements[i].eccentricity + corrections[k].eccentricity;
    meanAnomaly[k + 1] = inputs.meanAnomaly[i] + corrections[k].meanAnomaly;
  }
  std::array<KeplerSolution, 9> kepler{};
  SolveKeplerSideBySide(count + 1, meanAnomaly.data(), eccentricity.data(), kepler.data());

  const SunPosition sun = SunFromKepler(sunOrbit, kepler[0]);
  PlanetResults out = singlePlanet ? kept : PlanetResults{};
  out.sun = ToSingleLongitude(NormalizeDegrees(Degrees(sun.longitude) + siderealOffset),
                              EngineStep::kSun);
  const double earthLongitude = sun.longitude + kPi;

  // The remaining steps, each for all planets before the next, so that the independent
  // evaluations of different planets overlap and the sines and cosines of one step go to the
  // vector calls together.
  std::array<double, 8> angle{};
  std::array<double, 8> sines{};
  std::array<double, 8> cosines{};
  for (int k = 0; k < count; ++k) {
    angle[k] = FromNode(elements[index[k]], corrections[k], kepler[k + 1].trueAnomaly);
  }
  SinCosLanes(count, angle.data(), sines.data(), cosines.data());
  // Heliocentric latitude b = asin(sin i sin(u - node)) + db and the longitude's arc tangent.
  std::array<double, 8> latitude{};
  std::array<double, 8> tangent{};
  for (int k = 0; k < count; ++k) {
    const Trig inclination = InclinationOf(index[k], elements[index[k]].inclination);
    latitude[k] = inclination.sin * sines[k];
    tangent[k] = inclination.cos * sines[k] / cosines[k];
  }
  AsinLanes(count, latitude.data(), latitude.data());
  AtanLanes(count, tangent.data(), tangent.data());
  for (int k = 0; k < count; ++k) latitude[k] += corrections[k].latitude;
  CosLanes(count, latitude.data(), latitude.data());
  std::array<Heliocentric, 8> helio{};
  for (int k = 0; k < count; ++k) {
    const OrbitalElements& el = elements[index[k]];
    const double r = RadiusOf(el, corrections[k], eccentricity[k + 1], kepler[k + 1]);
    helio[k] = Heliocentric{HeliocentricLongitude(el, corrections[k], tangent[k], cosines[k]), r,
                            r * latitude[k]};
    angle[k] = helio[k].longitude - earthLongitude;
  }
  SinCosLanes(count, angle.data(), sines.data(), cosines.data());
  for (int k = 0; k < count; ++k) {
    tangent[k] = GeocentricTangent(index[k], helio[k], sun, Trig{sines[k], cosines[k]});
  }
  AtanLanes(count, tangent.data(), tangent.data());
  for (int k = 0; k < count; ++k) {
    const int i = index[k];
    const Geocentric g = GeocentricOf(i, helio[k], sun, earthLongitude, siderealOffset,
                                      Trig{sines[k], cosines[k]}, tangent[k]);
    out.longitude[i] = ToSingleLongitude(g.longitude, EngineStep::kPlanetGeocentric);
    out.motion[i] = ToSingle(g.motion, EngineStep::kPlanetMotion);
    out.radiusVector = ToSingle(helio[k].radius, EngineStep::kPlanetOrbit);
  }
  return out;
}

}  // namespace celestra::engine
