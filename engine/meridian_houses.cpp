// MeridianCusps: meridian (axial rotation, zariel) houses, the ecliptic points whose right
// ascensions are those of the Midheaven plus multiples of 30 degrees.
//
// Inputs:  the tropical sky (ramc, obliquity e in degrees); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: cusp k = atan2(sin a, cos a cos e) with
//          a = RAMC + 30 (k - 10); cusp 10 is the Midheaven, cusp 1 the equatorial Ascendant
//          (not the Ascendant).
// Valid:   at every latitude (the latitude does not enter).
// Reference: M. Munkasey, An Astrological House
//          Formulary (1991); Swiss Ephemeris documentation, "House systems".

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps MeridianCusps(const HouseSky& sky, double siderealOffset) {
  HouseCusps h{};
  for (int k = 1; k <= 12; ++k) {
    h[static_cast<std::size_t>(k - 1)] = CircleOnEcliptic(sky, sky.ramc + 30.0 * (k - 10), 0.0);
  }
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
