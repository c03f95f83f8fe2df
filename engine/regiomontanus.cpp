// RegiomontanusCusps: Regiomontanus houses, the celestial equator in twelve equal arcs from the
// meridian, each projected onto the ecliptic by the great circle through it and the north and
// south points of the horizon.
//
// Inputs:  the tropical sky (ramc, obliquity, latitude phi in degrees; Ascendant and Midheaven);
//          siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 1 = ASC, 10 = MC; cusps 11, 12, 2 and 3 where the
//          circles of pole height atan(tan phi sin 30) and atan(tan phi sin 60) through right
//          ascensions RAMC + 30, 60, 120 and 150 cross the equator meet the ecliptic
//          (CircleOnEcliptic at RAMC + 30 .. 150 with pole heights p1, p2, p2, p1); 4 to 9
//          opposite 10 to 3.
// Valid:   at every latitude but the poles. Inside the polar circles, where the Ascendant falls
//          west of the Midheaven, cusps 1 to 3 and 10 to 12 are turned by 180 degrees.
// Reference: J. Mueller (Regiomontanus), Tabulae directionum (1467); M. Munkasey, An
//          Astrological House Formulary (1991); Swiss Ephemeris documentation, "House systems".

#include <cmath>

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps RegiomontanusCusps(const HouseSky& sky, double siderealOffset) {
  const double tanLatitude = TanDegrees(sky.latitude);
  const double p1 = AtanDegrees(tanLatitude * 0.5);
  const double p2 = AtanDegrees(tanLatitude * std::sqrt(0.75));
  return CuspsOnPoleCircles(sky, p1, p2, siderealOffset);
}

}  // namespace celestra::engine
