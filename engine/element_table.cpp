#include "engine/element_table.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/kernels.hpp"

namespace celestra::engine {
namespace {

double Cubic(double c0, double c1, double c2, double c3, double t) {
  return c0 + t * (c1 + t * (c2 + t * c3));
}

double Cubic(const std::array<double, 4>& c, double t) {
  return Cubic(c[0], c[1], c[2], c[3], t);
}

// The mean longitude before its reduction into one turn, from c0, c1 / 360, c2 and c3.
double RawMeanLongitude(double c0, double revolutionsPerCentury, double c2, double c3, double t) {
  return c0 + 360.0 * Frac(revolutionsPerCentury * t) + (c2 + c3 * t) * t * t;
}

using Columns = CoefficientColumns;
constexpr const Columns& kMeanLongitude = kMeanLongitudeColumns;
constexpr const Columns& kPerihelion = kPerihelionColumns;
constexpr const Columns& kNode = kNodeColumns;
constexpr const Columns& kEccentricity = kEccentricityColumns;
constexpr const Columns& kInclination = kInclinationColumns;

void CubicOfAll(const Columns& c, double t, std::array<double, 8>& out) {
  for (int i = 0; i < 8; ++i) out[i] = Cubic(c[0][i], c[1][i], c[2][i], c[3][i], t);
}

// While L > 360 subtract 360, while L < 0 add 360. Far from 1900 the quadratic term can hold
// many turns; those are removed in one step first so the loops stay short.
double IntoOneTurnInclusive(double l) {
  if (std::abs(l) > 3600.0) l = std::fmod(l, 360.0);
  // The one turn too many that half the dates have, without a branch to guess.
  l = l > 360.0 ? l - 360.0 : l;
  while (l > 360.0) l -= 360.0;
  l = l < 0.0 ? l + 360.0 : l;
  while (l < 0.0) l += 360.0;
  return l;
}

}  // namespace

OrbitalElements ElementsAt(const ElementRow& row, double t) {
  const auto& c = row.meanLongitude;
  const double meanLongitude = RawMeanLongitude(c[0], c[1] / 360.0, c[2], c[3], t);
  return OrbitalElements{
      IntoOneTurnInclusive(meanLongitude), Cubic(row.perihelion, t),  Cubic(row.node, t),
      Cubic(row.eccentricity, t),          Cubic(row.inclination, t), row.semiMajorAxis};
}

ElementColumns ElementsOfAll(double t, std::array<double, 8>& meanAnomaly) {
  ElementColumns out;
  if (const auto inLanes = ActiveKernels().elementsOfAll;
      inLanes != nullptr && inLanes(t, out, meanAnomaly)) {
    return out;
  }
  const Columns& l = kMeanLongitude;
  for (int i = 0; i < 8; ++i) {
    out.meanLongitude[i] = RawMeanLongitude(l[0][i], l[1][i], l[2][i], l[3][i], t);
  }
  CubicOfAll(kPerihelion, t, out.perihelion);
  for (int i = 0; i < 8; ++i) {
    out.meanLongitude[i] = IntoOneTurnInclusive(out.meanLongitude[i]);
    meanAnomaly[i] = Radians(out.meanLongitude[i] - out.perihelion[i]);
  }
  CubicOfAll(kNode, t, out.node);
  CubicOfAll(kEccentricity, t, out.eccentricity);
  CubicOfAll(kInclination, t, out.inclination);
  for (int i = 0; i < 8; ++i) out.semiMajorAxis[i] = ElementTable[i].semiMajorAxis;
  return out;
}

}  // namespace celestra::engine
