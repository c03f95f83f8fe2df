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

}  // namespace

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
