// VehlowCusps: Vehlow's equal houses, thirty degrees each, with the Ascendant in the middle of
// house 1.
//
// Inputs:  the tropical sky (Ascendant and Midheaven in degrees); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: cusp k = ASC - 15 + 30 (k - 1), plus the offset.
// Valid:   at every latitude; where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the Descendant takes its place.
// Reference: J. Vehlow, Lehrkursus der wissenschaftlichen Geburtsastrologie (1930s); Swiss
//          Ephemeris documentation, "House systems".

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps VehlowCusps(const HouseSky& sky, double siderealOffset) {
  const double first = EasternAscendant(sky) - 15.0;
  HouseCusps h{};
  for (int k = 0; k < 12; ++k) h[static_cast<std::size_t>(k)] = NormalizeDegrees(first + 30.0 * k);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
