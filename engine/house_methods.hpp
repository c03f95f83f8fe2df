#pragma once
// Every house system a chart can be made with: the custom parameters' five and thirteen more.

#include "engine/house_cusps.hpp"

namespace celestra::engine {

enum class HouseMethod {
  kPlacidus,
  kKoch,
  kEqualWestern,
  kEqualEastern,
  kCampanus,
  kPorphyry,
  kWholeSign,
  kRegiomontanus,
  kAlcabitius,
  kMorinus,
  kTopocentric,
  kMeridian,
  kVehlow,
  kHorizontal,
  kKrusinski,
  kCarter,
  kSripati,
  kApc,
};

// The custom house-system number of one of the five (kPlacidus .. kCampanus), else 0.
int CustomHouseSystemOf(HouseMethod method);

// ComputeAnglesAndCuspsBy: the angles and the cusps of one system.
//
// Inputs:  ramc, obliquity, latitude (radians) and siderealOffset (degrees), as for
//          ComputeAnglesAndCusps; method, the house system.
// Outputs: the angles as ComputeAngles gives them and the cusps in degrees, 0 <= x < 360. The
//          five are ComputeAnglesAndCusps itself (same values, same failures beyond the polar
//          circles); the others are the routines of added_house_systems.hpp, which work at every
//          latitude.
AnglesAndCusps ComputeAnglesAndCuspsBy(double ramc, double obliquity, double latitude,
                                       double siderealOffset, HouseMethod method);

}  // namespace celestra::engine
