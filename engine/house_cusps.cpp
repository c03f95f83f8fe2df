/*
 * Routes a house-system number to its cusp routine, working from one frame of ramc, obliquity and
 * latitude. ComputeHouseCusps builds the frame for a caller that already has the angles.
 * ComputeAnglesAndCusps derives the angles from that same frame and hands them on to HouseCuspsOf.
 */
#include "engine/house_cusps.hpp"

#include <initializer_list>

#include "engine/house_systems.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

HouseCusps HouseCuspsOf(const HouseFrame& frame, double siderealOffset, int system,
                        double ascendant, double midheaven) {
  // Checked before the choice of system, so a non-finite angle is rejected even for Koch and
  // Campanus, which take neither angle.
  for (const double input : {siderealOffset, ascendant, midheaven}) {
    RequireFinite(input, EngineStep::kAngles);
  }
  switch (system) {
    case kKoch:
      return KochCusps(frame, siderealOffset);
    case kEqualWestern:
      return EqualWesternCusps(ascendant);
    case kEqualEastern:
      return EqualEasternCusps(ascendant);
    case kCampanus:
      return CampanusCusps(frame, siderealOffset);
    default:
      return PlacidusCusps(frame, siderealOffset, ascendant, midheaven);
  }
}

HouseCusps ComputeHouseCusps(double ramc, double obliquity, double latitude, double siderealOffset,
                             int system, double ascendant, double midheaven) {
  return HouseCuspsOf(ComputeHouseFrame(ramc, obliquity, latitude), siderealOffset, system,
                      ascendant, midheaven);
}

AnglesAndCusps ComputeAnglesAndCusps(double ramc, double obliquity, double latitude,
                                     double siderealOffset, int system) {
  const HouseFrame frame = ComputeHouseFrame(ramc, obliquity, latitude);
  // Mirrors the default of the switch: unknown numbers go to Placidus here too. A system added to
  // the switch must be listed here as well, or this path computes Placidus for it.
  if (system != kKoch && system != kEqualWestern && system != kEqualEastern && system != kCampanus)
    return PlacidusAnglesAndCusps(frame, siderealOffset);
  const ChartAngles angles = AnglesOf(frame, siderealOffset);
  return AnglesAndCusps{
      angles, HouseCuspsOf(frame, siderealOffset, system, angles.ascendant, angles.midheaven)};
}

}  // namespace celestra::engine
