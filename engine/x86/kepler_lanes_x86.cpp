// Kepler's equation in the lanes of AVX2 and AVX-512 registers (kepler_lanes.hpp): the Newton
// steps of KeplerNewtonScalar in every lane, and the whole of SolveKeplerSideBySide.

#include <array>
#include <cmath>

#include "engine/kepler_lanes.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

constexpr int kMaxCorrections = kKeplerMaxCorrections;
constexpr double kTwoPiAsPrinted = kKeplerTwoPi;
constexpr double kStop = kKeplerStop;
constexpr double kRotationLimit = kKeplerRotationLimit;
static_assert(kKeplerLanesPadded >= 12);  // three groups of four, or eight and four

// Four orbits in the lanes of AVX2 registers; `active` has all bits set in the lanes still
// iterating, `finishing` in those whose last step is foreseen (KeplerForeseen), which only turn
// sin E and cos E through the last correction; half and limit are KeplerForeseen's.
struct Lanes4 {
  __m256d eccentricity, m0, e, sinE, cosE, applied, active, finishing, half, limit;
};

// LibrarySinCos for the lanes of a group of four set in `lanes`.
CELESTRA_TARGET(avx2) void LibrarySinCos4(Lanes4& g, unsigned lanes) {
  alignas(32) double e[4];
  alignas(32) double s4[4];
  alignas(32) double c4[4];
  _mm256_store_pd(e, g.e);
  _mm256_store_pd(s4, g.sinE);
  _mm256_store_pd(c4, g.cosE);
  KeplerLibrarySinCos(lanes, e, s4, c4);
  g.sinE = _mm256_load_pd(s4);
  g.cosE = _mm256_load_pd(c4);
}

CELESTRA_TARGET(avx2) __m256d Abs4(__m256d x) {
  return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
}

// The lanes below `used` of a group of four, all bits set.
CELESTRA_TARGET(avx2) __m256d LanesBelow4(int used) {
  return _mm256_castsi256_pd(
      _mm256_cmpgt_epi64(_mm256_set1_epi64x(used), _mm256_setr_epi64x(0, 1, 2, 3)));
}

// A group of four with nothing applied yet.
CELESTRA_TARGET(avx2)
Lanes4 Group4(__m256d eccentricity, __m256d m0, __m256d e, __m256d sinE, __m256d cosE,
              __m256d used) {
  __m256d half;
  __m256d limit;
  KeplerForeseen(Abs4(eccentricity), half, limit);
  return Lanes4{eccentricity,        m0,   e,    sinE, cosE, _mm256_setzero_pd(), used,
                _mm256_setzero_pd(), half, limit};
}

CELESTRA_TARGET(avx2)
Lanes4 Load4(int used, const double* eccentricity, const double* m0, const double* e,
             const double* sinE, const double* cosE) {
  return Group4(_mm256_loadu_pd(eccentricity), _mm256_loadu_pd(m0), _mm256_loadu_pd(e),
                _mm256_loadu_pd(sinE), _mm256_loadu_pd(cosE), LanesBelow4(used));
}

CELESTRA_TARGET(avx2)
void Store4(const Lanes4& g, double* e, double* sinE, double* cosE, bool* converged, int used) {
  _mm256_storeu_pd(e, g.e);
  _mm256_storeu_pd(sinE, g.sinE);
  _mm256_storeu_pd(cosE, g.cosE);
  const int going = _mm256_movemask_pd(g.active);
  for (int k = 0; k < used && k < 4; ++k) converged[k] = ((going >> k) & 1) == 0;
}

