#include "engine/planets.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/element_table.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/planet_lanes.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/sun.hpp"
#include "engine/trig_multiples.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

// The inclinations at the epoch of the element table (1900), radians, with their sines and
// cosines.
const InclinationEpoch& EpochInclinations() {
  static const InclinationEpoch epoch = [] {
    InclinationEpoch e{};
    for (int k = 0; k < 8; ++k) {
      e.radians[k] = Radians(ElementTable[k].inclination[0]);
      const Trig t = SinCos(e.radians[k]);
      e.sin[k] = t.sin;
      e.cos[k] = t.cos;
    }
    return e;
  }();
  return epoch;
}

// The sine and cosine of planet i's inclination: the inclinations move by hundredths of a degree
// over the centuries, so they are those of the table's value at 1900 turned through the small
// change by the angle-addition formulas, with the small angle's Taylor series.
Trig InclinationOf(int i, double inclinationDegrees) {
  const InclinationEpoch& epoch = EpochInclinations();
  const double d = Radians(inclinationDegrees) - epoch.radians[i];
  if (std::abs(d) > 0.001) return SinCos(Radians(inclinationDegrees));
  const double d2 = d * d;
  const Trig small{d * (1.0 + d2 * (-1.0 / 6.0 + d2 / 120.0)), 1.0 + d2 * (-0.5 + d2 / 24.0)};
  return Sum(Trig{epoch.sin[i], epoch.cos[i]}, small);
}

// The planets one call reduces (all eight, or one), one slot each, element by element: what the
// steps after Kepler's equation read, gathered once so that their loops run over plain arrays.
// Everything that does not wait for Kepler's equation is set before it, the inclination's sine
// and cosine included, so that it is done while the Newton steps run.
struct Slots {
  int count = 0;
  // Only the slots below count are set.
  std::array<int, 8> planet;  // 0 for Mercury .. 7 for Pluto
  PlanetLaneInputs in;        // the true anomaly, eccentricity and cos E once Kepler's are known
};

// The argument of latitude less the node, u - node: the orbit's orientation moves with dL - dM,
// not with dM. v is the true anomaly, radians.
double FromNode(double perihelion, double node, double orientation, double v) {
  const double u = Radians(perihelion + Degrees(v) + Degrees(orientation));
  return u - Radians(node);
}

// The radius vector without its correction dr: a is the corrected semi-major axis, e the
// corrected eccentricity; the true anomaly's cosine comes from the eccentric anomaly's,
// cos v = (cos E - e) / (1 - e cos E).
double RadiusOf(double a, double e, double cosE) {
  const double cosV = (cosE - e) / (1.0 - e * cosE);
  return a * (1.0 - e * e) / (1.0 + e * cosV);
}

// The heliocentric longitude, radians, from the arc tangent of cos i sin(u - node) / cos(u - node),
// the node (degrees) and the correction dl (degrees).
double HeliocentricLongitude(double arcTangent, double node, double dl, double cosFromNode) {
  double l = arcTangent + Radians(node) + Radians(dl);
  // Without branches: both cases come at random.
  l = cosFromNode < 0.0 ? l + kPi : l;
  l = l > kTwoPi ? l - kTwoPi : l;
  return l;
}

// The tangent of the geocentric longitude's angle from the planet's heliocentric longitude
// (outer planets) or from the Sun's (inner planets). The denominators stay positive for these
// orbits, so the plain arctangent needs no quadrant. `planet` is 0 for Mercury .. 7 for Pluto;
// projected is r cos(latitude), AU; sinE and cosE are the sine and cosine of the elongation
// l - earthLongitude; R the Sun's distance, AU.
double GeocentricTangent(int planet, double projected, double R, double sinE, double cosE) {
  if (planet >= 2) return R * sinE / (projected - R * cosE);
  return -projected * sinE / (R - projected * cosE);
}

// The motion value (c - cos elongation) pi / 180, c from the square roots of the planet's radius r
// and the Sun's distance R (AU).
double MotionValue(double r, double rootR, double R, double rootSun, double cosElongation) {
  const double stationary = (rootR + rootSun) * rootR * rootSun / (r * rootR + R * rootSun);
  return (stationary - cosElongation) * kRadiansPerDegree;
}

// The geocentric longitude, degrees with the offset, 0 <= x < 360, from its unreduced value in
// radians.
double ReducedLongitude(double lambda, double siderealOffset) {
  RequireFinite(lambda, EngineStep::kPlanetGeocentric);
  if (std::abs(lambda) > 100.0 * kTwoPi) lambda = std::fmod(lambda, kTwoPi);
  // The one turn that comes at random, without a branch to guess; the loops for the rest.
  lambda = lambda < 0.0 ? lambda + kTwoPi : lambda;
  while (lambda < 0.0) lambda += kTwoPi;
  lambda = lambda > kTwoPi ? lambda - kTwoPi : lambda;
  while (lambda > kTwoPi) lambda -= kTwoPi;
  return NormalizeDegrees(Degrees(lambda) + siderealOffset);
}

