#pragma once

// The Placidus steps with the four intermediate cusps side by side in four lanes of plain
// doubles, for every processor: the same operations in the same order as the x86 steps without
// fused multiply-add (engine/x86/placidus_x86.cpp), with the library's scalar arc cosine where
// a lane's |c| is not below 1/2.

#include <array>

#include "engine/angles.hpp"

namespace celestra::engine {

// sin RA and cos RA of the four intermediate cusps (eleventh, twelfth, second, third) after the
// ten steps. Throws Failure{5, kPlacidusSemiArc} where a step's c leaves [-1, 1].
void PlacidusLaneSteps(const HouseFrame& frame, double tanObliquityTanLatitude,
                       std::array<double, 4>& sinRa, std::array<double, 4>& cosRa);

}  // namespace celestra::engine