// One Newton step of the active lanes, and the last turn of the finishing ones; `rotate` is
// false in the first step, whose sines and cosines are those of M0, and `foresee` false in the
// last step the bound allows.
CELESTRA_TARGET(avx2) void Step4(Lanes4& g, bool rotate, bool foresee) {
  if (rotate) {
    const __m256d turning = _mm256_or_pd(g.active, g.finishing);
    __m256d ds;
    __m256d dc;
    SmallAngleSeries(g.applied, ds, dc);
    const __m256d s = g.sinE * dc - g.cosE * ds;
    const __m256d c = g.cosE * dc + g.sinE * ds;
    g.sinE = _mm256_blendv_pd(g.sinE, s, turning);
    g.cosE = _mm256_blendv_pd(g.cosE, c, turning);
    const int large = _mm256_movemask_pd(_mm256_and_pd(
        turning, _mm256_cmp_pd(Abs4(g.applied), _mm256_set1_pd(kRotationLimit), _CMP_NLE_UQ)));
    if (large != 0) LibrarySinCos4(g, static_cast<unsigned>(large));
  }
  g.finishing = _mm256_setzero_pd();
  if (_mm256_movemask_pd(g.active) == 0) return;
  const __m256d delta = (g.e - g.eccentricity * g.sinE - g.m0) / (1.0 - g.eccentricity * g.cosE);
  __m256d going =
      _mm256_and_pd(g.active, _mm256_cmp_pd(Abs4(delta), _mm256_set1_pd(kStop), _CMP_NLT_UQ));
  g.e = _mm256_blendv_pd(g.e, g.e - delta, going);
  g.applied = _mm256_blendv_pd(g.applied, delta, going);
  if (foresee) {
    const __m256d bound = g.half * delta * delta + kKeplerForeseenRounding;
    g.finishing = _mm256_and_pd(going, _mm256_cmp_pd(bound, g.limit, _CMP_LT_OQ));
    going = _mm256_andnot_pd(g.finishing, going);
  }
  g.active = going;
}

// Whether any lane still steps (iterates or finishes).
CELESTRA_TARGET(avx2) bool Active4(const Lanes4& g) {
  return _mm256_movemask_pd(_mm256_or_pd(g.active, g.finishing)) != 0;
}

// Up to twelve orbits as three groups of four, stepped together so that their independent
// steps overlap in the processor.
CELESTRA_TARGET(avx2)
void NewtonAvx2(int count, const double* eccentricity, const double* m0, double* e, double* sinE,
                double* cosE, bool* converged) {
  const int groups = (count + 3) / 4;
  Lanes4 g[3];
  for (int k = 0; k < groups; ++k) {
    const int first = 4 * k;
    g[k] = Load4(count - first, eccentricity + first, m0 + first, e + first, sinE + first,
                 cosE + first);
  }
  for (int step = 0; step < kMaxCorrections; ++step) {
    bool any = false;
    for (int k = 0; k < groups; ++k) {
      if (!Active4(g[k])) continue;
      Step4(g[k], step > 0, step + 1 < kMaxCorrections);
      any = true;
    }
    if (!any) break;
  }
  for (int k = 0; k < groups; ++k) {
    const int first = 4 * k;
    Store4(g[k], e + first, sinE + first, cosE + first, converged + first, count - first);
  }
}

// Eight orbits in the lanes of AVX-512 registers, with masks of the lanes still iterating and of
// those finishing (as in Lanes4).
struct Lanes8 {
  __m512d eccentricity, m0, e, sinE, cosE, applied, half, limit;
  __mmask8 active, finishing;
};

// A group of eight with nothing applied yet.
CELESTRA_TARGET(avx512)
Lanes8 Group8(__m512d eccentricity, __m512d m0, __m512d e, __m512d sinE, __m512d cosE,
              __mmask8 used) {
  __m512d half;
  __m512d limit;
  KeplerForeseen(_mm512_abs_pd(eccentricity), half, limit);
  return Lanes8{eccentricity, m0, e, sinE, cosE, _mm512_setzero_pd(), half, limit, used, 0};
}

// LibrarySinCos for the lanes of a group of eight set in `lanes`.
CELESTRA_TARGET(avx512) void LibrarySinCos8(Lanes8& g, unsigned lanes) {
  alignas(64) double e[8];
  alignas(64) double s8[8];
  alignas(64) double c8[8];
  _mm512_store_pd(e, g.e);
  _mm512_store_pd(s8, g.sinE);
  _mm512_store_pd(c8, g.cosE);
  KeplerLibrarySinCos(lanes, e, s8, c8);
  g.sinE = _mm512_load_pd(s8);
  g.cosE = _mm512_load_pd(c8);
}

