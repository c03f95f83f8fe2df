#pragma once

// The portable path's sines and cosines: two values at a time in vectors of two doubles
// (every compiler splits them into what the processor has), without the C library's calls.

#include "engine/trig_multiples.hpp"

namespace celestra::engine {

// PortableSinCos: sin x[k] and cos x[k] for k < n.
//
// Inputs:  x[0 .. n-1], radians, any values; sines or cosines may be x.
// Outputs: sines[k] and cosines[k], within one unit in the last place of the exact values and
//          nearly always the nearest double (the rest of the rounding error stays below a few
//          hundredths of a unit); they differ from the C library's in about one value in a
//          thousand, where the library's own rounding misses the nearest double.
// Notes:   x = j s + r with s = 2 pi / 128, |r| <= s / 2, and r carried in two doubles;
//          sin x = sin js cos r + cos js sin r, cos x = cos js cos r - sin js sin r, with
//          sin js and cos js from a table in two doubles each (sin_cos_table.hpp), the leading
//          products with r exact (26-bit halves) and the smaller terms summed before the last
//          addition. Values of magnitude below 2^-26 or above 2^16, and those that are not
//          finite, are the C library's.
void PortableSinCos(int n, const double* x, double* sines, double* cosines);

// As PortableSinCos, as out[k] = {sin x[k], cos x[k]}.
void PortableTrigs(int n, const double* x, Trig* out);

// cos x[k] alone, as PortableSinCos gives it; out may be x.
void PortableCos(int n, const double* x, double* out);

}  // namespace celestra::engine
