// Placidus houses: the intermediate cusps divide the diurnal and nocturnal semi-arcs of their
// own ecliptic point into thirds, found by a fixed ten-step iteration on the right ascension.

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"
#include "engine/trig_groups.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

// One intermediate cusp: the point whose right ascension RA satisfies RA = RAMC + SA / f above
// the horizon, or RA = RAMC + pi - SA / f below it, where SA is the point's own semi-arc,
// cos SA = s sin RA tan e tan phi with s = +1 below and -1 above.
struct PlacidusPoint {
  double startDegrees;  // the iteration starts at RA = RAMC + start
  double fraction;      // f
  bool below;
};

// The eleventh, twelfth, second and third cusps.
constexpr std::array<PlacidusPoint, 4> kPoints{{
    {30.0, 3.0, false},
    {60.0, 1.5, false},
    {120.0, 1.5, true},
    {150.0, 3.0, true},
}};

// The ten steps for the four points one after the other, with the maths library's scalar calls.
void IterateScalar(double ramc, double tanObliquityTanLatitude, std::array<double, 4>& ra) {
  for (int i = 0; i < 10; ++i) {
    for (size_t p = 0; p < kPoints.size(); ++p) {
      const PlacidusPoint& point = kPoints[p];
      const double s = point.below ? 1.0 : -1.0;
      const double semiArc =
          CheckedAcos(s * std::sin(ra[p]) * tanObliquityTanLatitude, EngineStep::kPlacidusSemiArc);
      ra[p] = point.below ? ramc + kPi - semiArc / point.fraction : ramc + semiArc / point.fraction;
    }
  }
}

// a + b z in each lane.
__attribute__((target("avx2"))) inline __m256d Pair(double a, double b, __m256d z) {
  return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(z, _mm256_set1_pd(b)));
}

// The polynomial c[0] + c[1] z + ... + c[8] z^8 in each lane, its terms paired (Estrin's scheme)
// so that the chain of dependent operations is four products long instead of eight.
__attribute__((target("avx2"))) inline __m256d Polynomial9(__m256d z,
                                                           const std::array<double, 9>& c) {
  const __m256d z2 = _mm256_mul_pd(z, z);
  const __m256d z4 = _mm256_mul_pd(z2, z2);
  const __m256d z8 = _mm256_mul_pd(z4, z4);
  const __m256d low = _mm256_add_pd(Pair(c[0], c[1], z), _mm256_mul_pd(z2, Pair(c[2], c[3], z)));
  const __m256d high = _mm256_add_pd(Pair(c[4], c[5], z), _mm256_mul_pd(z2, Pair(c[6], c[7], z)));
  return _mm256_add_pd(_mm256_add_pd(low, _mm256_mul_pd(z4, high)),
                       _mm256_mul_pd(z8, _mm256_set1_pd(c[8])));
}

// sin t and cos t for |t| <= 2 pi / 3 + 0.01 in each lane, without a reduction of the argument:
// sin t = t + t z S(z) and cos t = 1 - z / 2 + z^2 C(z), z = t^2, S and C of degree 8 fitted
// to the series over that range (relative errors below 1E-18).
__attribute__((target("avx2"))) inline void SinCosOfSemiArcShare(__m256d t, __m256d& sine,
                                                                 __m256d& cosine) {
  static constexpr std::array<double, 9> kSine{
      -0.16666666666666666,   0.00833333333333333,    -0.00019841269841267768,
      2.755731922350522e-06,  -2.505210832957275e-08, 1.6059040187373967e-10,
      -7.647023587158367e-13, 2.8083157612242118e-15, -7.839412269370496e-18};
  static constexpr std::array<double, 9> kCosine{
      0.041666666666666664,    -0.0013888888888888887,  2.4801587301586356e-05,
      -2.7557319223766697e-07, 2.087675696239313e-09,   -1.1470743933851879e-11,
      4.779413448289563e-14,   -1.5604891126095828e-16, 3.9367041692799066e-19};
  const __m256d z = _mm256_mul_pd(t, t);
  sine = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(t, z), Polynomial9(z, kSine)));
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d halfZ = _mm256_mul_pd(z, _mm256_set1_pd(0.5));
  cosine = _mm256_add_pd(_mm256_sub_pd(one, halfZ),
                         _mm256_mul_pd(_mm256_mul_pd(z, z), Polynomial9(z, kCosine)));
}

