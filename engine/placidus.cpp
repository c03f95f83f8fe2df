// Placidus houses: the intermediate cusps divide the diurnal and nocturnal semi-arcs of their
// own ecliptic point into thirds, found by a fixed ten-step iteration on the right ascension.

#include <array>
#include <atomic>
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

// The coefficients of degree 0 to 27 of each lane's sin t and cos t as polynomials in c for
// |c| <= 1/2, t = acos(c) / (-s f): sin(acos(c) / 3), sin(2 acos(c) / 3) and their negatives,
// cos(acos(c) / 3) and cos(2 acos(c) / 3); fitted over that range (errors below 1E-18).
constexpr double kSineOfShare[28][4] = {
    {0.5, 0.8660254037844386, -0.8660254037844386, -0.5},
    {-0.28867513459481287, -0.3333333333333333, 0.3333333333333333, 0.28867513459481287},
    {-0.02777777777777789, -0.19245008972987593, 0.19245008972987593, 0.02777777777777789},
    {-0.042766686606639265, -0.030864197530864414, 0.030864197530864414, 0.042766686606639265},
    {-0.009002057613139509, -0.05702224880867567, 0.05702224880867567, 0.009002057613139509},
    {-0.01900741626953369, -0.01320301783259142, 0.01320301783259142, 0.01900741626953369},
    {-0.004767756442542747, -0.029567091992911496, 0.029567091992911496, 0.004767756442542747},
    {-0.011263654094215626, -0.0077192247173878134, 0.0077192247173878134, 0.011263654094215626},
    {-0.0030555262906803416, -0.018772755858165794, 0.018772755858165794, 0.0030555262906803416},
    {-0.007648159730325031, -0.0052057114243844625, 0.0052057114243844625, 0.007648159730325031},
    {-0.002169051542096327, -0.013256841080786825, 0.013256841080786825, 0.002169051542096327},
    {-0.005624115907428541, -0.00381227320803381, 0.00381227320803381, 0.005624115907428541},
    {-0.001641289443495962, -0.009997788476234679, 0.009997788476234679, 0.001641289443495962},
    {-0.004357986722552542, -0.0029458915902629717, 0.0029458915902629717, 0.004357986722552542},
    {-0.0012990848416917365, -0.007894876506914365, 0.007894876506914365, 0.0012990848416917365},
    {-0.00350908717673066, -0.0023673555615738814, 0.0023673555615738814, 0.00350908717673066},
    {-0.0010457854576221203, -0.006345200706083041, 0.006345200706083041, 0.0010457854576221203},
    {-0.0028596777056881764, -0.0019265270992061317, 0.0019265270992061317, 0.0028596777056881764},
    {-0.0009747463279977382, -0.00590373298089273, 0.00590373298089273, 0.0009747463279977382},
    {-0.0027026558455752747, -0.0018178447435089637, 0.0018178447435089637, 0.0027026558455752747},
    {-0.0003458986300037926, -0.002101717555922797, 0.002101717555922797, 0.0003458986300037926},
    {-0.0009332681707482699, -0.0006297381375825786, 0.0006297381375825786, 0.0009332681707482699},
    {-0.001910471455818645, -0.011535901784451838, 0.011535901784451838, 0.001910471455818645},
    {-0.005428042133475014, -0.003640844957759114, 0.003640844957759114, 0.005428042133475014},
    {0.001825360867419872, 0.011007621677962362, -0.011007621677962362, -0.001825360867419872},
    {0.005241241017627493, 0.003511369227925091, -0.003511369227925091, -0.005241241017627493},
    {-0.0028602311813373635, -0.017261877864447193, 0.017261877864447193, 0.0028602311813373635},
    {-0.008160152396819447, -0.005470851510977224, 0.005470851510977224, 0.008160152396819447}};
