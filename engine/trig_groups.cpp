/*
 * Computes sines, cosines and arc tangents over arrays, each call choosing once between four-lane
 * AVX2 loops and scalar library loops. The AVX2 loops also run when the active path is AVX-512,
 * because VectorMathsEnabled only tells portable from vector.
 */
#include "engine/trig_groups.hpp"

#include <cmath>

#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

__attribute__((target("avx2"))) void SinCosAvx2(int n, const double* x, double* sines,
                                                double* cosines) {
  // Each pass reads and writes four whole elements with no tail handling: n = 6 would also touch
  // elements 6 and 7.
  for (int k = 0; k < n; k += 4) {
    const __m256d v = _mm256_loadu_pd(x + k);
    _mm256_storeu_pd(sines + k, _ZGVdN4v_sin(v));
    _mm256_storeu_pd(cosines + k, _ZGVdN4v_cos(v));
  }
}

__attribute__((target("avx2"))) void Atan2Avx2(int n, const double* y, const double* x,
                                               double* out) {
  for (int k = 0; k < n; k += 4) {
    _mm256_storeu_pd(out + k, _ZGVdN4vv_atan2(_mm256_loadu_pd(y + k), _mm256_loadu_pd(x + k)));
  }
}

__attribute__((target("avx2"))) void AtanAvx2(int n, const double* x, double* out) {
  for (int k = 0; k < n; k += 4) _mm256_storeu_pd(out + k, _ZGVdN4v_atan(_mm256_loadu_pd(x + k)));
}

}  // namespace

void SinCosGroups(int n, const double* x, double* sines, double* cosines) {
  // The check must come first, since a processor without AVX2 cannot execute the vector loop.
  if (VectorMathsEnabled()) return SinCosAvx2(n, x, sines, cosines);
  for (int k = 0; k < n; ++k) {
    // x[k] is read again after this store, so sines must not overlap x.
    sines[k] = std::sin(x[k]);
    cosines[k] = std::cos(x[k]);
  }
}

void Atan2Groups(int n, const double* y, const double* x, double* out) {
  if (VectorMathsEnabled()) return Atan2Avx2(n, y, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::atan2(y[k], x[k]);
}

void AtanGroups(int n, const double* x, double* out) {
  if (VectorMathsEnabled()) return AtanAvx2(n, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::atan(x[k]);
}

}  // namespace celestra::engine
