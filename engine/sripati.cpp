// SripatiCusps: Sripati houses, the cusps at the middles of the Porphyry houses.
//
// Inputs:  the tropical sky (Ascendant and Midheaven in degrees); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360. With q = the arc from MC to ASC and the Porphyry
//          sectors s4 = q / 3 and s1 = (180 - q) / 3: cusp 1 = ASC - s4 / 2, 2 = ASC + s1 / 2,
//          3 = ASC + 1.5 s1, 10 = MC - s1 / 2, 11 = MC + s4 / 2, 12 = MC + 1.5 s4; 4 to 9
//          opposite 10 to 3. The angles lie in the middles of houses 1 and 10.
// Valid:   at every latitude; where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the Descendant takes its place.
// Reference: Sripati, Sripati Paddhati (11th century); Swiss Ephemeris documentation, "House
//          systems".

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps SripatiCusps(const HouseSky& sky, double siderealOffset) {
  const double asc = EasternAscendant(sky);
  const double mc = sky.midheaven;
  const double s4 = SignedArc(asc, mc) / 3.0;
  const double s1 = 60.0 - s4;
  HouseCusps h{};
  h[0] = NormalizeDegrees(asc - s4 * 0.5);
  h[1] = NormalizeDegrees(asc + s1 * 0.5);
  h[2] = NormalizeDegrees(asc + s1 * 1.5);
  h[9] = NormalizeDegrees(mc - s1 * 0.5);
  h[10] = NormalizeDegrees(mc + s4 * 0.5);
  h[11] = NormalizeDegrees(mc + s4 * 1.5);
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