constexpr double kCosineOfShare[28][4] = {
    {0.8660254037844386, 0.5, 0.5, 0.8660254037844386},
    {0.16666666666666666, 0.5773502691896257, 0.5773502691896257, 0.16666666666666666},
    {-0.04811252243246901, -0.11111111111111151, -0.11111111111111151, -0.04811252243246901},
    {0.024691358024691544, 0.05345835825829905, 0.05345835825829905, 0.024691358024691544},
    {-0.015592021158619846, -0.032921810699486714, -0.032921810699486714, -0.015592021158619846},
    {0.010973936899814548, 0.022868297699286257, 0.022868297699286257, 0.010973936899814548},
    {-0.008257996396597881, -0.01707056852126188, -0.01707056852126188, -0.008257996396597881},
    {0.006503073723354222, 0.0133700894055572, 0.0133700894055572, 0.006503073723354222},
    {-0.005292326779320822, -0.010838455648143145, -0.010838455648143145, -0.005292326779320822},
    {0.004415667079108412, 0.00901655667657564, 0.00901655667657564, 0.004415667079108412},
    {-0.0037569074751464615, -0.007653840766596362, -0.007653840766596362, -0.0037569074751464615},
    {0.0032470848331075243, 0.006603050888648155, 0.006603050888648155, 0.0032470848331075243},
    {-0.002842796706061454, -0.00577222586805503, -0.00577222586805503, -0.002842796706061454},
    {0.002516084807390525, 0.005102433907925344, 0.005102433907925344, 0.002516084807390525},
    {-0.0022500809491526595, -0.0045581090764858605, -0.0045581090764858605,
     -0.0022500809491526595},
    {0.0020259724260953105, 0.004100380112226715, 0.004100380112226715, 0.0020259724260953105},
    {-0.0018113535464181817, -0.003663403335719247, -0.003663403335719247, -0.0018113535464181817},
    {0.00165103569317464, 0.003336842817983307, 0.003336842817983307, 0.00165103569317464},
    {-0.00168831016458328, -0.003408521825742089, -0.003408521825742089, -0.00168831016458328},
    {0.0015603790799698005, 0.003148599456029539, 0.003148599456029539, 0.0015603790799698005},
    {-0.0005991140014350372, -0.0012134271966725892, -0.0012134271966725892,
     -0.0005991140014350372},
    {0.0005388226296076232, 0.0010907384497568261, 0.0010907384497568261, 0.0005388226296076232},
    {-0.003309033627887973, -0.006660256000598353, -0.006660256000598353, -0.003309033627887973},
    {0.00313388158693443, 0.006306128449319748, 0.006306128449319748, 0.00313388158693443},
    {0.003161617764519216, 0.00635525333890913, 0.00635525333890913, 0.003161617764519216},
    {-0.003026031912414941, -0.006081869906900158, -0.006081869906900158, -0.003026031912414941},
    {-0.004954065727469065, -0.00996614983175703, -0.00996614983175703, -0.004954065727469065},
    {0.004711266182932078, 0.009475792777677513, 0.009475792777677513, 0.004711266182932078}};

