#pragma once

// The individual house systems behind ComputeHouseCusps (house_cusps.hpp). Inputs and outputs
// are those of ComputeHouseCusps.

#include "engine/house_cusps.hpp"

namespace celestra::engine {

HouseCusps PlacidusCusps(double ramc, double obliquity, double latitude, double siderealOffset,
                         double ascendant, double midheaven);
HouseCusps KochCusps(double ramc, double obliquity, double latitude, double siderealOffset);
HouseCusps CampanusCusps(double ramc, double obliquity, double latitude, double siderealOffset);
HouseCusps EqualWesternCusps(double ascendant);
HouseCusps EqualEasternCusps(double ascendant);

}  // namespace celestra::engine
