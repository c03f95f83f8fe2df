#include "engine/element_table.hpp"

#include <immintrin.h>

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

double Cubic(double c0, double c1, double c2, double c3, double t) {
  return c0 + t * (c1 + t * (c2 + t * c3));
}

double Cubic(const std::array<double, 4>& c, double t) {
  return Cubic(c[0], c[1], c[2], c[3], t);
}

// The mean longitude before its reduction into one turn, from c0, c1 / 360, c2 and c3.
double RawMeanLongitude(double c0, double revolutionsPerCentury, double c2, double c3, double t) {
  return c0 + 360.0 * Frac(revolutionsPerCentury * t) + (c2 + c3 * t) * t * t;
}

// One element's coefficients as columns over the planets: column n holds c_n of every planet.
using Columns = std::array<std::array<double, 8>, 4>;

constexpr Columns ColumnsOf(std::array<double, 4> ElementRow::*element) {
  Columns columns{};
  for (int i = 0; i < 8; ++i) {
    for (int n = 0; n < 4; ++n) columns[n][i] = (ElementTable[i].*element)[n];
  }
  return columns;
}

// The mean longitudes' columns with c1 / 360 in place of c1.
constexpr Columns MeanLongitudeColumns() {
  Columns columns = ColumnsOf(&ElementRow::meanLongitude);
  for (int i = 0; i < 8; ++i) columns[1][i] /= 360.0;
  return columns;
}

constexpr Columns kMeanLongitude = MeanLongitudeColumns();
constexpr Columns kPerihelion = ColumnsOf(&ElementRow::perihelion);
constexpr Columns kNode = ColumnsOf(&ElementRow::node);
constexpr Columns kEccentricity = ColumnsOf(&ElementRow::eccentricity);
constexpr Columns kInclination = ColumnsOf(&ElementRow::inclination);

void CubicOfAll(const Columns& c, double t, std::array<double, 8>& out) {
  for (int i = 0; i < 8; ++i) out[i] = Cubic(c[0][i], c[1][i], c[2][i], c[3][i], t);
}

// While L > 360 subtract 360, while L < 0 add 360. Far from 1900 the quadratic term can hold
// many turns; those are removed in one step first so the loops stay short.
double IntoOneTurnInclusive(double l) {
  if (std::abs(l) > 3600.0) l = std::fmod(l, 360.0);
  // The one turn too many that half the dates have, without a branch to guess.
  l = l > 360.0 ? l - 360.0 : l;
  while (l > 360.0) l -= 360.0;
  l = l < 0.0 ? l + 360.0 : l;
  while (l < 0.0) l += 360.0;
  return l;
}

}  // namespace

OrbitalElements ElementsAt(const ElementRow& row, double t) {
  const auto& c = row.meanLongitude;
  const double meanLongitude = RawMeanLongitude(c[0], c[1] / 360.0, c[2], c[3], t);
  return OrbitalElements{
      IntoOneTurnInclusive(meanLongitude), Cubic(row.perihelion, t),  Cubic(row.node, t),
      Cubic(row.eccentricity, t),          Cubic(row.inclination, t), row.semiMajorAxis};
}

namespace {

CELESTRA_TARGET_AVX512 __m512d Load8(const std::array<double, 8>& x) {
  return _mm512_loadu_pd(x.data());
}

CELESTRA_TARGET_AVX512 __m512d Cubic8(const Columns& c, __m512d t) {
  return Load8(c[0]) + t * (Load8(c[1]) + t * (Load8(c[2]) + t * Load8(c[3])));
}

// ElementsOfAll with the eight planets in the lanes of AVX-512 registers: the same operations
// in every lane (INT is the floor). False, with nothing stored, where a mean longitude needs
// more than the usual single turn of reduction; the scalar loops then take it.
CELESTRA_TARGET_AVX512 bool ElementsInLanes(double t, ElementColumns& out,
                                            std::array<double, 8>& meanAnomaly) {
  const __m512d tt = _mm512_set1_pd(t);
  const Columns& c = kMeanLongitude;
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
  const __m512d perihelion = Cubic8(kPerihelion, tt);
  _mm512_storeu_pd(out.meanLongitude.data(), l);
  _mm512_storeu_pd(out.perihelion.data(), perihelion);
  _mm512_storeu_pd(meanAnomaly.data(), (l - perihelion + kDegreeAddend) * kRadiansPerDegree);
  _mm512_storeu_pd(out.node.data(), Cubic8(kNode, tt));
  _mm512_storeu_pd(out.eccentricity.data(), Cubic8(kEccentricity, tt));
  _mm512_storeu_pd(out.inclination.data(), Cubic8(kInclination, tt));
  for (int i = 0; i < 8; ++i) out.semiMajorAxis[i] = ElementTable[i].semiMajorAxis;
  return true;
}

}  // namespace

ElementColumns ElementsOfAll(double t, std::array<double, 8>& meanAnomaly) {
  ElementColumns out;
  if (Avx512Enabled() && ElementsInLanes(t, out, meanAnomaly)) return out;
  const Columns& l = kMeanLongitude;
  for (int i = 0; i < 8; ++i) {
    out.meanLongitude[i] = RawMeanLongitude(l[0][i], l[1][i], l[2][i], l[3][i], t);
  }
  CubicOfAll(kPerihelion, t, out.perihelion);
  for (int i = 0; i < 8; ++i) {
    out.meanLongitude[i] = IntoOneTurnInclusive(out.meanLongitude[i]);
    meanAnomaly[i] = Radians(out.meanLongitude[i] - out.perihelion[i]);
  }
  CubicOfAll(kNode, t, out.node);
  CubicOfAll(kEccentricity, t, out.eccentricity);
  CubicOfAll(kInclination, t, out.inclination);
  for (int i = 0; i < 8; ++i) out.semiMajorAxis[i] = ElementTable[i].semiMajorAxis;
  return out;
}

}  // namespace celestra::engine
