// ComputeMoon for the AVX2 and AVX-512 paths: the four angles in the lanes of one AVX register,
// their sines and cosines from the vector library's four-lane functions (the same bits as its
// eight-lane ones), and otherwise the portable function's steps (moon_series.hpp).

#include <array>

#include "engine/moon_series.hpp"
#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

CELESTRA_TARGET(avx2) MoonPosition MoonIn4(double t, double siderealOffset) {
  const MoonArguments a = MoonArgumentsAt(t, siderealOffset);
  const __m256d x = _mm256_setr_pd(a.radians[0], a.radians[1], a.radians[2], a.radians[3]);
  const __m256d s = _ZGVdN4v_sin(x);
  const __m256d c = _ZGVdN4v_cos(x);
  alignas(32) double sines[4];
  alignas(32) double cosines[4];
  _mm256_store_pd(sines, s);
  _mm256_store_pd(cosines, c);
  const std::array<Trig, 4> trigs{Trig{sines[0], cosines[0]}, Trig{sines[1], cosines[1]},
                                  Trig{sines[2], cosines[2]}, Trig{sines[3], cosines[3]}};
  return MoonFromTrigs(t, siderealOffset, a.meanLongitude, trigs);
}

}  // namespace

MoonPosition MoonAvx2(double t, double siderealOffset) {
  return MoonIn4(t, siderealOffset);
}

}  // namespace celestra::engine::x86
