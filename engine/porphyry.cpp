// PorphyryCusps: Porphyry houses, each quadrant of the ecliptic between the angles in three equal
// parts.
//
// Inputs:  the tropical sky (ramc, obliquity, latitude in degrees; Ascendant and Midheaven in
//          degrees of longitude); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: 1 = ASC, 10 = MC, 11 and 12 at one and two thirds of
//          the arc from MC to ASC, 2 and 3 at one and two thirds of the arc from ASC to the lower
//          meridian; 4 to 9 opposite 10 to 3.
// Valid:   at every latitude. Where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the Descendant takes its place, so that both quadrants stay below 180.
// Reference: Porphyry of Tyre, Introduction to Ptolemy's Tetrabiblos (3rd century); M. Munkasey, An
//          Astrological House Formulary (1991); Swiss Ephemeris documentation, "House systems".

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps PorphyryCusps(const HouseSky& sky, double siderealOffset) {
  const double asc = EasternAscendant(sky);
  const double mc = sky.midheaven;
  const double upper = SignedArc(asc, mc);  // MC to ASC
  const double lower = 180.0 - upper;       // ASC to the lower meridian
  HouseCusps h{};
  h[0] = asc;
  h[1] = NormalizeDegrees(asc + lower / 3.0);
  h[2] = NormalizeDegrees(asc + lower / 3.0 * 2.0);
  h[9] = mc;
  h[10] = NormalizeDegrees(mc + upper / 3.0);
  h[11] = NormalizeDegrees(mc + upper / 3.0 * 2.0);
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
