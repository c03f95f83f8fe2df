#include "engine/element_table.hpp"

#include <cmath>

#include "engine/angle_units.hpp"

namespace celestra::engine {
namespace {

double Cubic(const std::array<double, 4>& c, double t) {
  return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
}

// While L > 360 subtract 360, while L < 0 add 360. Far from 1900 the quadratic term can hold
// many turns; those are removed in one step first so the loops stay short.
double IntoOneTurnInclusive(double l) {
  if (std::abs(l) > 3600.0) l = std::fmod(l, 360.0);
  while (l > 360.0) l -= 360.0;
  while (l < 0.0) l += 360.0;
  return l;
}

}  // namespace

OrbitalElements ElementsAt(const ElementRow& row, double t) {
  const auto& c = row.meanLongitude;
  const double revolutionsPerCentury = c[1] / 360.0;
  const double meanLongitude =
      c[0] + 360.0 * Frac(revolutionsPerCentury * t) + (c[2] + c[3] * t) * t * t;
  return OrbitalElements{
      IntoOneTurnInclusive(meanLongitude), Cubic(row.perihelion, t),  Cubic(row.node, t),
      Cubic(row.eccentricity, t),          Cubic(row.inclination, t), row.semiMajorAxis};
}

}  // namespace celestra::engine