// acos x for |x| < 1/2 in each lane: pi/2 - (x + x z P(z)) with z = x^2, P of degree 12 fitted
// to (asin(sqrt z) / sqrt z - 1) / z over 0 <= z <= 1/4 (relative error below 1E-16), pi/2 in
// two parts. No square root and no division, so a step waits far less than for the library's
// arc cosine, which covers the whole range; below about 49 degrees of latitude every step's
// arguments are this small.
__attribute__((target("avx2"))) inline __m256d AcosOfSmall(__m256d x) {
  static constexpr std::array<double, 9> kLow{
      0.16666666666666669,  0.07499999999998433,  0.04464285714635543,
      0.030381944138531247, 0.02237217294214989,  0.017352392720869973,
      0.013971212973552933, 0.011479177415184906, 0.01032281435018578};
  const __m256d z = _mm256_mul_pd(x, x);
  const __m256d z2 = _mm256_mul_pd(z, z);
  const __m256d z4 = _mm256_mul_pd(z2, z2);
  const __m256d z8 = _mm256_mul_pd(z4, z4);
  // The terms of degree 9 to 12, times z^9 through z8 z.
  const __m256d high =
      _mm256_add_pd(Pair(0.005457506718640358, 0.01740087944269402, z),
                    _mm256_mul_pd(z2, Pair(-0.014851887071247204, 0.028757851367421566, z)));
  const __m256d p = _mm256_add_pd(Polynomial9(z, kLow), _mm256_mul_pd(_mm256_mul_pd(z8, z), high));
  const __m256d tail = _mm256_mul_pd(x, _mm256_mul_pd(z, p));
  return _mm256_sub_pd(
      _mm256_set1_pd(1.57079632679489655800e+00),
      _mm256_sub_pd(x, _mm256_sub_pd(_mm256_set1_pd(6.12323399573676603587e-17), tail)));
}

