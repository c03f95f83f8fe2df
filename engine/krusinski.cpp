// KrusinskiCusps: Krusinski-Pisa-Goelzer houses: the great circle through the Ascendant and the
// zenith in twelve equal arcs from the Ascendant, each division taken to the ecliptic along its
// hour circle (the meridian circle through it and the celestial poles).
//
// Inputs:  the tropical sky (ramc, obliquity e, latitude phi in degrees; Ascendant and
//          Midheaven); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 1 = ASC; the Ascendant is taken from ecliptic to
//          equatorial coordinates, turned by 90 - RAMC and into the horizon's frame (a turn by
//          -(90 - phi)), where its azimuth A fixes the house circle; each point 30 (k - 1) along
//          that circle (a turn by 90) goes back by the same turns, and cusp k is the ecliptic
//          point of its right ascension; 7 to 12 opposite 1 to 6. Cusp 10 is the point of the
//          ecliptic on the upper meridian's hour circle through the zenith: the Midheaven.
// Valid:   at every latitude but the poles; where the Ascendant lies west of the Midheaven
//          (inside the polar circles) the Descendant takes its place.
// Reference: B. Krusinski (1994), with F. Pisa and G. Goelzer; Swiss Ephemeris documentation,
//          "House systems".

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps KrusinskiCusps(const HouseSky& sky, double siderealOffset) {
  const double th = sky.ramc;
  const double phi = sky.latitude;
  // The Ascendant's azimuth on the horizon.
  double lon = EasternAscendant(sky);
  double lat = 0.0;
  RotateAboutEquinox(lon, lat, -sky.obliquity);
  lon -= th - 90.0;
  RotateAboutEquinox(lon, lat, -(90.0 - phi));
  const double azimuth = lon;
  HouseCusps h{};
  for (int i = 0; i < 6; ++i) {
    double x = 30.0 * i;
    double y = 0.0;
    RotateAboutEquinox(x, y, 90.0);
    x += azimuth;
    RotateAboutEquinox(x, y, 90.0 - phi);
    const double ra = NormalizeDegrees(x + th - 90.0);
    h[static_cast<std::size_t>(i)] = CircleOnEcliptic(sky, ra, 0.0);
    h[static_cast<std::size_t>(i + 6)] = NormalizeDegrees(h[static_cast<std::size_t>(i)] + 180.0);
  }
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
