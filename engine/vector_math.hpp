#pragma once

// The sine, cosine, arc tangents, arc sine and arc cosine of the C library's vector maths library
// (its four-lane AVX2 and eight-lane AVX-512 variants), and the switch between the vector and the
// scalar paths.

#include <immintrin.h>

#include <array>
#include <cstddef>

#include "engine/trig_multiples.hpp"

// The targets of the engine's vector functions: AVX2, and AVX-512 (with AVX2 beside it, so that
// its functions may also call the four-lane ones).
#define CELESTRA_TARGET_AVX2 __attribute__((target("avx2")))
#define CELESTRA_TARGET_AVX512 __attribute__((target("avx2,avx512f")))

// Declared for AVX2 callers: the vector arguments go in AVX registers, which clang checks.
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4v_sin(__m256d);
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4v_acos(__m256d);
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4v_cos(__m256d);
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4v_atan(__m256d);
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4v_asin(__m256d);
extern "C" CELESTRA_TARGET_AVX2 __m256d _ZGVdN4vv_atan2(__m256d, __m256d);

// The eight-lane variants, for the AVX-512 path. They give the same bits as the four-lane ones for
// sin, cos and atan2; the stored values do not depend on the few last-bit differences of the
// others (the chart digest checks every path).
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_sin(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_acos(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_cos(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_atan(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_asin(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8vv_atan2(__m512d, __m512d);

namespace celestra::engine {

// The engine's computation paths, from the portable one to the widest vectors. Every path gives
// the same stored values; the wider ones only take fewer instructions.
enum class VectorPath { kPortable, kAvx2, kAvx512 };

// The widest path the processor can run.
VectorPath BestVectorPath();

// The path in use: the best one unless chosen otherwise.
VectorPath ActiveVectorPath();

// Chooses the path (at most the best one the processor can run; a wider one asked for gives the
// best), so that the paths can be compared on one machine. Not meant to be changed while charts
// are computed.
void UseVectorPath(VectorPath path);

// Whether a vector path runs (AVX2 or wider).
bool VectorMathsEnabled();

// Whether the AVX-512 path runs.
bool Avx512Enabled();

// Switches the vector paths off (false) or back to the best one (true).
void EnableVectorMaths(bool enabled);

// sin x[k] and cos x[k] for k < n: four (AVX2) or eight (AVX-512) to a vector call where the
// vector paths run.
void SinCosLanes(int n, const double* x, double* sines, double* cosines);

// atan, asin, acos or cos of x[k] for k < n, four (AVX2) or eight (AVX-512) to a vector call
// where the vector paths run. out may be x.
void AtanLanes(int n, const double* x, double* out);
void AsinLanes(int n, const double* x, double* out);
void AcosLanes(int n, const double* x, double* out);
void CosLanes(int n, const double* x, double* out);
// atan2(y[k], x[k]) for k < n.
void Atan2Lanes(int n, const double* y, const double* x, double* out);

// out[k] = {sin x[k], cos x[k]} for k < n, as SinCosLanes.
void SinCosTrigs(int n, const double* x, Trig* out);

// The sines and cosines of several independent angles at once.
template <std::size_t N>
std::array<Trig, N> SinCosAll(const std::array<double, N>& x) {
  std::array<Trig, N> t;
  SinCosTrigs(static_cast<int>(N), x.data(), t.data());
  return t;
}

}  // namespace celestra::engine
