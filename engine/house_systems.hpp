#pragma once

// The individual house systems behind ComputeHouseCusps (house_cusps.hpp). Inputs and outputs
// are those of ComputeHouseCusps, with ramc, obliquity and latitude given by their frame
// (angles.hpp).

#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"

namespace celestra::engine {

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven);
// AnglesOf and then PlacidusCusps with its Ascendant and Midheaven, the same values, the angles'
// arc tangents taken in the lanes the cusps' call leaves free.
AnglesAndCusps PlacidusAnglesAndCusps(const HouseFrame& frame, double siderealOffset);
HouseCusps KochCusps(const HouseFrame& frame, double siderealOffset);
HouseCusps CampanusCusps(const HouseFrame& frame, double siderealOffset);
HouseCusps EqualWesternCusps(double ascendant);
HouseCusps EqualEasternCusps(double ascendant);

}  // namespace celestra::engine
