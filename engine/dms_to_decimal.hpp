#pragma once

namespace celestra::engine {

// DmsToDecimal: a sexagesimal DD.MM (or HH.MM) number to decimal degrees (or hours).
//
// Input:  x, degrees before the point and minutes as its first two decimals, signed.
// Output: sign(x) (whole(|x|) + (|x| - whole(|x|)) 100 / 60). 40.30 gives 40.5, -74.05 gives
//         -74.0833...; a fraction of .60 or more simply runs past the next whole degree.
double DmsToDecimal(double x);

}  // namespace celestra::engine
