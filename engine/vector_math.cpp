#include "engine/vector_math.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace celestra::engine {
namespace {

std::atomic<bool>& Enabled() {
  static std::atomic<bool> enabled{__builtin_cpu_supports("avx2") != 0};
  return enabled;
}

__attribute__((target("avx2"))) void SinCosAvx2(int n, const double* x, double* sines,
                                                double* cosines) {
  for (int first = 0; first < n; first += 4) {
    const int used = std::min(4, n - first);
    alignas(32) double in[4] = {};
    alignas(32) double s[4];
    alignas(32) double c[4];
    std::copy(x + first, x + first + used, in);
    const __m256d v = _mm256_load_pd(in);
    _mm256_store_pd(s, _ZGVdN4v_sin(v));
    _mm256_store_pd(c, _ZGVdN4v_cos(v));
    std::copy(s, s + used, sines + first);
    std::copy(c, c + used, cosines + first);
  }
}

// One vector function over n values, four at a time, the last group padded with zeros.
template <__m256d (*Vector)(__m256d)>
__attribute__((target("avx2"))) void MapAvx2(int n, const double* x, double* out) {
  for (int first = 0; first < n; first += 4) {
    const int used = std::min(4, n - first);
    alignas(32) double in[4] = {};
    alignas(32) double result[4];
    std::copy(x + first, x + first + used, in);
    _mm256_store_pd(result, Vector(_mm256_load_pd(in)));
    std::copy(result, result + used, out + first);
  }
}

}  // namespace

void AtanLanes(int n, const double* x, double* out) {
  if (VectorMathsEnabled()) return MapAvx2<_ZGVdN4v_atan>(n, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::atan(x[k]);
}

void AsinLanes(int n, const double* x, double* out) {
  if (VectorMathsEnabled()) return MapAvx2<_ZGVdN4v_asin>(n, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::asin(x[k]);
}

void CosLanes(int n, const double* x, double* out) {
  if (VectorMathsEnabled()) return MapAvx2<_ZGVdN4v_cos>(n, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::cos(x[k]);
}

void SinCosLanes(int n, const double* x, double* sines, double* cosines) {
  if (VectorMathsEnabled()) {
    SinCosAvx2(n, x, sines, cosines);
    return;
  }
  for (int k = 0; k < n; ++k) {
    sines[k] = std::sin(x[k]);
    cosines[k] = std::cos(x[k]);
  }
}

bool VectorMathsEnabled() {
  return Enabled().load(std::memory_order_relaxed);
}

void EnableVectorMaths(bool enabled) {
  Enabled().store(enabled && __builtin_cpu_supports("avx2") != 0, std::memory_order_relaxed);
}

}  // namespace celestra::engine