// The same steps with the four points in the lanes of one vector, for sin RA and cos RA of the
// tenth step. The chain of steps is bound by latency, so each step is one vector arc cosine and
// a short polynomial: RA = base + t with base = RAMC above the horizon and RAMC + pi below and
// t = SA / (-s f), |t| <= 2 pi / 3, so sin RA = sin base cos t + cos base sin t needs only the
// sine and cosine of t; c = sin RA (s tan e tan phi). The first step starts from
// RA = RAMC + start through the sines and cosines of the starts.
__attribute__((target("avx2"))) void IterateAvx2(const HouseFrame& frame,
                                                 double tanObliquityTanLatitude,
                                                 std::array<double, 4>& sinRa,
                                                 std::array<double, 4>& cosRa) {
  static const std::array<Trig, 4> kStart = [] {
    std::array<Trig, 4> t{};
    for (size_t p = 0; p < kPoints.size(); ++p) t[p] = SinCos(Radians(kPoints[p].startDegrees));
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
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d minusOne = _mm256_set1_pd(-1.0);
  const __m256d half = _mm256_set1_pd(0.5);
  // c of the first step from sin(RAMC + start); later steps take the product into the rotation:
  // c = (s tan e tan phi sin base) cos t + (s tan e tan phi cos base) sin t.
  __m256d c = _mm256_mul_pd(
      product, _mm256_add_pd(_mm256_mul_pd(sinRamc, _mm256_setr_pd(kStart[0].cos, kStart[1].cos,
                                                                   kStart[2].cos, kStart[3].cos)),
                             _mm256_mul_pd(cosRamc, _mm256_setr_pd(kStart[0].sin, kStart[1].sin,
                                                                   kStart[2].sin, kStart[3].sin))));
  const __m256d productSinBase = _mm256_mul_pd(product, sinBase);
  const __m256d productCosBase = _mm256_mul_pd(product, cosBase);
  __m256d sinT = _mm256_setzero_pd();
  __m256d cosT = one;
  for (int i = 0; i < 10; ++i) {
    // Every lane within [-1, 1] (a NaN fails both comparisons).
    const __m256d inside =
        _mm256_and_pd(_mm256_cmp_pd(c, minusOne, _CMP_GE_OQ), _mm256_cmp_pd(c, one, _CMP_LE_OQ));
    if (_mm256_movemask_pd(inside) != 0xF) ThrowDomainError(EngineStep::kPlacidusSemiArc);
    const __m256d absC = _mm256_andnot_pd(_mm256_set1_pd(-0.0), c);
    const bool small = _mm256_movemask_pd(_mm256_cmp_pd(absC, half, _CMP_LT_OQ)) == 0xF;
    const __m256d semiArc = small ? AcosOfSmall(c) : _ZGVdN4v_acos(c);
    SinCosOfSemiArcShare(_mm256_mul_pd(semiArc, factor), sinT, cosT);
    c = _mm256_add_pd(_mm256_mul_pd(productSinBase, cosT), _mm256_mul_pd(productCosBase, sinT));
  }
  _mm256_storeu_pd(sinRa.data(),
                   _mm256_add_pd(_mm256_mul_pd(sinBase, cosT), _mm256_mul_pd(cosBase, sinT)));
  _mm256_storeu_pd(cosRa.data(),
                   _mm256_sub_pd(_mm256_mul_pd(cosBase, cosT), _mm256_mul_pd(sinBase, sinT)));
}

}  // namespace

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven) {
  const double ramc = frame.ramc;
  const double cosObliquity = frame.cosObliquity;
  const double tanObliquityTanLatitude = frame.tanObliquity * frame.tanLatitude;

  // Exactly ten iterations per point. The four points are independent, so they are iterated
  // side by side; each follows its own sequence of values.
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  if (VectorMathsEnabled()) {
    IterateAvx2(frame, tanObliquityTanLatitude, sinRa, cosRa);
  } else {
    std::array<double, 4> ra{};
    for (size_t p = 0; p < kPoints.size(); ++p) ra[p] = ramc + Radians(kPoints[p].startDegrees);
    IterateScalar(ramc, tanObliquityTanLatitude, ra);
    SinCosGroups(4, ra.data(), sinRa.data(), cosRa.data());
  }
  // The longitudes of the four right ascensions: atan2(sin RA, cos RA cos e).
  for (double& c : cosRa) c *= cosObliquity;
  std::array<double, 4> longitude{};
  Atan2Groups(4, sinRa.data(), cosRa.data(), longitude.data());
  for (double& l : longitude) l = Degrees(PositiveAngle(l));

  HouseCusps h{};
  // Cusps 1 and 4 are the angles taken back to the tropical frame; 5 and 6 are the opposites of
  // the eleventh and twelfth cusps.
  h[0] = NormalizeDegrees(ascendant - siderealOffset);
  h[3] = NormalizeDegrees(midheaven + 180.0 - siderealOffset);
  h[4] = NormalizeDegrees(longitude[0] + 180.0);
  h[5] = NormalizeDegrees(longitude[1] + 180.0);
  h[1] = longitude[2];
  h[2] = longitude[3];
  for (int i = 0; i < 6; ++i) h[i] = NormalizeDegrees(h[i] + siderealOffset);
  for (int i = 6; i < 12; ++i) h[i] = NormalizeDegrees(h[i - 6] + 180.0);
  return h;
}

}  // namespace celestra::engine
