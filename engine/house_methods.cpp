/*
 * Computes angles and cusps for a HouseMethod by one of two routes. A method with a custom number
 * goes whole to ComputeAnglesAndCusps; the rest get a HouseSky and a routine picked by
 * AddedSystemOf.
 */
#include "engine/house_methods.hpp"

#include "engine/added_house_systems.hpp"
#include "engine/house_geometry.hpp"

namespace celestra::engine {

int CustomHouseSystemOf(HouseMethod method) {
  switch (method) {
    case HouseMethod::kPlacidus:
      return kPlacidus;
    case HouseMethod::kKoch:
      return kKoch;
    case HouseMethod::kEqualWestern:
      return kEqualWestern;
    case HouseMethod::kEqualEastern:
      return kEqualEastern;
    case HouseMethod::kCampanus:
      return kCampanus;
    default:
      // 0 can mark "no custom number" because the five numbers start at 1.
      return 0;
  }
}

namespace {

using AddedSystem = HouseCusps (*)(const HouseSky&, double);

AddedSystem AddedSystemOf(HouseMethod method) {
  switch (method) {
    case HouseMethod::kPorphyry:
      return PorphyryCusps;
    case HouseMethod::kWholeSign:
      return WholeSignCusps;
    case HouseMethod::kRegiomontanus:
      return RegiomontanusCusps;
    case HouseMethod::kAlcabitius:
      return AlcabitiusCusps;
    case HouseMethod::kMorinus:
      return MorinusCusps;
    case HouseMethod::kTopocentric:
      return TopocentricCusps;
    case HouseMethod::kMeridian:
      return MeridianCusps;
    case HouseMethod::kVehlow:
      return VehlowCusps;
    case HouseMethod::kHorizontal:
      return HorizontalCusps;
    case HouseMethod::kKrusinski:
      return KrusinskiCusps;
    case HouseMethod::kCarter:
      return CarterCusps;
    case HouseMethod::kSripati:
      return SripatiCusps;
    // Takes kApc and whatever has no case above, so a new method without a case would silently get
    // APC cusps. The custom five do not arrive here, as ComputeAnglesAndCuspsBy returns for them
    // first.
    default:
      return ApcCusps;
  }
}

}  // namespace

AnglesAndCusps ComputeAnglesAndCuspsBy(double ramc, double obliquity, double latitude,
                                       double siderealOffset, HouseMethod method) {
  if (const int custom = CustomHouseSystemOf(method); custom != 0)
    return ComputeAnglesAndCusps(ramc, obliquity, latitude, siderealOffset, custom);
  const HouseSky sky = MakeHouseSky(ramc, obliquity, latitude);
  // The returned angles are taken again with the offset, since those held in the sky are tropical.
  // The cusp routine receives the tropical sky and the offset separately.
  return AnglesAndCusps{AnglesOf(sky.frame, siderealOffset),
                        AddedSystemOf(method)(sky, siderealOffset)};
}

}  // namespace celestra::engine
