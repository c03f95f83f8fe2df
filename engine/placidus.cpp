// Placidus houses: the intermediate cusps divide the diurnal and nocturnal semi-arcs of their
// own ecliptic point into thirds, found by a fixed ten-step iteration on the right ascension.

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

// The ecliptic longitude (degrees, 0 .. 360) of the point whose right ascension RA satisfies
// RA = RAMC + SA / f above the horizon, or RA = RAMC + pi - SA / f below it, where SA is the
// point's semi-arc: cos SA = s sin RA tan e tan phi with s = +1 below and -1 above.
double PlacidusPoint(double start, double fraction, bool below, double ramc, double cosObliquity,
                     double tanObliquityTanLatitude) {
  const double s = below ? 1.0 : -1.0;
  double ra = start;
  for (int i = 0; i < 10; ++i) {
    const double x = s * std::sin(ra) * tanObliquityTanLatitude;
    const double semiArc = CheckedAcos(x, EngineStep::kPlacidusSemiArc);
    ra = below ? ramc + kPi - semiArc / fraction : ramc + semiArc / fraction;
  }
  return Degrees(Atan2Positive(std::sin(ra), std::cos(ra) * cosObliquity));
}

}  // namespace

HouseCusps PlacidusCusps(double ramc, double obliquity, double latitude, double siderealOffset,
                         double ascendant, double midheaven) {
  const double cosObliquity = std::cos(obliquity);
  const double tt = std::tan(obliquity) * std::tan(latitude);
  auto point = [&](double startDegrees, double fraction, bool below) {
    return PlacidusPoint(ramc + Radians(startDegrees), fraction, below, ramc, cosObliquity, tt);
  };

  HouseCusps h{};
  // Cusps 1 and 4 are the angles taken back to the tropical frame; 5 and 6 are the opposites of
  // the eleventh and twelfth cusps.
  h[0] = NormalizeDegrees(ascendant - siderealOffset);
  h[3] = NormalizeDegrees(midheaven + 180.0 - siderealOffset);
  h[4] = NormalizeDegrees(point(30.0, 3.0, false) + 180.0);
  h[5] = NormalizeDegrees(point(60.0, 1.5, false) + 180.0);
  h[1] = point(120.0, 1.5, true);
  h[2] = point(150.0, 3.0, true);
  for (int i = 0; i < 6; ++i) h[i] = NormalizeDegrees(h[i] + siderealOffset);
  for (int i = 6; i < 12; ++i) h[i] = NormalizeDegrees(h[i - 6] + 180.0);
  return h;
}

}  // namespace celestra::engine
