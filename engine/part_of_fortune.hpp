#pragma once

namespace celestra::engine {

// ComputePartOfFortune: the Part of Fortune, the same formula for day and night births.
//
// Inputs:  sun, moon, ascendant: longitudes in degrees, all already in the chosen zodiac.
// Output:  x = |moon| - |sun| + ascendant; 360 is added once when x < 0, then 360 is subtracted
//          once when x > 360, so 0 <= x <= 360 (a sum of exactly 360 stays 360).
double ComputePartOfFortune(double sun, double moon, double ascendant);

}  // namespace celestra::engine
