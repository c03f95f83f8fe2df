// The Placidus steps with the four intermediate cusps in the lanes of one AVX2 vector, plain or
// with fused multiply-add (Kernels::placidusSteps).

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/placidus_fits.hpp"
#include "engine/require_finite.hpp"
#include "engine/trig_multiples.hpp"
#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

// a + b z in each lane.
CELESTRA_TARGET(avx2) inline __m256d Pair(double a, double b, __m256d z) {
  return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(z, _mm256_set1_pd(b)));
}

// The polynomial c[0] + c[1] z + ... + c[8] z^8 in each lane, its terms paired (Estrin's scheme)
// so that the chain of dependent operations is four products long instead of eight.
CELESTRA_TARGET(avx2) inline __m256d Polynomial9(__m256d z, const std::array<double, 9>& c) {
  const __m256d z2 = _mm256_mul_pd(z, z);
  const __m256d z4 = _mm256_mul_pd(z2, z2);
  const __m256d z8 = _mm256_mul_pd(z4, z4);
  const __m256d low = _mm256_add_pd(Pair(c[0], c[1], z), _mm256_mul_pd(z2, Pair(c[2], c[3], z)));
  const __m256d high = _mm256_add_pd(Pair(c[4], c[5], z), _mm256_mul_pd(z2, Pair(c[6], c[7], z)));
  return _mm256_add_pd(_mm256_add_pd(low, _mm256_mul_pd(z4, high)),
                       _mm256_mul_pd(z8, _mm256_set1_pd(c[8])));
}

// sin t and cos t for |t| <= 2 pi / 3 + 0.01 in each lane, without a reduction of the argument,
// by the fitted polynomials S and C (placidus_fits.hpp).
CELESTRA_TARGET(avx2) inline void SinCosOfSemiArcShare(__m256d t, __m256d& sine, __m256d& cosine) {
  const __m256d z = _mm256_mul_pd(t, t);
  sine = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(t, z), Polynomial9(z, kSemiArcSine)));
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d halfZ = _mm256_mul_pd(z, _mm256_set1_pd(0.5));
  cosine = _mm256_add_pd(_mm256_sub_pd(one, halfZ),
                         _mm256_mul_pd(_mm256_mul_pd(z, z), Polynomial9(z, kSemiArcCosine)));
}

// The polynomial with coefficients a[k] (one per lane) in each lane's x, degree 27, its terms
// paired by powers x^2, x^4, x^8 and x^16 (Estrin's scheme): five products deep.
CELESTRA_TARGET(avx2) inline __m256d LanePolynomial27(const double (&a)[28][4], __m256d x) {
  const __m256d x2 = _mm256_mul_pd(x, x);
  const __m256d x4 = _mm256_mul_pd(x2, x2);
  const __m256d x8 = _mm256_mul_pd(x4, x4);
  const __m256d x16 = _mm256_mul_pd(x8, x8);
  __m256d pairs[14];
  for (int i = 0; i < 14; ++i) {
    pairs[i] =
        _mm256_add_pd(_mm256_loadu_pd(a[2 * i]), _mm256_mul_pd(x, _mm256_loadu_pd(a[2 * i + 1])));
  }
  __m256d quads[7];
  for (int i = 0; i < 7; ++i)
    quads[i] = _mm256_add_pd(pairs[2 * i], _mm256_mul_pd(x2, pairs[2 * i + 1]));
  const __m256d eights[4] = {_mm256_add_pd(quads[0], _mm256_mul_pd(x4, quads[1])),
                             _mm256_add_pd(quads[2], _mm256_mul_pd(x4, quads[3])),
                             _mm256_add_pd(quads[4], _mm256_mul_pd(x4, quads[5])), quads[6]};
  const __m256d low = _mm256_add_pd(eights[0], _mm256_mul_pd(x8, eights[1]));
  const __m256d high = _mm256_add_pd(eights[2], _mm256_mul_pd(x8, eights[3]));
  return _mm256_add_pd(low, _mm256_mul_pd(x16, high));
}

// The constants of the steps and the first step's c, shared by both forms of the steps.
struct StepConstants {
  __m256d sinBase;
  __m256d cosBase;
  __m256d factor;
  __m256d productSinBase;
  __m256d productCosBase;
  __m256d firstC;
};