// What the steps after Kepler's equation give for each slot, before the checks: the radius
// vector with its correction (AU), the geocentric longitude (radians, not reduced) and the
// motion value.
struct SlotResults {
  std::array<double, 8> radius;
  std::array<double, 8> lambda;
  std::array<double, 8> motion;
};

// The steps after Kepler's equation for the slots, each step for all planets before the next,
// so that the independent evaluations of different planets overlap and the sines and cosines of
// one step go to the vector calls together. R is the Sun's distance (AU, positive).
SlotResults StepsSideBySide(const Slots& p, double R, double earthLongitude) {
  const int count = p.count;
  SlotResults out{};
  std::array<double, 8> angle;
  std::array<double, 8> sines;
  std::array<double, 8> cosines;
  for (int k = 0; k < count; ++k) {
    angle[k] = FromNode(p.in.perihelion[k], p.in.node[k], p.in.orientation[k], p.in.trueAnomaly[k]);
  }
  SinCosLanes(count, angle.data(), sines.data(), cosines.data());
  // Heliocentric latitude b = asin(sin i sin(u - node)) + db and the longitude's arc tangent.
  std::array<double, 8> latitude;
  std::array<double, 8> tangent;
  for (int k = 0; k < count; ++k) {
    latitude[k] = p.in.sinI[k] * sines[k];
    tangent[k] = p.in.cosI[k] * sines[k] / cosines[k];
  }
  AsinLanes(count, latitude.data(), latitude.data());
  AtanLanes(count, tangent.data(), tangent.data());
  for (int k = 0; k < count; ++k) latitude[k] += p.in.dLatitude[k];
  CosLanes(count, latitude.data(), latitude.data());
  std::array<double, 8> projected;
  std::array<double, 8> longitude;
  for (int k = 0; k < count; ++k) {
    out.radius[k] = RadiusOf(p.in.axis[k], p.in.eccentricity[k], p.in.cosE[k]) + p.in.dRadius[k];
    projected[k] = out.radius[k] * latitude[k];
    longitude[k] = HeliocentricLongitude(tangent[k], p.in.node[k], p.in.dLongitude[k], cosines[k]);
    angle[k] = longitude[k] - earthLongitude;
  }
  SinCosLanes(count, angle.data(), sines.data(), cosines.data());
  for (int k = 0; k < count; ++k) {
    tangent[k] = GeocentricTangent(p.planet[k], projected[k], R, sines[k], cosines[k]);
  }
  AtanLanes(count, tangent.data(), tangent.data());
  const double rootSun = std::sqrt(R);
  for (int k = 0; k < count; ++k) {
    const double r = out.radius[k];
    out.motion[k] = MotionValue(r, std::sqrt(r), R, rootSun, cosines[k]);
    out.lambda[k] =
        p.planet[k] >= 2 ? tangent[k] + longitude[k] : tangent[k] + earthLongitude + kPi;
  }
  return out;
}

}  // namespace

