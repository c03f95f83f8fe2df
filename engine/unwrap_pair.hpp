#pragma once

#include <utility>

namespace celestra::engine {

// UnwrapPair: two longitudes made comparable across 0 degrees.
//
// Inputs:  a, b in degrees, 0 <= x < 360.
// Output:  (a + 360 when a < 90 and b > 270, else a; b + 360 when a > 270 and b < 90, else b).
//          Both tests use the values passed in, so at most one of the two changes:
//          (10, 350) gives (370, 350), (350, 10) gives (350, 370), (100, 200) is unchanged.
std::pair<double, double> UnwrapPair(double a, double b);

}  // namespace celestra::engine
