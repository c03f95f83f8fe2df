// HorizontalCusps: horizontal (azimuthal) houses, the horizon in twelve equal arcs of azimuth
// from the east point, each division taken to the ecliptic along the vertical circle through it
// and the zenith.
//
// Inputs:  the tropical sky (ramc, obliquity e, latitude phi in degrees; Midheaven);
//          siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 10 = MC; 1 is where the prime vertical meets the
//          ecliptic in the east (not the Ascendant). The construction is that of Campanus with
//          the horizon and the prime vertical exchanged: with the co-latitude c = 90 - phi
//          (-90 - phi south of the equator) and th = RAMC + 180, cusps 11, 12, 1, 2 and 3 are
//          the points opposite CircleOnEcliptic at th + 90 - x1, th + 90 - x2, th + 90, th + 90
//          + x2 and th + 90 + x1 with pole heights h1, h2, c, h2, h1, where
//          h1 = asin(sin c / 2), h2 = asin(sin c sqrt 3 / 2), x1 = atan(sqrt 3 / cos c) and
//          x2 = atan(1 / (sqrt 3 cos c)); 4 to 9 opposite 10 to 3.
// Valid:   at every latitude; at the equator the co-latitude is held just below 90 degrees.
// Reference: M. Munkasey, An Astrological House Formulary (1991); Swiss Ephemeris
//          documentation, "House systems".

#include <cmath>

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps HorizontalCusps(const HouseSky& sky, double siderealOffset) {
  constexpr double kNearlyRight = 90.0 - 1e-10;
  double c = sky.latitude > 0.0 ? 90.0 - sky.latitude : -90.0 - sky.latitude;
  c = std::fmax(-kNearlyRight, std::fmin(kNearlyRight, c));
  const double th = sky.ramc + 180.0;
  const double sinC = SinDegrees(c);
  const double cosC = CosDegrees(c);
  const double h1 = AsinDegrees(sinC / 2.0);
  const double h2 = AsinDegrees(std::sqrt(3.0) / 2.0 * sinC);
  const double x1 = AtanDegrees(std::sqrt(3.0) / cosC);
  const double x2 = AtanDegrees(1.0 / std::sqrt(3.0) / cosC);
  HouseCusps h{};
  h[10] = CircleOnEcliptic(sky, th + 90.0 - x1, h1);
  h[11] = CircleOnEcliptic(sky, th + 90.0 - x2, h2);
  h[0] = CircleOnEcliptic(sky, th + 90.0, c);
  h[1] = CircleOnEcliptic(sky, th + 90.0 + x2, h2);
  h[2] = CircleOnEcliptic(sky, th + 90.0 + x1, h1);
  h[9] = sky.midheaven;
  if (std::abs(c) >= 90.0 - sky.obliquity && AscendantWestOfMidheaven(sky)) TurnEasternCusps(h);
  for (int k : {1, 2, 3, 11, 12}) {
    double& cusp = h[static_cast<std::size_t>(k - 1)];
    cusp += 180.0;
    if (cusp >= 360.0) cusp -= 360.0;
  }
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
