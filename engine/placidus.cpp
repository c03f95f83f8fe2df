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

// The same steps with the four points in the lanes of one vector: one vector sine and one vector
// arc cosine a step instead of four calls of each. The chain of steps is bound by latency, so the
// signs are folded into the constants: c = sin RA * (s tan e tan phi) and
// RA = base + SA * (1 / (-s f)), with base = RAMC + pi below the horizon and RAMC above it.
__attribute__((target("avx2"))) void IterateAvx2(double ramc, double tanObliquityTanLatitude,
                                                 std::array<double, 4>& ra) {
  const __m256d product =
      _mm256_mul_pd(_mm256_setr_pd(-1.0, -1.0, 1.0, 1.0), _mm256_set1_pd(tanObliquityTanLatitude));
  // 1 / (-s f): a multiplication in the chain instead of a division, which waits far longer.
  const __m256d factor = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_setr_pd(3.0, 1.5, -1.5, -3.0));
  const __m256d base = _mm256_setr_pd(ramc, ramc, ramc + kPi, ramc + kPi);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d minusOne = _mm256_set1_pd(-1.0);
  __m256d x = _mm256_loadu_pd(ra.data());
  for (int i = 0; i < 10; ++i) {
    const __m256d c = _mm256_mul_pd(_ZGVdN4v_sin(x), product);
    // Every lane within [-1, 1] (a NaN fails both comparisons).
    const __m256d inside =
        _mm256_and_pd(_mm256_cmp_pd(c, minusOne, _CMP_GE_OQ), _mm256_cmp_pd(c, one, _CMP_LE_OQ));
    if (_mm256_movemask_pd(inside) != 0xF) ThrowDomainError(EngineStep::kPlacidusSemiArc);
    x = _mm256_add_pd(base, _mm256_mul_pd(_ZGVdN4v_acos(c), factor));
  }
  _mm256_storeu_pd(ra.data(), x);
}

}  // namespace

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven) {
  const double ramc = frame.ramc;
  const double cosObliquity = frame.cosObliquity;
  const double tanObliquityTanLatitude = frame.tanObliquity * frame.tanLatitude;

  // Exactly ten iterations per point. The four points are independent, so they are iterated
  // side by side; each follows its own sequence of values.
  std::array<double, 4> ra{};
  for (size_t p = 0; p < kPoints.size(); ++p) ra[p] = ramc + Radians(kPoints[p].startDegrees);
  if (VectorMathsEnabled()) {
    IterateAvx2(ramc, tanObliquityTanLatitude, ra);
  } else {
    IterateScalar(ramc, tanObliquityTanLatitude, ra);
  }
  // The longitudes of the four right ascensions: atan2(sin RA, cos RA cos e).
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  SinCosGroups(4, ra.data(), sinRa.data(), cosRa.data());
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
