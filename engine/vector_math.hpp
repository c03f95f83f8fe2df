#pragma once

// Sines, cosines and arc tangents of several independent values at once: on the vector paths
// four or eight to a call of the C library's vector maths library, on the portable path the
// sines and cosines four at a time (portable_sin_cos.hpp) and the rest one scalar call each
// (kernels.hpp chooses).

#include <array>
#include <cstddef>

#include "engine/kernels.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {

// sin x[k] and cos x[k] for k < n.
inline void SinCosLanes(int n, const double* x, double* sines, double* cosines) {
  ActiveKernels().sinCos(n, x, sines, cosines);
}

// atan, asin or cos of x[k] for k < n. out may be x.
inline void AtanLanes(int n, const double* x, double* out) {
  ActiveKernels().atan(n, x, out);
}
inline void AsinLanes(int n, const double* x, double* out) {
  ActiveKernels().asin(n, x, out);
}
inline void CosLanes(int n, const double* x, double* out) {
  ActiveKernels().cos(n, x, out);
}

// atan2(y[k], x[k]) for k < n.
inline void Atan2Lanes(int n, const double* y, const double* x, double* out) {
  ActiveKernels().atan2(n, y, x, out);
}

// out[k] = {sin x[k], cos x[k]} for k < n.
inline void SinCosTrigs(int n, const double* x, Trig* out) {
  ActiveKernels().sinCosTrigs(n, x, out);
}

// The sines and cosines of several independent angles at once.
template <std::size_t N>
std::array<Trig, N> SinCosAll(const std::array<double, N>& x) {
  std::array<Trig, N> t;
  SinCosTrigs(static_cast<int>(N), x.data(), t.data());
  return t;
}

}  // namespace celestra::engine
