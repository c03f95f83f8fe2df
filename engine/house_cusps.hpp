#pragma once

#include <array>

#include "engine/angles.hpp"

namespace celestra::engine {

// House systems by their custom-parameter number; any other number is Placidus.
enum HouseSystem : int {
  kPlacidus = 1,
  kKoch = 2,
  kEqualWestern = 3,  // 30-degree houses from the Ascendant's degree
  kEqualEastern = 4,  // whole signs: 30-degree houses from 0 degrees of the Ascendant's sign
  kCampanus = 5,
};

// The twelve cusps in degrees, 0 <= x < 360; element k - 1 is the cusp of house k. The chart
// stores them as singles.
using HouseCusps = std::array<double, 12>;

// ComputeHouseCusps: the house cusps in one of the five systems.
//
// Inputs:  ramc, obliquity (radians) and latitude (radians, never exactly 0) as for
//          ComputeAngles; siderealOffset, degrees; system, the custom house-system number;
//          ascendant and midheaven, degrees, from ComputeAngles of the same moment.
// Outputs: the cusps. In every system cusp 1 is the Ascendant; in Placidus, Koch and Campanus
//          cusp 10 is the Midheaven (in the western equal system it is ASC + 270); the equal
//          systems start from the Ascendant, which already holds the offset, and add nothing
//          more, the others add the offset once per cusp.
// Notes:   Placidus divides the semi-arcs with exactly ten iterations per intermediate cusp and
//          makes cusps 7 to 12 the opposites of 1 to 6; Koch uses the ascensional difference of
//          the Midheaven; Campanus divides the prime vertical. The eastern equal system takes the
//          Ascendant's sign after rounding it to the minute, so 29 degrees 59.5 minutes or more
//          starts at the next sign.
//          Placidus throws Failure{5, kPlacidusSemiArc} when an arc cosine gets an argument
//          beyond +-1, Koch Failure{5, kKochAscensionalDifference} for its arc sine: both
//          happen beyond the polar circles. Campanus and the equal systems work at any latitude.
HouseCusps ComputeHouseCusps(double ramc, double obliquity, double latitude, double siderealOffset,
                             int system, double ascendant, double midheaven);

// HouseCuspsOf: ComputeHouseCusps from the frame of the same ramc, obliquity and latitude.
HouseCusps HouseCuspsOf(const HouseFrame& frame, double siderealOffset, int system,
                        double ascendant, double midheaven);

struct AnglesAndCusps {
  ChartAngles angles;
  HouseCusps cusps;
};

// ComputeAnglesAndCusps: ComputeAngles and then ComputeHouseCusps with its Ascendant and
// Midheaven, the same values, with the sines, cosines and tangents of the frame computed once.
AnglesAndCusps ComputeAnglesAndCusps(double ramc, double obliquity, double latitude,
                                     double siderealOffset, int system);

}  // namespace celestra::engine