// Step4's step for a group of eight.
CELESTRA_TARGET(avx512) void Step8(Lanes8& g, bool rotate, bool foresee) {
  if (rotate) {
    const __mmask8 turning = g.active | g.finishing;
    __m512d ds;
    __m512d dc;
    SmallAngleSeries(g.applied, ds, dc);
    const __m512d s = g.sinE * dc - g.cosE * ds;
    const __m512d c = g.cosE * dc + g.sinE * ds;
    g.sinE = _mm512_mask_mov_pd(g.sinE, turning, s);
    g.cosE = _mm512_mask_mov_pd(g.cosE, turning, c);
    const __mmask8 large = _mm512_mask_cmp_pd_mask(turning, _mm512_abs_pd(g.applied),
                                                   _mm512_set1_pd(kRotationLimit), _CMP_NLE_UQ);
    if (large != 0) LibrarySinCos8(g, large);
  }
  g.finishing = 0;
  if (g.active == 0) return;
  const __m512d delta = (g.e - g.eccentricity * g.sinE - g.m0) / (1.0 - g.eccentricity * g.cosE);
  __mmask8 going =
      _mm512_mask_cmp_pd_mask(g.active, _mm512_abs_pd(delta), _mm512_set1_pd(kStop), _CMP_NLT_UQ);
  g.e = _mm512_mask_sub_pd(g.e, going, g.e, delta);
  g.applied = _mm512_mask_mov_pd(g.applied, going, delta);
  if (foresee) {
    const __m512d bound = g.half * delta * delta + kKeplerForeseenRounding;
    g.finishing = _mm512_mask_cmp_pd_mask(going, bound, g.limit, _CMP_LT_OQ);
    going = static_cast<__mmask8>(going & ~g.finishing);
  }
  g.active = going;
}

// Whether any lane of a group of eight still steps.
CELESTRA_TARGET(avx512) bool Active8(const Lanes8& g) {
  return (g.active | g.finishing) != 0;
}

// Whether every lane in `lanes` of x is finite (x - x is 0 exactly there, NaN elsewhere).
CELESTRA_TARGET(avx512) bool AllFinite(__mmask8 lanes, __m512d x) {
  return _mm512_mask_cmp_pd_mask(lanes, x - x, _mm512_setzero_pd(), _CMP_EQ_OQ) == lanes;
}

// The first eight orbits in one AVX-512 group and the rest (at most four) in an AVX2 group,
// stepped together.
CELESTRA_TARGET(avx512)
void NewtonAvx512(int count, const double* eccentricity, const double* m0, double* e, double* sinE,
                  double* cosE, bool* converged) {
  Lanes8 g = Group8(_mm512_loadu_pd(eccentricity), _mm512_loadu_pd(m0), _mm512_loadu_pd(e),
                    _mm512_loadu_pd(sinE), _mm512_loadu_pd(cosE),
                    static_cast<__mmask8>(count >= 8 ? 0xFFu : (1u << count) - 1u));
  const int rest = count - 8;
  Lanes4 h{};
  if (rest > 0) h = Load4(rest, eccentricity + 8, m0 + 8, e + 8, sinE + 8, cosE + 8);
  for (int step = 0; step < kMaxCorrections; ++step) {
    const bool more = rest > 0 && Active4(h);
    const bool foresee = step + 1 < kMaxCorrections;
    if (!Active8(g) && !more) break;
    if (Active8(g)) Step8(g, step > 0, foresee);
    if (more) Step4(h, step > 0, foresee);
  }
  _mm512_storeu_pd(e, g.e);
  _mm512_storeu_pd(sinE, g.sinE);
  _mm512_storeu_pd(cosE, g.cosE);
  for (int k = 0; k < count && k < 8; ++k) converged[k] = ((g.active >> k) & 1) == 0;
  if (rest > 0) Store4(h, e + 8, sinE + 8, cosE + 8, converged + 8, rest);
}

