// MorinusCusps: Morinus houses, the celestial equator in twelve equal arcs from the meridian,
// each division point taken to the ecliptic along the circle through it and the poles of the
// ecliptic (its ecliptic longitude).
//
// Inputs:  the tropical sky (ramc, obliquity e in degrees); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: cusp k is the ecliptic longitude
//          atan2(sin a cos e, cos a) of the equator point a = RAMC + 30 (k - 10). Cusp 1 is not
//          the Ascendant nor cusp 10 the Midheaven.
// Valid:   at every latitude (the latitude does not enter).
// Reference: J.-B. Morin, Astrologia Gallica (1661); Swiss Ephemeris documentation, "House
//          systems".

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps MorinusCusps(const HouseSky& sky, double siderealOffset) {
  HouseCusps h{};
  for (int k = 1; k <= 12; ++k) {
    const double a = sky.ramc + 30.0 * (k - 10);
    h[static_cast<std::size_t>(k - 1)] =
        Atan2Degrees(SinDegrees(a) * sky.frame.cosObliquity, CosDegrees(a));
  }
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
