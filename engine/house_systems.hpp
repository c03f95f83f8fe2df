#pragma once

// The individual house systems behind ComputeHouseCusps (house_cusps.hpp). Inputs and outputs
// are those of ComputeHouseCusps, with ramc, obliquity and latitude given by their frame
// (angles.hpp).

#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"

namespace celestra::engine {

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven);
HouseCusps KochCusps(const HouseFrame& frame, double siderealOffset);
HouseCusps CampanusCusps(const HouseFrame& frame, double siderealOffset);
HouseCusps EqualWesternCusps(double ascendant);
HouseCusps EqualEasternCusps(double ascendant);

// Whether the Placidus vector steps use fused multiply-add where the processor has it (the
// default); off, they take the plain AVX2 steps, as on a processor without it. The tests compare
// the two.
void UseFusedPlacidusSteps(bool use);

}  // namespace celestra::engine
