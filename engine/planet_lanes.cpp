#include "engine/planet_lanes.hpp"

#include <immintrin.h>

#include <cmath>

#include "engine/angle_units.hpp"

#define CELESTRA_TARGET_AVX512 __attribute__((target("avx2,avx512f")))

// The vector maths library's eight-lane functions.
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_sin(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_cos(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_asin(__m512d);
extern "C" CELESTRA_TARGET_AVX512 __m512d _ZGVeN8v_atan(__m512d);

namespace celestra::engine {
namespace {

CELESTRA_TARGET_AVX512 __m512d Load(int count, const std::array<double, 8>& x) {
  return _mm512_maskz_loadu_pd(static_cast<__mmask8>((1u << count) - 1u), x.data());
}

// Radians(x) and Degrees(x) of angle_units.hpp in every lane.
CELESTRA_TARGET_AVX512 __m512d RadiansOf(__m512d degrees) {
  return (degrees + kDegreeAddend) * kRadiansPerDegree;
}

CELESTRA_TARGET_AVX512 __m512d DegreesOf(__m512d radians) {
  return radians * kDegreesPerRadian;
}

}  // namespace

CELESTRA_TARGET_AVX512 void PlanetStepsAvx512(int count, const PlanetLaneInputs& in,
                                              double sunDistance, double earthLongitude,
                                              PlanetLaneOutputs& out) {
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
}

}  // namespace celestra::engine