// The first step of SolveKepler for n orbits (1 .. 8) in one group of eight: the checks and
// M0 = M - 2 pi INT(M / 2 pi) (INT is the floor), with the sines and cosines of M0.
CELESTRA_TARGET(avx512)
Lanes8 Start8(int n, const double* meanAnomaly, const double* eccentricity) {
  const auto used = static_cast<__mmask8>(n >= 8 ? 0xFFu : (1u << n) - 1u);
  const __m512d m = _mm512_maskz_loadu_pd(used, meanAnomaly);
  const __m512d ecc = _mm512_maskz_loadu_pd(used, eccentricity);
  const __mmask8 inside = _mm512_mask_cmp_pd_mask(used, ecc, _mm512_set1_pd(-1.0), _CMP_GT_OQ) &
                          _mm512_mask_cmp_pd_mask(used, ecc, _mm512_set1_pd(1.0), _CMP_LT_OQ);
  if (inside != used || !AllFinite(used, m)) ThrowDomainError(EngineStep::kKepler);
  const __m512d turns =
      _mm512_maskz_roundscale_pd(0xFF, m / kTwoPiAsPrinted, _MM_FROUND_TO_NEG_INF);
  const __m512d m0 = m - kTwoPiAsPrinted * turns;
  return Group8(ecc, m0, m0, _ZGVeN8v_sin(m0), _ZGVeN8v_cos(m0), used);
}

// The last step for the n orbits of a group of eight after the Newton steps: sin E and cos E
// again where the bound stopped the iteration, v = 2 arctan(sqrt((1 + e) / (1 - e)) tan(E / 2))
// with tan(E / 2) = sin E / (1 + cos E), and the solutions.
CELESTRA_TARGET(avx512) void Finish8(Lanes8& h, int n, KeplerSolution* solution) {
  if (h.active != 0) LibrarySinCos8(h, h.active);
  const __m512d ecc = h.eccentricity;
  const __m512d halfV = _ZGVeN8v_atan(_mm512_maskz_sqrt_pd(0xFF, (1.0 + ecc) / (1.0 - ecc)) *
                                      (h.sinE / (1.0 + h.cosE)));
  const __m512d v = 2.0 * halfV;
  const auto used = static_cast<__mmask8>(n >= 8 ? 0xFFu : (1u << n) - 1u);
  if (!AllFinite(used, v)) ThrowDomainError(EngineStep::kKepler);
  alignas(64) double out[4][8];
  _mm512_store_pd(out[0], v);
  _mm512_store_pd(out[1], h.e);
  _mm512_store_pd(out[2], h.sinE);
  _mm512_store_pd(out[3], h.cosE);
  for (int i = 0; i < n && i < 8; ++i) {
    solution[i] = KeplerSolution{out[0][i], out[1][i], out[2][i], out[3][i]};
  }
}

// Whether every lane in the all-bits lanes of `used` of x is finite.
CELESTRA_TARGET(avx2) bool AllFinite4(__m256d used, __m256d x) {
  const __m256d finite = _mm256_cmp_pd(x - x, _mm256_setzero_pd(), _CMP_EQ_OQ);
  return (_mm256_movemask_pd(_mm256_andnot_pd(finite, used))) == 0;
}

// Start8 and Finish8 for a group of four (1 .. 4 orbits), with the four-lane functions: the
// orbits beyond eight take half the work of another group of eight.
CELESTRA_TARGET(avx2) Lanes4 Start4(int n, const double* meanAnomaly, const double* eccentricity) {
  const __m256d used = LanesBelow4(n);
  const __m256i mask = _mm256_castpd_si256(used);
  const __m256d m = _mm256_maskload_pd(meanAnomaly, mask);
  const __m256d ecc = _mm256_maskload_pd(eccentricity, mask);
  const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(ecc, _mm256_set1_pd(-1.0), _CMP_GT_OQ),
                                       _mm256_cmp_pd(ecc, _mm256_set1_pd(1.0), _CMP_LT_OQ));
  if (_mm256_movemask_pd(_mm256_andnot_pd(inside, used)) != 0 || !AllFinite4(used, m)) {
    ThrowDomainError(EngineStep::kKepler);
  }
  const __m256d turns = _mm256_round_pd(m / kTwoPiAsPrinted, _MM_FROUND_TO_NEG_INF);
  const __m256d m0 = m - kTwoPiAsPrinted * turns;
  return Group4(ecc, m0, m0, _ZGVdN4v_sin(m0), _ZGVdN4v_cos(m0), used);
}