CELESTRA_TARGET(avx2)
inline StepConstants ConstantsOfSteps(const HouseFrame& frame, double tanObliquityTanLatitude) {
  static const std::array<Trig, 4> kStart = [] {
    std::array<Trig, 4> t{};
    for (size_t p = 0; p < kPlacidusStarts.size(); ++p) t[p] = SinCos(Radians(kPlacidusStarts[p]));
    return t;
  }();
  const __m256d sinRamc = _mm256_set1_pd(frame.sinRamc);
  const __m256d cosRamc = _mm256_set1_pd(frame.cosRamc);
  const __m256d side = _mm256_setr_pd(-1.0, -1.0, 1.0, 1.0);
  const __m256d product = _mm256_mul_pd(side, _mm256_set1_pd(tanObliquityTanLatitude));
  // sin and cos of the base: -sin RAMC and -cos RAMC below the horizon.
  const __m256d minusSide = _mm256_sub_pd(_mm256_setzero_pd(), side);
  const __m256d sinBase = _mm256_mul_pd(minusSide, sinRamc);
  const __m256d cosBase = _mm256_mul_pd(minusSide, cosRamc);
  // 1 / (-s f): a multiplication in the chain instead of a division, which waits far longer.
  const __m256d factor = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_setr_pd(3.0, 1.5, -1.5, -3.0));
  // c of the first step from sin(RAMC + start); later steps take the product into the rotation:
  // c = (s tan e tan phi sin base) cos t + (s tan e tan phi cos base) sin t.
  const __m256d c = _mm256_mul_pd(
      product, _mm256_add_pd(_mm256_mul_pd(sinRamc, _mm256_setr_pd(kStart[0].cos, kStart[1].cos,
                                                                   kStart[2].cos, kStart[3].cos)),
                             _mm256_mul_pd(cosRamc, _mm256_setr_pd(kStart[0].sin, kStart[1].sin,
                                                                   kStart[2].sin, kStart[3].sin))));
  const __m256d productSinBase = _mm256_mul_pd(product, sinBase);
  const __m256d productCosBase = _mm256_mul_pd(product, cosBase);
  return StepConstants{sinBase, cosBase, factor, productSinBase, productCosBase, c};
}

// Whether every lane's |c| is below 1/2; throws where a lane lies outside [-1, 1] (a NaN fails
// both comparisons).
CELESTRA_TARGET(avx2) inline bool SmallStep(__m256d c) {
  const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(c, _mm256_set1_pd(-1.0), _CMP_GE_OQ),
                                       _mm256_cmp_pd(c, _mm256_set1_pd(1.0), _CMP_LE_OQ));
  if (_mm256_movemask_pd(inside) != 0xF) ThrowDomainError(EngineStep::kPlacidusSemiArc);
  const __m256d absC = _mm256_andnot_pd(_mm256_set1_pd(-0.0), c);
  return _mm256_movemask_pd(_mm256_cmp_pd(absC, _mm256_set1_pd(0.5), _CMP_LT_OQ)) == 0xF;
}

// The same steps with the four points in the lanes of one vector, for sin RA and cos RA of the
// tenth step. The chain of steps is bound by latency, so each step is kept short:
// RA = base + t with base = RAMC above the horizon and RAMC + pi below and t = SA / (-s f),
// |t| <= 2 pi / 3, so sin RA = sin base cos t + cos base sin t needs only the sine and cosine of
// t, and c = sin RA (s tan e tan phi). When every lane's |c| is below 1/2 those come straight
// from c by the lanes' polynomials; otherwise from the library's vector arc cosine and the short
// polynomials in t. The first step starts from RA = RAMC + start through the sines and cosines
// of the starts.
CELESTRA_TARGET(avx2)
void IterateAvx2(const HouseFrame& frame, double tanObliquityTanLatitude,
                 std::array<double, 4>& sinRa, std::array<double, 4>& cosRa) {
  const StepConstants steps = ConstantsOfSteps(frame, tanObliquityTanLatitude);
  __m256d c = steps.firstC;
  __m256d sinT = _mm256_setzero_pd();
  __m256d cosT = _mm256_set1_pd(1.0);
  for (int i = 0; i < 10; ++i) {
    const bool small = SmallStep(c);
    if (small) {
      sinT = LanePolynomial27(kSineOfShare, c);
      cosT = LanePolynomial27(kCosineOfShare, c);
    } else {
      SinCosOfSemiArcShare(_mm256_mul_pd(_ZGVdN4v_acos(c), steps.factor), sinT, cosT);
    }
    c = _mm256_add_pd(_mm256_mul_pd(steps.productSinBase, cosT),
                      _mm256_mul_pd(steps.productCosBase, sinT));
  }
  _mm256_storeu_pd(sinRa.data(), _mm256_add_pd(_mm256_mul_pd(steps.sinBase, cosT),
                                               _mm256_mul_pd(steps.cosBase, sinT)));
  _mm256_storeu_pd(cosRa.data(), _mm256_sub_pd(_mm256_mul_pd(steps.cosBase, cosT),
                                               _mm256_mul_pd(steps.sinBase, sinT)));
}

