// The planets in the eight lanes of AVX-512 registers: the element table, the inclinations and
// the steps from the true anomaly to the geocentric longitude (planet_lanes.hpp), each lane by the
// operations of the scalar steps in element_table.cpp and planets.cpp, with the vector maths
// library's eight-lane functions.

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/element_table.hpp"
#include "engine/planet_lanes.hpp"
#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

CELESTRA_TARGET(avx512) __m512d Load(int count, const std::array<double, 8>& x) {
  return _mm512_maskz_loadu_pd(static_cast<__mmask8>((1u << count) - 1u), x.data());
}

// Radians(x) and Degrees(x) of angle_units.hpp in every lane.
CELESTRA_TARGET(avx512) __m512d RadiansOf(__m512d degrees) {
  return (degrees + kDegreeAddend) * kRadiansPerDegree;
}

CELESTRA_TARGET(avx512) __m512d DegreesOf(__m512d radians) {
  return radians * kDegreesPerRadian;
}

// Whether every lane in `lanes` of x is finite (x - x is 0 exactly there, NaN elsewhere).
CELESTRA_TARGET(avx512) __mmask8 Finite(__mmask8 lanes, __m512d x) {
  return _mm512_mask_cmp_pd_mask(lanes, x - x, _mm512_setzero_pd(), _CMP_EQ_OQ);
}

// The checks and reductions of the scalar steps' last loop in planets.cpp, where every lane of
// `lanes` passes them with the usual single turn: the geocentric longitude's turn and
// NormalizeDegrees, the singles, and whether the singles could be formed so.
CELESTRA_TARGET(avx512)
bool StoreSingles(__mmask8 lanes, __m512d r, __m512d lambda, __m512d motion, double siderealOffset,
                  PlanetLaneOutputs& out) {
  const __m512d twoPi = _mm512_set1_pd(kTwoPi);
  __mmask8 ok = Finite(lanes, r) & Finite(lanes, lambda) & Finite(lanes, motion);
  ok &= _mm512_mask_cmp_pd_mask(lanes, r, _mm512_setzero_pd(), _CMP_GE_OQ);
  ok &= _mm512_mask_cmp_pd_mask(lanes, _mm512_abs_pd(lambda), _mm512_set1_pd(100.0 * kTwoPi),
                                _CMP_LE_OQ);
  // One turn on where below 0, one turn off where above 2 pi; more would be the scalar loops'.
  __m512d l = _mm512_mask_add_pd(
      lambda, _mm512_cmp_pd_mask(lambda, _mm512_setzero_pd(), _CMP_LT_OQ), lambda, twoPi);
  ok &= _mm512_mask_cmp_pd_mask(lanes, l, _mm512_setzero_pd(), _CMP_GE_OQ);
  l = _mm512_mask_sub_pd(l, _mm512_cmp_pd_mask(l, twoPi, _CMP_GT_OQ), l, twoPi);
  ok &= _mm512_mask_cmp_pd_mask(lanes, l, twoPi, _CMP_LE_OQ);
  // NormalizeDegrees' usual case: x - 360 INT(x / 360) already in 0 <= x < 360.
  const __m512d x = DegreesOf(l) + siderealOffset;
  const __m512d turns = _mm512_maskz_roundscale_pd(0xFF, x / 360.0, _MM_FROUND_TO_NEG_INF);
  const __m512d reduced = x - 360.0 * turns;
  ok &= _mm512_mask_cmp_pd_mask(lanes, reduced, _mm512_setzero_pd(), _CMP_GE_OQ) &
        _mm512_mask_cmp_pd_mask(lanes, reduced, _mm512_set1_pd(360.0), _CMP_LT_OQ);
  // The singles: a longitude that rounds up to 360 is stored as 0; none may overflow.
  const __m256 longitude = _mm512_maskz_cvtpd_ps(0xFF, reduced);
  const __m256 motionValue = _mm512_maskz_cvtpd_ps(0xFF, motion);
  const __m256 radiusVector = _mm512_maskz_cvtpd_ps(0xFF, r);
  const __m256 below360 = _mm256_cmp_ps(longitude, _mm256_set1_ps(360.0f), _CMP_LT_OQ);
  const __m256 infinity = _mm256_set1_ps(__builtin_inff());
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const int finiteSingles =
      _mm256_movemask_ps(_mm256_cmp_ps(_mm256_and_ps(motionValue, absMask), infinity, _CMP_LT_OQ)) &
      _mm256_movemask_ps(_mm256_cmp_ps(_mm256_and_ps(radiusVector, absMask), infinity, _CMP_LT_OQ));
  ok &= static_cast<__mmask8>(finiteSingles);
  _mm256_storeu_ps(out.longitude.data(), _mm256_and_ps(longitude, below360));
  _mm256_storeu_ps(out.motionValue.data(), motionValue);
  _mm256_storeu_ps(out.radiusVector.data(), radiusVector);
  return ok == lanes;
}

