#pragma once
// The house systems beyond the custom parameters' five, one routine a file (porphyry.cpp,
// whole_sign.cpp, ...), each with its definition, validity and reference at the top of its
// file. Every routine takes the tropical sky of the moment (house_geometry.hpp) and the sidereal
// offset in degrees, and returns the twelve cusps in degrees, 0 <= x < 360, in the chart's
// zodiac (the tropical cusps plus the offset; whole signs take the sign of the Ascendant in the
// chart's zodiac). They throw Failure{5, kAddedHouses} when a cusp is not a finite number.
//
// Within the polar circles the Ascendant can fall west of the Midheaven. The systems built on
// the quadrants then count from the Descendant (the Ascendant turned by 180 degrees), and the
// systems that divide a great circle turn their eastern cusps (1 to 3 and 10 to 12) by 180
// degrees, so that the houses still run in order; the chart's Ascendant point itself is not
// changed.

#include "engine/house_cusps.hpp"
#include "engine/house_geometry.hpp"

namespace celestra::engine {

HouseCusps PorphyryCusps(const HouseSky& sky, double siderealOffset);
HouseCusps WholeSignCusps(const HouseSky& sky, double siderealOffset);
HouseCusps RegiomontanusCusps(const HouseSky& sky, double siderealOffset);
HouseCusps AlcabitiusCusps(const HouseSky& sky, double siderealOffset);
HouseCusps MorinusCusps(const HouseSky& sky, double siderealOffset);
HouseCusps TopocentricCusps(const HouseSky& sky, double siderealOffset);
HouseCusps MeridianCusps(const HouseSky& sky, double siderealOffset);
HouseCusps VehlowCusps(const HouseSky& sky, double siderealOffset);
HouseCusps HorizontalCusps(const HouseSky& sky, double siderealOffset);
HouseCusps KrusinskiCusps(const HouseSky& sky, double siderealOffset);
HouseCusps CarterCusps(const HouseSky& sky, double siderealOffset);
HouseCusps SripatiCusps(const HouseSky& sky, double siderealOffset);
HouseCusps ApcCusps(const HouseSky& sky, double siderealOffset);

}  // namespace celestra::engine