// The polynomial with coefficients a[k] (one per lane) in each lane's x, degree 27, by Estrin's
// scheme with fused multiply-adds: every level of the pairing is one rounding and one operation
// deep, five levels in all.
CELESTRA_TARGET(fma) inline __m256d LanePolynomial27Fma(const __m256d (&a)[28], __m256d x) {
  const __m256d x2 = _mm256_mul_pd(x, x);
  const __m256d x4 = _mm256_mul_pd(x2, x2);
  const __m256d x8 = _mm256_mul_pd(x4, x4);
  const __m256d x16 = _mm256_mul_pd(x8, x8);
  __m256d pairs[14];
  for (int i = 0; i < 14; ++i) pairs[i] = _mm256_fmadd_pd(x, a[2 * i + 1], a[2 * i]);
  __m256d quads[7];
  for (int i = 0; i < 7; ++i) quads[i] = _mm256_fmadd_pd(x2, pairs[2 * i + 1], pairs[2 * i]);
  const __m256d eights[4] = {_mm256_fmadd_pd(x4, quads[1], quads[0]),
                             _mm256_fmadd_pd(x4, quads[3], quads[2]),
                             _mm256_fmadd_pd(x4, quads[5], quads[4]), quads[6]};
  const __m256d low = _mm256_fmadd_pd(x8, eights[1], eights[0]);
  const __m256d high = _mm256_fmadd_pd(x8, eights[3], eights[2]);
  return _mm256_fmadd_pd(x16, high, low);
}

// The lanes' coefficients a[k] in each lane's x, loaded as vectors.
CELESTRA_TARGET(fma) inline __m256d LanePolynomial27Fma(const double (&a)[28][4], __m256d x) {
  __m256d v[28];
  for (int k = 0; k < 28; ++k) v[k] = _mm256_loadu_pd(a[k]);
  return LanePolynomial27Fma(v, x);
}

// The steps of IterateAvx2 for processors with fused multiply-add. While every lane's |c| is
// below 1/2, the next c = P sin base cos t + P cos base sin t (P = s tan e tan phi) is itself one
// polynomial in c whose coefficients combine those of cos t and sin t, formed once per chart:
// each step is then a single polynomial, half the work and a shorter chain. The last step keeps
// sin t and cos t apart for sin RA and cos RA.
CELESTRA_TARGET(fma)
void IterateFma(const HouseFrame& frame, double tanObliquityTanLatitude,
                std::array<double, 4>& sinRa, std::array<double, 4>& cosRa) {
  const StepConstants steps = ConstantsOfSteps(frame, tanObliquityTanLatitude);
  __m256d c = steps.firstC;
  __m256d next[28];
  for (int k = 0; k < 28; ++k) {
    next[k] =
        _mm256_fmadd_pd(steps.productSinBase, _mm256_loadu_pd(kCosineOfShare[k]),
                        _mm256_mul_pd(steps.productCosBase, _mm256_loadu_pd(kSineOfShare[k])));
  }
  __m256d sinT = _mm256_setzero_pd();
  __m256d cosT = _mm256_set1_pd(1.0);
  for (int i = 0; i < 10; ++i) {
    const bool small = SmallStep(c);
    if (small && i < 9) {
      c = LanePolynomial27Fma(next, c);
      continue;
    }
    if (small) {
      sinT = LanePolynomial27Fma(kSineOfShare, c);
      cosT = LanePolynomial27Fma(kCosineOfShare, c);
    } else {
      SinCosOfSemiArcShare(_mm256_mul_pd(_ZGVdN4v_acos(c), steps.factor), sinT, cosT);
    }
    c = _mm256_fmadd_pd(steps.productSinBase, cosT, _mm256_mul_pd(steps.productCosBase, sinT));
  }
  _mm256_storeu_pd(sinRa.data(),
                   _mm256_fmadd_pd(steps.sinBase, cosT, _mm256_mul_pd(steps.cosBase, sinT)));
  _mm256_storeu_pd(cosRa.data(),
                   _mm256_fmsub_pd(steps.cosBase, cosT, _mm256_mul_pd(steps.sinBase, sinT)));
}

}  // namespace

void PlacidusStepsAvx2(const HouseFrame& frame, double tanObliquityTanLatitude,
                       std::array<double, 4>& sinRa, std::array<double, 4>& cosRa) {
  IterateAvx2(frame, tanObliquityTanLatitude, sinRa, cosRa);
}

void PlacidusStepsFma(const HouseFrame& frame, double tanObliquityTanLatitude,
                      std::array<double, 4>& sinRa, std::array<double, 4>& cosRa) {
  IterateFma(frame, tanObliquityTanLatitude, sinRa, cosRa);
}

}  // namespace celestra::engine::x86