CELESTRA_TARGET(avx512) __m512d Load8(const std::array<double, 8>& x) {
  return _mm512_loadu_pd(x.data());
}

CELESTRA_TARGET(avx512) __m512d Cubic8(const CoefficientColumns& c, __m512d t) {
  return Load8(c[0]) + t * (Load8(c[1]) + t * (Load8(c[2]) + t * Load8(c[3])));
}

// ElementsOfAll with the eight planets in the lanes of AVX-512 registers: the same operations
// in every lane (INT is the floor). False, with nothing stored, where a mean longitude needs
// more than the usual single turn of reduction; the scalar loops then take it.
CELESTRA_TARGET(avx512)
bool ElementsInLanes(double t, ElementColumns& out, std::array<double, 8>& meanAnomaly) {
  const __m512d tt = _mm512_set1_pd(t);
  const CoefficientColumns& c = kMeanLongitudeColumns;
  const __m512d x = Load8(c[1]) * tt;
  const __m512d frac = x - _mm512_maskz_roundscale_pd(0xFF, x, _MM_FROUND_TO_NEG_INF);
  __m512d l = Load8(c[0]) + 360.0 * frac + (Load8(c[2]) + Load8(c[3]) * tt) * tt * tt;
  const __m512d turn = _mm512_set1_pd(360.0);
  const __mmask8 huge = _mm512_cmp_pd_mask(_mm512_abs_pd(l), _mm512_set1_pd(3600.0), _CMP_GT_OQ);
  l = _mm512_mask_sub_pd(l, _mm512_cmp_pd_mask(l, turn, _CMP_GT_OQ), l, turn);
  const __mmask8 above = _mm512_cmp_pd_mask(l, turn, _CMP_GT_OQ);
  l = _mm512_mask_add_pd(l, _mm512_cmp_pd_mask(l, _mm512_setzero_pd(), _CMP_LT_OQ), l, turn);
  // NaN lanes fail the last test too, and go to the scalar loops.
  const __mmask8 inRange = _mm512_cmp_pd_mask(l, _mm512_setzero_pd(), _CMP_GE_OQ);
  if ((huge | above) != 0 || inRange != 0xFF) return false;
  const __m512d perihelion = Cubic8(kPerihelionColumns, tt);
  _mm512_storeu_pd(out.meanLongitude.data(), l);
  _mm512_storeu_pd(out.perihelion.data(), perihelion);
  _mm512_storeu_pd(meanAnomaly.data(), (l - perihelion + kDegreeAddend) * kRadiansPerDegree);
  _mm512_storeu_pd(out.node.data(), Cubic8(kNodeColumns, tt));
  _mm512_storeu_pd(out.eccentricity.data(), Cubic8(kEccentricityColumns, tt));
  _mm512_storeu_pd(out.inclination.data(), Cubic8(kInclinationColumns, tt));
  for (int i = 0; i < 8; ++i) out.semiMajorAxis[i] = ElementTable[i].semiMajorAxis;
  return true;
}

}  // namespace

bool ElementsAvx512(double t, ElementColumns& out, std::array<double, 8>& meanAnomaly) {
  return ElementsInLanes(t, out, meanAnomaly);
}

