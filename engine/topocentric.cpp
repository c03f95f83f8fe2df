// TopocentricCusps: topocentric (Polich-Page) houses: the cusps rise on horizons whose pole
// heights grow in equal steps of their tangent from the meridian to the birthplace's horizon.
//
// Inputs:  the tropical sky (ramc, obliquity, latitude phi in degrees; Ascendant and Midheaven);
//          siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 1 = ASC, 10 = MC; cusps 11, 12, 2 and 3 rise at
//          RAMC + 30, 60, 120 and 150 on the horizons of pole heights p1 = atan(tan phi / 3),
//          p2 = atan(2 tan phi / 3), p2, p1 (CircleOnEcliptic); 4 to 9 opposite 10 to 3.
// Valid:   at every latitude but the poles. Inside the polar circles, where the Ascendant falls
//          west of the Midheaven, every cusp is turned by 180 degrees.
// Reference: W. Polich and A. P. Nelson Page (1961); Swiss
//          Ephemeris documentation, "House systems".

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps TopocentricCusps(const HouseSky& sky, double siderealOffset) {
  const double tanLatitude = TanDegrees(sky.latitude);
  const double p1 = AtanDegrees(tanLatitude / 3.0);
  const double p2 = AtanDegrees(tanLatitude * 2.0 / 3.0);
  return CuspsOnPoleCircles(sky, p1, p2, siderealOffset);
}

}  // namespace celestra::engine
