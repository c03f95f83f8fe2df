// CarterCusps: Carter's poli-equatorial houses: the equator in twelve equal arcs starting from
// the Ascendant's right ascension, each division taken to the ecliptic along its hour circle.
//
// Inputs:  the tropical sky (obliquity e in degrees; Ascendant and Midheaven); siderealOffset,
//          degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 1 = ASC; with a the Ascendant's right ascension,
//          cusps 2, 3, 10, 11 and 12 are the ecliptic points of right ascension a + 30 (k - 1);
//          4 to 9 opposite 10 to 3. Cusp 10 is not in general the Midheaven.
// Valid:   at every latitude; where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the Descendant takes its place.
// Reference: C. E. O. Carter's poli-equatorial system; Swiss Ephemeris
//          documentation, "House systems".

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps CarterCusps(const HouseSky& sky, double siderealOffset) {
  const double asc = EasternAscendant(sky);
  const double a = RightAscensionOf(sky, asc);
  HouseCusps h{};
  h[0] = asc;
  for (int k : {2, 3, 10, 11, 12}) {
    h[static_cast<std::size_t>(k - 1)] = CircleOnEcliptic(sky, a + 30.0 * (k - 1), 0.0);
  }
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
