#include "engine/vector_math.hpp"

#include <atomic>
#include <cmath>

namespace celestra::engine {
namespace {

std::atomic<VectorPath>& Active() {
  static std::atomic<VectorPath> active{BestVectorPath()};
  return active;
}

// The lanes below `used` (1 .. 4) of a vector, for the masked loads and stores of the last group.
__attribute__((target("avx2"))) __m256i LanesBelow(int used) {
  return _mm256_cmpgt_epi64(_mm256_set1_epi64x(used), _mm256_setr_epi64x(0, 1, 2, 3));
}

__attribute__((target("avx2"))) void SinCosAvx2(int n, const double* x, double* sines,
                                                double* cosines) {
  for (int first = 0; first < n; first += 4) {
    const __m256i mask = LanesBelow(n - first);
    const __m256d v = _mm256_maskload_pd(x + first, mask);
    _mm256_maskstore_pd(sines + first, mask, _ZGVdN4v_sin(v));
    _mm256_maskstore_pd(cosines + first, mask, _ZGVdN4v_cos(v));
  }
}

// One vector function over n values, four at a time, the lanes beyond n of the last group zero.
template <__m256d (*Vector)(__m256d)>
__attribute__((target("avx2"))) void MapAvx2(int n, const double* x, double* out) {
  for (int first = 0; first < n; first += 4) {
    const __m256i mask = LanesBelow(n - first);
    _mm256_maskstore_pd(out + first, mask, Vector(_mm256_maskload_pd(x + first, mask)));
  }
}

__attribute__((target("avx2"))) void Atan2Avx2(int n, const double* y, const double* x,
                                               double* out) {
  for (int first = 0; first < n; first += 4) {
    const __m256i mask = LanesBelow(n - first);
    _mm256_maskstore_pd(
        out + first, mask,
        _ZGVdN4vv_atan2(_mm256_maskload_pd(y + first, mask), _mm256_maskload_pd(x + first, mask)));
  }
}

}  // namespace

void Atan2Lanes(int n, const double* y, const double* x, double* out) {
  if (VectorMathsEnabled()) return Atan2Avx2(n, y, x, out);
  for (int k = 0; k < n; ++k) out[k] = std::atan2(y[k], x[k]);
}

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

VectorPath BestVectorPath() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
    return VectorPath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return VectorPath::kAvx2;
  return VectorPath::kPortable;
}

VectorPath ActiveVectorPath() {
  return Active().load(std::memory_order_relaxed);
}

void UseVectorPath(VectorPath path) {
  const VectorPath best = BestVectorPath();
  Active().store(static_cast<int>(path) > static_cast<int>(best) ? best : path,
                 std::memory_order_relaxed);
}

bool VectorMathsEnabled() {
  return ActiveVectorPath() != VectorPath::kPortable;
}

bool Avx512Enabled() {
  return ActiveVectorPath() == VectorPath::kAvx512;
}

void EnableVectorMaths(bool enabled) {
  UseVectorPath(enabled ? BestVectorPath() : VectorPath::kPortable);
}

}  // namespace celestra::engine