PlanetResults ComputePlanets(double t, double siderealOffset, bool singlePlanet, int planet,
                             const PlanetResults& kept) {
  RequireFinite(t, EngineStep::kPlanetElements);
  RequireFinite(siderealOffset, EngineStep::kPlanetElements);

  const SunOrbit sunOrbit = SunOrbitAt(t);
  SeriesInputs inputs{t, {}, sunOrbit.meanAnomaly};
  const ElementColumns el = ElementsOfAll(t, inputs.meanAnomaly);
  const PerturbationSeries series(inputs);

  // Corrections, then Kepler's equation for the Sun (orbit 0) and the planets side by side.
  Slots p;
  std::array<double, 9> meanAnomaly{sunOrbit.meanAnomaly};
  std::array<double, 9> eccentricity{sunOrbit.eccentricity};
  // All eight inclinations at once in the lanes where they can go (slot k is planet k then);
  // the bits of `scalarInclinations` are the planets left to InclinationOf.
  unsigned scalarInclinations = 0xFFu;
  const Kernels& kernels = ActiveKernels();
  if (!singlePlanet && kernels.inclinations != nullptr) {
    scalarInclinations =
        kernels.inclinations(el.inclination, EpochInclinations(), p.in.sinI, p.in.cosI);
  }
  if (singlePlanet) {
    const int i = planet - 3;
    if (i >= 0 && i < 8) {
      p.count = 1;
      const PerturbationCorrections c = series.For(planet, el.eccentricity[i]);
      const Trig inclination = InclinationOf(i, el.inclination[i]);
      p.in.sinI[0] = inclination.sin;
      p.in.cosI[0] = inclination.cos;
      p.planet[0] = i;
      p.in.perihelion[0] = el.perihelion[i];
      p.in.node[0] = el.node[i];
      p.in.orientation[0] = c.meanLongitude - c.meanAnomaly;
      p.in.dLatitude[0] = c.latitude;
      p.in.dLongitude[0] = c.longitude;
      p.in.axis[0] = el.semiMajorAxis[i] + c.semiMajorAxis;
      p.in.dRadius[0] = c.radius;
      p.in.outer[0] = i >= 2 ? 1.0 : 0.0;
      eccentricity[1] = el.eccentricity[i] + c.eccentricity;
      meanAnomaly[1] = inputs.meanAnomaly[i] + c.meanAnomaly;
    }
  } else {
    // Slot k is planet k: the same values, column by column.
    p.count = 8;
    CorrectionColumns c;
    series.ForAll(el.eccentricity, c);
    for (int i = 0; i < 8; ++i) {
      if (((scalarInclinations >> i) & 1u) != 0) {
        const Trig inclination = InclinationOf(i, el.inclination[i]);
        p.in.sinI[i] = inclination.sin;
        p.in.cosI[i] = inclination.cos;
      }
    }
    p.planet = {0, 1, 2, 3, 4, 5, 6, 7};
    p.in.perihelion = el.perihelion;
    p.in.node = el.node;
    p.in.dLatitude = c.latitude;
    p.in.dLongitude = c.longitude;
    p.in.dRadius = c.radius;
    p.in.outer = {0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    for (int i = 0; i < 8; ++i) p.in.orientation[i] = c.meanLongitude[i] - c.meanAnomaly[i];
    for (int i = 0; i < 8; ++i) p.in.axis[i] = el.semiMajorAxis[i] + c.semiMajorAxis[i];
    for (int i = 0; i < 8; ++i) eccentricity[i + 1] = el.eccentricity[i] + c.eccentricity[i];
    for (int i = 0; i < 8; ++i) meanAnomaly[i + 1] = inputs.meanAnomaly[i] + c.meanAnomaly[i];
  }
  const int count = p.count;
  // Not cleared: the solver sets every solution below count + 1, the only ones read.
  std::array<KeplerSolution, 9> kepler;
  SolveKeplerSideBySide(count + 1, meanAnomaly.data(), eccentricity.data(), kepler.data());
  for (int k = 0; k < count; ++k) {
    p.in.trueAnomaly[k] = kepler[k + 1].trueAnomaly;
    p.in.eccentricity[k] = eccentricity[k + 1];
    p.in.cosE[k] = kepler[k + 1].cosE;
  }

  const SunPosition sun = SunFromKepler(sunOrbit, kepler[0]);
  PlanetResults out = singlePlanet ? kept : PlanetResults{};
  out.sun = ToSingleLongitude(NormalizeDegrees(Degrees(sun.longitude) + siderealOffset),
                              EngineStep::kSun);
  const double earthLongitude = sun.longitude + kPi;

  SlotResults r;
  if (kernels.planetSteps != nullptr) {
    PlanetLaneOutputs lanes;
    kernels.planetSteps(count, p.in, sun.distance, earthLongitude, siderealOffset, lanes);
    // With no slot the lanes check nothing; the Sun's distance is checked as below.
    if (lanes.stored && sun.distance >= 0.0) {
      for (int k = 0; k < count; ++k) {
        out.longitude[p.planet[k]] = lanes.longitude[k];
        out.motion[p.planet[k]] = lanes.motionValue[k];
      }
      if (count > 0) out.radiusVector = lanes.radiusVector[count - 1];
      return out;
    }
    r = SlotResults{lanes.radius, lanes.lambda, lanes.motion};
  } else {
    r = StepsSideBySide(p, sun.distance, earthLongitude);
  }
  // The checks, in the order the failures are reported, and the reductions.
  for (int k = 0; k < count; ++k) RequireFinite(r.radius[k], EngineStep::kPlanetOrbit);
  CheckedSqrt(sun.distance, EngineStep::kPlanetMotion);
  for (int k = 0; k < count; ++k) {
    const int i = p.planet[k];
    if (!(r.radius[k] >= 0.0)) ThrowDomainError(EngineStep::kPlanetMotion);
    const double lambda = ReducedLongitude(r.lambda[k], siderealOffset);
    RequireFinite(r.motion[k], EngineStep::kPlanetMotion);
    out.longitude[i] = ToSingleLongitude(lambda, EngineStep::kPlanetGeocentric);
    out.motion[i] = ToSingle(r.motion[k], EngineStep::kPlanetMotion);
    out.radiusVector = ToSingle(r.radius[k], EngineStep::kPlanetOrbit);
  }
  return out;
}

}  // namespace celestra::engine
