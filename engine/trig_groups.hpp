#pragma once

// Sines, cosines and arc tangents of whole groups of four values for the angles and the house
// systems: plain vector loads and stores (no masked ones, whose stores are slow to read back on
// some processors), the maths library's scalar calls on the portable path.

namespace celestra::engine {

// sin x[k] and cos x[k] for k < n, n a multiple of 4.
void SinCosGroups(int n, const double* x, double* sines, double* cosines);

// atan2(y[k], x[k]) for k < n, n a multiple of 4.
void Atan2Groups(int n, const double* y, const double* x, double* out);

// atan x[k] for k < n, n a multiple of 4.
void AtanGroups(int n, const double* x, double* out);

}  // namespace celestra::engine