// The polynomial with coefficients a[k] (one per lane) in each lane's x, degree 27, its terms
// paired by powers x^2, x^4, x^8 and x^16 (Estrin's scheme): five products deep.
__attribute__((target("avx2"))) inline __m256d LanePolynomial27(const double (&a)[28][4],
                                                                __m256d x) {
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

__attribute__((target("avx2"))) inline StepConstants ConstantsOfSteps(
    const HouseFrame& frame, double tanObliquityTanLatitude) {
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
__attribute__((target("avx2"))) inline bool SmallStep(__m256d c) {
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
__attribute__((target("avx2"))) void IterateAvx2(const HouseFrame& frame,
                                                 double tanObliquityTanLatitude,
                                                 std::array<double, 4>& sinRa,
                                                 std::array<double, 4>& cosRa) {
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
__attribute__((target("avx2,fma"))) inline __m256d LanePolynomial27Fma(const __m256d (&a)[28],
                                                                       __m256d x) {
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
__attribute__((target("avx2,fma"))) inline __m256d LanePolynomial27Fma(const double (&a)[28][4],
                                                                       __m256d x) {
  __m256d v[28];
  for (int k = 0; k < 28; ++k) v[k] = _mm256_loadu_pd(a[k]);
  return LanePolynomial27Fma(v, x);
}

// The steps of IterateAvx2 for processors with fused multiply-add. While every lane's |c| is
// below 1/2, the next c = P sin base cos t + P cos base sin t (P = s tan e tan phi) is itself one
// polynomial in c whose coefficients combine those of cos t and sin t, formed once per chart:
// each step is then a single polynomial, half the work and a shorter chain. The last step keeps
// sin t and cos t apart for sin RA and cos RA.
__attribute__((target("avx2,fma"))) void IterateFma(const HouseFrame& frame,
                                                    double tanObliquityTanLatitude,
                                                    std::array<double, 4>& sinRa,
                                                    std::array<double, 4>& cosRa) {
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

// NormalizeDegrees in each lane, by the same operations in the same order, so each lane's value
// is the one the scalar reduction gives; a lane that misses the range takes the scalar path.
__attribute__((target("avx2"))) inline __m256d NormalizeDegrees4(__m256d x) {
  constexpr double kTurnsPerDegree = 1.0 / 360.0;
  const __m256d turn = _mm256_set1_pd(360.0);
  const __m256d whole = _mm256_floor_pd(_mm256_mul_pd(x, _mm256_set1_pd(kTurnsPerDegree)));
  const __m256d reduced = _mm256_sub_pd(x, _mm256_mul_pd(turn, whole));
  const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(reduced, _mm256_setzero_pd(), _CMP_GE_OQ),
                                        _mm256_cmp_pd(reduced, turn, _CMP_LT_OQ));
  if (_mm256_movemask_pd(inRange) == 0xF) return reduced;
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, x);
  for (double& lane : lanes) lane = NormalizeDegrees(lane);
  return _mm256_load_pd(lanes);
}

// The eleventh, twelfth, second and third cusps and their opposites from the longitudes of the
// four right ascensions (radians, -pi to pi, in the points' order), as PlacidusCusps forms them
// one by one: h[4], h[5], h[1], h[2] and h[10], h[11], h[7], h[8] in degrees.
__attribute__((target("avx2"))) void IntermediateCusps(const std::array<double, 4>& longitude,
                                                       double siderealOffset, HouseCusps& h) {
  const __m256d raw = _mm256_loadu_pd(longitude.data());
  // PositiveAngle: a negative angle plus one turn, then a full turn taken as 0.
  const __m256d twoPi = _mm256_set1_pd(kTwoPi);
  const __m256d negative = _mm256_cmp_pd(raw, _mm256_setzero_pd(), _CMP_LT_OQ);
  const __m256d lifted = _mm256_blendv_pd(raw, _mm256_add_pd(raw, twoPi), negative);
  const __m256d positive = _mm256_and_pd(lifted, _mm256_cmp_pd(lifted, twoPi, _CMP_LT_OQ));
  const __m256d degrees = _mm256_mul_pd(positive, _mm256_set1_pd(kDegreesPerRadian));
  // The fifth and sixth cusps are the opposites of the eleventh and twelfth.
  const __m256d half = _mm256_setr_pd(180.0, 180.0, 0.0, 0.0);
  const __m256d turned =
      _mm256_blend_pd(NormalizeDegrees4(_mm256_add_pd(degrees, half)), degrees, 0xC);
  const __m256d own = NormalizeDegrees4(_mm256_add_pd(turned, _mm256_set1_pd(siderealOffset)));
  const __m256d opposite = NormalizeDegrees4(_mm256_add_pd(own, _mm256_set1_pd(180.0)));
  alignas(32) double lanes[8];
  _mm256_store_pd(lanes, own);
  _mm256_store_pd(lanes + 4, opposite);
  h[4] = lanes[0];
  h[5] = lanes[1];
  h[1] = lanes[2];
  h[2] = lanes[3];
  h[10] = lanes[4];
  h[11] = lanes[5];
  h[7] = lanes[6];
  h[8] = lanes[7];
}

// Whether the steps may use fused multiply-add: where the processor has it, unless turned off.
std::atomic<bool>& FusedStepsAllowed() {
  static std::atomic<bool> allowed{__builtin_cpu_supports("fma") != 0};
  return allowed;
}

}  // namespace

void UseFusedPlacidusSteps(bool use) {
  FusedStepsAllowed().store(use && __builtin_cpu_supports("fma") != 0, std::memory_order_relaxed);
}

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven) {
  const double ramc = frame.ramc;
  const double cosObliquity = frame.cosObliquity;
  const double tanObliquityTanLatitude = frame.tanObliquity * frame.tanLatitude;

  // Exactly ten iterations per point. The four points are independent, so they are iterated
  // side by side; each follows its own sequence of values.
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  if (VectorMathsEnabled() && FusedStepsAllowed().load(std::memory_order_relaxed)) {
    IterateFma(frame, tanObliquityTanLatitude, sinRa, cosRa);
  } else if (VectorMathsEnabled()) {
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

  HouseCusps h{};
  if (VectorMathsEnabled()) {
    h[0] = NormalizeDegrees(NormalizeDegrees(ascendant - siderealOffset) + siderealOffset);
    h[3] = NormalizeDegrees(NormalizeDegrees(midheaven + 180.0 - siderealOffset) + siderealOffset);
    h[6] = NormalizeDegrees(h[0] + 180.0);
    h[9] = NormalizeDegrees(h[3] + 180.0);
    IntermediateCusps(longitude, siderealOffset, h);
    return h;
  }
  for (double& l : longitude) l = Degrees(PositiveAngle(l));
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
