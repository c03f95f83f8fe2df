#include "engine/house_cusps.hpp"

#include <initializer_list>

#include "engine/house_systems.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

HouseCusps ComputeHouseCusps(double ramc, double obliquity, double latitude, double siderealOffset,
                             int system, double ascendant, double midheaven) {
  for (const double input : {ramc, obliquity, latitude, siderealOffset, ascendant, midheaven}) {
    RequireFinite(input, EngineStep::kAngles);
  }
  switch (system) {
    case kKoch:
      return KochCusps(ramc, obliquity, latitude, siderealOffset);
    case kEqualWestern:
      return EqualWesternCusps(ascendant);
    case kEqualEastern:
      return EqualEasternCusps(ascendant);
    case kCampanus:
      return CampanusCusps(ramc, obliquity, latitude, siderealOffset);
    default:
      return PlacidusCusps(ramc, obliquity, latitude, siderealOffset, ascendant, midheaven);
  }
}

}  // namespace celestra::engine