CELESTRA_TARGET(avx512)
void PlanetStepsAvx512(int count, const PlanetLaneInputs& in, double sunDistance,
                       double earthLongitude, double siderealOffset, PlanetLaneOutputs& out) {
  const __m512d node = Load(count, in.node);
  // u - node, the argument of latitude from the node.
  const __m512d fromNode =
      RadiansOf(Load(count, in.perihelion) + DegreesOf(Load(count, in.trueAnomaly)) +
                DegreesOf(Load(count, in.orientation))) -
      RadiansOf(node);
  const __m512d sinU = _ZGVeN8v_sin(fromNode);
  const __m512d cosU = _ZGVeN8v_cos(fromNode);
  // Heliocentric latitude and the longitude's arc tangent.
  const __m512d latitude = _ZGVeN8v_asin(Load(count, in.sinI) * sinU);
  const __m512d arcTangent = _ZGVeN8v_atan(Load(count, in.cosI) * sinU / cosU);
  const __m512d cosLatitude = _ZGVeN8v_cos(latitude + Load(count, in.dLatitude));

  // The radius vector, cos v from cos E.
  const __m512d e = Load(count, in.eccentricity);
  const __m512d cosE = Load(count, in.cosE);
  const __m512d cosV = (cosE - e) / (1.0 - e * cosE);
  const __m512d r =
      Load(count, in.axis) * (1.0 - e * e) / (1.0 + e * cosV) + Load(count, in.dRadius);
  const __m512d projected = r * cosLatitude;

  // The heliocentric longitude, a half turn on where cos(u - node) < 0, one turn off above 2 pi.
  __m512d l = arcTangent + RadiansOf(node) + RadiansOf(Load(count, in.dLongitude));
  const __mmask8 back = _mm512_cmp_pd_mask(cosU, _mm512_setzero_pd(), _CMP_LT_OQ);
  l = _mm512_mask_add_pd(l, back, l, _mm512_set1_pd(kPi));
  const __mmask8 over = _mm512_cmp_pd_mask(l, _mm512_set1_pd(kTwoPi), _CMP_GT_OQ);
  l = _mm512_mask_sub_pd(l, over, l, _mm512_set1_pd(kTwoPi));

  // The elongation and the geocentric longitude's tangent: from the planet's heliocentric
  // longitude for the outer planets, from the Sun's for the inner ones.
  const __m512d elongation = l - earthLongitude;
  const __m512d sinL = _ZGVeN8v_sin(elongation);
  const __m512d cosL = _ZGVeN8v_cos(elongation);
  const __m512d sun = _mm512_set1_pd(sunDistance);
  const __mmask8 outer =
      _mm512_cmp_pd_mask(Load(count, in.outer), _mm512_setzero_pd(), _CMP_NEQ_OQ);
  const __m512d outerTangent = sun * sinL / (projected - sun * cosL);
  const __m512d innerTangent = -projected * sinL / (sun - projected * cosL);
  const __m512d tangent = _ZGVeN8v_atan(_mm512_mask_mov_pd(innerTangent, outer, outerTangent));

  // The motion value.
  const __m512d rootR = _mm512_maskz_sqrt_pd(0xFF, r);
  const double rootSunScalar = std::sqrt(sunDistance);
  const __m512d rootSun = _mm512_set1_pd(rootSunScalar);
  const __m512d stationary = (rootR + rootSun) * rootR * rootSun / (r * rootR + sun * rootSun);
  const __m512d motion = (stationary - cosL) * kRadiansPerDegree;

  const __m512d lambda = _mm512_mask_mov_pd(tangent + earthLongitude + kPi, outer, tangent + l);
  _mm512_storeu_pd(out.radius.data(), r);
  _mm512_storeu_pd(out.lambda.data(), lambda);
  _mm512_storeu_pd(out.motion.data(), motion);
  out.stored = StoreSingles(static_cast<__mmask8>((1u << count) - 1u), r, lambda, motion,
                            siderealOffset, out);
}

CELESTRA_TARGET(avx512)
unsigned InclinationsAvx512(const std::array<double, 8>& inclination, const InclinationEpoch& epoch,
                            std::array<double, 8>& sinI, std::array<double, 8>& cosI) {
  const __m512d d = RadiansOf(_mm512_loadu_pd(inclination.data())) - Load(8, epoch.radians);
  const __mmask8 large = _mm512_cmp_pd_mask(_mm512_abs_pd(d), _mm512_set1_pd(0.001), _CMP_GT_OQ);
  const __m512d d2 = d * d;
  const __m512d smallSin = d * (1.0 + d2 * (-1.0 / 6.0 + d2 / 120.0));
  const __m512d smallCos = 1.0 + d2 * (-0.5 + d2 / 24.0);
  const __m512d s = Load(8, epoch.sin);
  const __m512d c = Load(8, epoch.cos);
  _mm512_storeu_pd(sinI.data(), s * smallCos + c * smallSin);
  _mm512_storeu_pd(cosI.data(), c * smallCos - s * smallSin);
  return large;
}

}  // namespace celestra::engine::x86
