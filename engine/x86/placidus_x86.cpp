// The Placidus steps with the four intermediate cusps in the lanes of one AVX2 vector, plain or
// with fused multiply-add (Kernels::placidusSteps).

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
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

// Terms 4 i to 4 i + 3 of a lane polynomial: a[4i] + a[4i+1] x + (a[4i+2] + a[4i+3] x) x^2.
CELESTRA_TARGET(avx2)
inline __m256d LaneQuad(const double (&a)[28][4], int i, __m256d x, __m256d x2) {
  const __m256d low =
      _mm256_add_pd(_mm256_loadu_pd(a[4 * i]), _mm256_mul_pd(x, _mm256_loadu_pd(a[4 * i + 1])));
  const __m256d high =
      _mm256_add_pd(_mm256_loadu_pd(a[4 * i + 2]), _mm256_mul_pd(x, _mm256_loadu_pd(a[4 * i + 3])));
  return _mm256_add_pd(low, _mm256_mul_pd(x2, high));
}

// The polynomial with coefficients a[k] (one per lane) in each lane's x, degree 27, its terms
// paired by powers x^2, x^4, x^8 and x^16 (Estrin's scheme): five products deep. The pairs are
// formed as their quadruples take them, so that few partial sums are held at once and none has
// to wait in memory.
CELESTRA_TARGET(avx2) inline __m256d LanePolynomial27(const double (&a)[28][4], __m256d x) {
  const __m256d x2 = _mm256_mul_pd(x, x);
  const __m256d x4 = _mm256_mul_pd(x2, x2);
  const __m256d x8 = _mm256_mul_pd(x4, x4);
  const __m256d x16 = _mm256_mul_pd(x8, x8);
  const __m256d e0 = _mm256_add_pd(LaneQuad(a, 0, x, x2), _mm256_mul_pd(x4, LaneQuad(a, 1, x, x2)));
  const __m256d e1 = _mm256_add_pd(LaneQuad(a, 2, x, x2), _mm256_mul_pd(x4, LaneQuad(a, 3, x, x2)));
  const __m256d low = _mm256_add_pd(e0, _mm256_mul_pd(x8, e1));
  const __m256d e2 = _mm256_add_pd(LaneQuad(a, 4, x, x2), _mm256_mul_pd(x4, LaneQuad(a, 5, x, x2)));
  const __m256d high = _mm256_add_pd(e2, _mm256_mul_pd(x8, LaneQuad(a, 6, x, x2)));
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

// Whether every lane's |c| is below 1/2; throws where a lane's |c| exceeds 1 (a NaN fails the
// comparison).
CELESTRA_TARGET(avx2) inline bool SmallStep(__m256d c) {
  const __m256d absC = _mm256_andnot_pd(_mm256_set1_pd(-0.0), c);
  if (_mm256_movemask_pd(_mm256_cmp_pd(absC, _mm256_set1_pd(1.0), _CMP_LE_OQ)) != 0xF)
    ThrowDomainError(EngineStep::kPlacidusSemiArc);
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

// Terms 4 i to 4 i + 3 of a lane polynomial with fused multiply-adds.
CELESTRA_TARGET(fma)
inline __m256d LaneQuadFma(const __m256d (&a)[28], int i, __m256d x, __m256d x2) {
  const __m256d low = _mm256_fmadd_pd(x, a[4 * i + 1], a[4 * i]);
  return _mm256_fmadd_pd(x2, _mm256_fmadd_pd(x, a[4 * i + 3], a[4 * i + 2]), low);
}

// The polynomial with coefficients a[k] (one per lane) in each lane's x, degree 27, by Estrin's
// scheme with fused multiply-adds: every level of the pairing is one rounding and one operation
// deep, five levels in all. The pairs are formed as their quadruples take them, so that few
// partial sums are held at once and none has to wait in memory.
CELESTRA_TARGET(fma) inline __m256d LanePolynomial27Fma(const __m256d (&a)[28], __m256d x) {
  const __m256d x2 = _mm256_mul_pd(x, x);
  const __m256d x4 = _mm256_mul_pd(x2, x2);
  const __m256d x8 = _mm256_mul_pd(x4, x4);
  const __m256d x16 = _mm256_mul_pd(x8, x8);
  const __m256d e0 = _mm256_fmadd_pd(x4, LaneQuadFma(a, 1, x, x2), LaneQuadFma(a, 0, x, x2));
  const __m256d e1 = _mm256_fmadd_pd(x4, LaneQuadFma(a, 3, x, x2), LaneQuadFma(a, 2, x, x2));
  const __m256d low = _mm256_fmadd_pd(x8, e1, e0);
  const __m256d e2 = _mm256_fmadd_pd(x4, LaneQuadFma(a, 5, x, x2), LaneQuadFma(a, 4, x, x2));
  const __m256d high = _mm256_fmadd_pd(x8, LaneQuadFma(a, 6, x, x2), e2);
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

// PositiveAngle and then Degrees in each lane: a + 2 pi where a is negative, 0 where that
// reaches 2 pi (or a lane is not a number), times the degrees in a radian.
CELESTRA_TARGET(avx2) inline __m256d DegreesOfArcs(__m256d a) {
  const __m256d twoPi = _mm256_set1_pd(kTwoPi);
  a = _mm256_blendv_pd(a, _mm256_add_pd(a, twoPi),
                       _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_LT_OQ));
  a = _mm256_and_pd(a, _mm256_cmp_pd(a, twoPi, _CMP_LT_OQ));
  return _mm256_mul_pd(a, _mm256_set1_pd(kDegreesPerRadian));
}

// NormalizeDegrees in each lane: x - 360 INT(x / 360) with the quotient as a product, INT the
// floor as in Int. A lane whose reduction misses 0 <= r < 360 (or is not a number) takes the
// scalar function, which reduces it exactly or throws.
CELESTRA_TARGET(avx2) inline __m256d NormalizeDegreesLanes(__m256d x) {
  const __m256d full = _mm256_set1_pd(360.0);
  const __m256d turns = _mm256_round_pd(_mm256_mul_pd(x, _mm256_set1_pd(1.0 / 360.0)),
                                        _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m256d reduced = _mm256_sub_pd(x, _mm256_mul_pd(full, turns));
  const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(reduced, _mm256_setzero_pd(), _CMP_GE_OQ),
                                        _mm256_cmp_pd(reduced, full, _CMP_LT_OQ));
  const int good = _mm256_movemask_pd(inRange);
  if (good == 0xF) return reduced;
  alignas(32) double in[4];
  alignas(32) double out[4];
  _mm256_store_pd(in, x);
  _mm256_store_pd(out, reduced);
  for (int k = 0; k < 4; ++k)
    if ((good & (1 << k)) == 0) out[k] = NormalizeDegrees(in[k]);
  return _mm256_load_pd(out);
}

CELESTRA_TARGET(avx2) inline __m256d Lanes(double a, double b, double c, double d) {
  return _mm256_setr_pd(a, b, c, d);
}

// The cusps from the longitudes of the eleventh, twelfth, second and third cusps (one lane each)
// and the angles, as PlacidusFromLongitudes forms them: cusps 1 and 4 are the angles taken back
// to the tropical frame, 5 and 6 the opposites of 11 and 12; then 1 to 6 plus the offset and 7 to
// 12 their opposites.
CELESTRA_TARGET(avx2)
inline void CuspsFromLongitudes(__m256d longitude, double siderealOffset, double ascendant,
                                double midheaven, HouseCusps& h) {
  alignas(32) double lon[4];
  _mm256_store_pd(lon, longitude);
  const __m256d offset = _mm256_set1_pd(siderealOffset);
  const __m256d half = _mm256_set1_pd(180.0);
  // Lanes 0 and 1: ASC - offset and (MC + 180) - offset; lanes 2 and 3: L11 + 180, L12 + 180.
  const __m256d start = Lanes(ascendant, midheaven + 180.0, lon[0], lon[1]);
  const __m256d first = NormalizeDegreesLanes(
      _mm256_blend_pd(_mm256_sub_pd(start, offset), _mm256_add_pd(start, half), 0b1100));
  alignas(32) double f[4];
  _mm256_store_pd(f, first);
  const __m256d low =
      NormalizeDegreesLanes(_mm256_add_pd(Lanes(f[0], lon[2], lon[3], f[1]), offset));
  const __m256d high = NormalizeDegreesLanes(_mm256_add_pd(Lanes(f[2], f[3], 0.0, 0.0), offset));
  const __m256d lowOpposite = NormalizeDegreesLanes(_mm256_add_pd(low, half));
  const __m256d highOpposite = NormalizeDegreesLanes(_mm256_add_pd(high, half));
  alignas(32) double hi[4];
  alignas(32) double hiOpp[4];
  _mm256_store_pd(hi, high);
  _mm256_store_pd(hiOpp, highOpposite);
  _mm256_storeu_pd(&h[0], low);
  h[4] = hi[0];
  h[5] = hi[1];
  _mm256_storeu_pd(&h[6], lowOpposite);
  h[10] = hiOpp[0];
  h[11] = hiOpp[1];
}

// PlacidusAnglesAndCusps on the vector paths: the steps, the arc tangents of the four cusps and
// of the angles, and every reduction in vector lanes.
template <bool kFma>
CELESTRA_TARGET(avx2)
AnglesAndCusps WholePlacidus(const HouseFrame& frame, double siderealOffset) {
  // The angles' arc tangents do not wait for the steps.
  const __m256d angleArcs = _ZGVdN4vv_atan2(
      Lanes(frame.cosRamc, frame.sinRamc, 0.0, 0.0),
      Lanes(-frame.sinRamc * frame.cosObliquity - frame.tanLatitude * frame.sinObliquity,
            frame.cosRamc * frame.cosObliquity, 0.0, 0.0));
  const __m256d angleLanes = NormalizeDegreesLanes(
      _mm256_add_pd(DegreesOfArcs(angleArcs), _mm256_set1_pd(siderealOffset)));
  alignas(32) double angle[4];
  _mm256_store_pd(angle, angleLanes);
  const ChartAngles angles{angle[0], angle[1]};
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  const double tanObliquityTanLatitude = frame.tanObliquity * frame.tanLatitude;
  if constexpr (kFma) {
    IterateFma(frame, tanObliquityTanLatitude, sinRa, cosRa);
  } else {
    IterateAvx2(frame, tanObliquityTanLatitude, sinRa, cosRa);
  }
  // The longitudes: atan2(sin RA, cos RA cos e).
  const __m256d arcs = _ZGVdN4vv_atan2(
      _mm256_loadu_pd(sinRa.data()),
      _mm256_mul_pd(_mm256_loadu_pd(cosRa.data()), _mm256_set1_pd(frame.cosObliquity)));
  AnglesAndCusps result{angles, {}};
  CuspsFromLongitudes(DegreesOfArcs(arcs), siderealOffset, angles.ascendant, angles.midheaven,
                      result.cusps);
  return result;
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

AnglesAndCusps PlacidusAnglesAndCuspsAvx2(const HouseFrame& frame, double siderealOffset) {
  return WholePlacidus<false>(frame, siderealOffset);
}

AnglesAndCusps PlacidusAnglesAndCuspsFma(const HouseFrame& frame, double siderealOffset) {
  return WholePlacidus<true>(frame, siderealOffset);
}

}  // namespace celestra::engine::x86