CELESTRA_TARGET(avx2) void Finish4(Lanes4& h, int n, KeplerSolution* solution) {
  const int going = _mm256_movemask_pd(h.active);
  if (going != 0) LibrarySinCos4(h, static_cast<unsigned>(going));
  const __m256d ecc = h.eccentricity;
  const __m256d halfV =
      _ZGVdN4v_atan(_mm256_sqrt_pd((1.0 + ecc) / (1.0 - ecc)) * (h.sinE / (1.0 + h.cosE)));
  const __m256d v = 2.0 * halfV;
  if (!AllFinite4(LanesBelow4(n), v)) ThrowDomainError(EngineStep::kKepler);
  alignas(32) double out[4][4];
  _mm256_store_pd(out[0], v);
  _mm256_store_pd(out[1], h.e);
  _mm256_store_pd(out[2], h.sinE);
  _mm256_store_pd(out[3], h.cosE);
  for (int i = 0; i < n && i < 4; ++i) {
    solution[i] = KeplerSolution{out[0][i], out[1][i], out[2][i], out[3][i]};
  }
}

// SolveKepler's whole computation for up to twelve orbits: the first eight in a group of eight,
// the rest in a group of four, stepped together.
CELESTRA_TARGET(avx512)
void SolveKeplerInLanes(int count, const double* meanAnomaly, const double* eccentricity,
                        KeplerSolution* solution) {
  const int rest = count - 8;
  Lanes8 g = Start8(count, meanAnomaly, eccentricity);
  Lanes4 h{};
  if (rest > 0) h = Start4(rest, meanAnomaly + 8, eccentricity + 8);
  for (int step = 0; step < kMaxCorrections; ++step) {
    const bool more = rest > 0 && Active4(h);
    const bool foresee = step + 1 < kMaxCorrections;
    if (!Active8(g) && !more) break;
    if (Active8(g)) Step8(g, step > 0, foresee);
    if (more) Step4(h, step > 0, foresee);
  }
  Finish8(g, count, solution);
  if (rest > 0) Finish4(h, rest, solution + 8);
}

// SolveKeplerInLanes for the AVX2 path: up to twelve orbits as three groups of four, with the
// four-lane functions that path's sines, cosines and arc tangents are, so the values are those
// of the steps one after another (SolveKeplerSideBySide with KeplerNewtonAvx2).
CELESTRA_TARGET(avx2)
void SolveKeplerInFours(int count, const double* meanAnomaly, const double* eccentricity,
                        KeplerSolution* solution) {
  const int groups = (count + 3) / 4;
  Lanes4 g[3];
  for (int k = 0; k < groups; ++k) {
    g[k] = Start4(count - 4 * k, meanAnomaly + 4 * k, eccentricity + 4 * k);
  }
  for (int step = 0; step < kMaxCorrections; ++step) {
    bool any = false;
    for (int k = 0; k < groups; ++k) {
      if (!Active4(g[k])) continue;
      Step4(g[k], step > 0, step + 1 < kMaxCorrections);
      any = true;
    }
    if (!any) break;
  }
  for (int k = 0; k < groups; ++k) Finish4(g[k], count - 4 * k, solution + 4 * k);
}

}  // namespace

void KeplerNewtonAvx2(int count, const double* eccentricity, const double* m0, double* e,
                      double* sinE, double* cosE, bool* converged) {
  NewtonAvx2(count, eccentricity, m0, e, sinE, cosE, converged);
}

void KeplerNewtonAvx512(int count, const double* eccentricity, const double* m0, double* e,
                        double* sinE, double* cosE, bool* converged) {
  NewtonAvx512(count, eccentricity, m0, e, sinE, cosE, converged);
}

void SolveKeplerAvx2(int count, const double* meanAnomaly, const double* eccentricity,
                     KeplerSolution* solution) {
  SolveKeplerInFours(count, meanAnomaly, eccentricity, solution);
}

void SolveKeplerAvx512(int count, const double* meanAnomaly, const double* eccentricity,
                       KeplerSolution* solution) {
  SolveKeplerInLanes(count, meanAnomaly, eccentricity, solution);
}

}  // namespace celestra::engine::x86
