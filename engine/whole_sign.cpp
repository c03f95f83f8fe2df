// WholeSignCusps: whole-sign houses, house 1 the whole sign that holds the Ascendant.
//
// Inputs:  the tropical sky (Ascendant and Midheaven in degrees); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360: cusp 1 at 0 degrees of the sign, in the chart's
//          zodiac, that holds the Ascendant (ASC + offset less its remainder modulo 30, without
//          rounding), each further cusp 30 degrees on.
// Valid:   at every latitude; where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the sign of the Descendant is house 1.
// Reference: Vettius Valens, Anthology (2nd century); R. Hand, Whole Sign Houses, the Oldest
//          House System (2000); Swiss Ephemeris documentation, "House systems".

#include <cmath>

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

HouseCusps WholeSignCusps(const HouseSky& sky, double siderealOffset) {
  const double asc = NormalizeDegrees(EasternAscendant(sky) + siderealOffset);
  const double first = asc - std::fmod(asc, 30.0);
  HouseCusps h{};
  for (int k = 0; k < 12; ++k) h[static_cast<std::size_t>(k)] = NormalizeDegrees(first + 30.0 * k);
  return Shifted(h, 0.0);
}

}  // namespace celestra::engine
