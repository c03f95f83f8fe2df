// Perturbation sums in the eight lanes of AVX-512 registers: step j forms term j of every sum at
// once, its factors picked out of registers that hold the series' arguments, and adds it in every
// lane. Jupiter's and Saturn's eight long sums (jupiter_saturn_terms.hpp) and the inner planets'
// six (inner_series_terms.hpp).

#include <array>
#include <cstddef>
#include <utility>

#include "engine/inner_series_terms.hpp"
#include "engine/jupiter_saturn_terms.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/x86/x86_kernels.hpp"
#include "engine/x86/x86_target.hpp"

namespace celestra::engine::x86 {
namespace {

namespace js = jupiter_saturn;

// The arguments as the lanes read them: the doubles from q[0].cos on, one after another.
static_assert(offsetof(JupiterSaturnArguments, q) == sizeof(double));
static_assert(offsetof(JupiterSaturnArguments, zeta) == 11 * sizeof(double));
static_assert(offsetof(JupiterSaturnArguments, v) == 23 * sizeof(double));
static_assert(offsetof(JupiterSaturnArguments, sinW) == 29 * sizeof(double));
static_assert(offsetof(JupiterSaturnArguments, psi) == 30 * sizeof(double));
static_assert(sizeof(JupiterSaturnArguments) == 38 * sizeof(double));
static_assert(js::kFactors == 32);

// Term j of every lane: the coefficient's parts, the places of the factors (f1 among the first
// sixteen factors, with cos 3 zeta in place of cos 4Q, which no first factor is; f2 among all
// 32, by its place in either half) and which of the parts this step needs.
struct Step {
  std::array<double, 8> a, b, d;
  std::array<long long, 8> f1, f2;
  unsigned highHalf;  // the lanes whose f2 is in the second half
  bool hasB, hasD;
};

constexpr std::array<Step, js::kSteps> BuildSteps() {
  std::array<Step, js::kSteps> steps{};
  for (std::size_t j = 0; j < js::kSteps; ++j) {
    Step& s = steps[j];
    for (std::size_t lane = 0; lane < 8; ++lane) {
      const auto& sum = js::kSums[lane];
      const js::SeriesTerm t =
          j < sum.size() ? sum[j] : js::SeriesTerm{-0.0, 0, 0, js::kOne, js::kOne};
      s.a[lane] = t.a;
      s.b[lane] = t.b;
      s.d[lane] = t.d;
      s.f1[lane] = t.f1 == js::kZ3Cos ? 8 : t.f1;
      s.f2[lane] = t.f2 & 15;
      if (t.f2 >= 16) s.highHalf |= 1u << lane;
      s.hasB = s.hasB || t.b != 0;
      s.hasD = s.hasD || t.d != 0;
    }
  }
  return steps;
}

constexpr std::array<Step, js::kSteps> kStepTable = BuildSteps();

// The first factors of every step come from every first factor's place.
constexpr bool FirstFactorsFit() {
  for (const auto& sum : js::kSums) {
    for (const js::SeriesTerm& t : sum) {
      if (t.f1 >= 16 && t.f1 != js::kZ3Cos) return false;
      if (t.f1 == js::kQ4Cos) return false;
    }
  }
  return true;
}
static_assert(FirstFactorsFit());

struct Pool {
  __m512d f[4];   // the 32 factors
  __m512d first;  // f[1] with cos 3 zeta in the first lane
};

template <std::size_t J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d Term(const Pool& p, __m512d nu) {
  constexpr const Step& s = kStepTable[J];
  __m512d c = _mm512_loadu_pd(s.a.data());
  if constexpr (s.hasB) c = c + _mm512_loadu_pd(s.b.data()) * nu;
  if constexpr (s.hasD) c = c + _mm512_loadu_pd(s.d.data()) * nu * nu;
  const __m512d f1 = _mm512_permutex2var_pd(p.f[0], _mm512_loadu_si512(s.f1.data()), p.first);
  const __m512i f2Index = _mm512_loadu_si512(s.f2.data());
  __m512d f2;
  if constexpr (s.highHalf == 0) {
    f2 = _mm512_permutex2var_pd(p.f[0], f2Index, p.f[1]);
  } else if constexpr (s.highHalf == 0xFF) {
    f2 = _mm512_permutex2var_pd(p.f[2], f2Index, p.f[3]);
  } else {
    f2 = _mm512_mask_blend_pd(static_cast<__mmask8>(s.highHalf),
                              _mm512_permutex2var_pd(p.f[0], f2Index, p.f[1]),
                              _mm512_permutex2var_pd(p.f[2], f2Index, p.f[3]));
  }
  return c * f1 * f2;
}

template <std::size_t... J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d
    Sums(std::index_sequence<J...>, const Pool& p, __m512d nu) {
  __m512d sum = _mm512_set1_pd(-0.0);
  ((sum = sum + Term<J>(p, nu)), ...);
  return sum;
}

// The inner planets. The arguments' sines and cosines, separated into four registers each (the
// multiples of Jupiter's, the Earth's, Venus's, Mars's and Mercury's anomalies in that order,
// Trig places 0 .. 28). The first of a term's two multiples (P) is picked out of the first two
// registers, where Mars's 3M takes the unused place 0 (Jupiter's 0M); the second (N) out of the
// last two, where Venus's 1V .. 4V take the unused places 8, 9, 13 and 14 (Mars's 8M, Mercury's
// 0M and the three beyond the end). A term without N takes Mars's 0M there, and S = P.
namespace inner = inner_series;

constexpr int TrigPlace(inner::Angle angle, int multiple) {
  constexpr int kFirst[] = {25, 10, 16, 0, 4};  // Me, Ve, Ma, Ju, Ea
  return kFirst[angle] + multiple;
}

constexpr int PlusIndex(inner::Angle angle, int multiple) {
  if (angle == inner::kMa && multiple == 3) return 0;
  const int place = TrigPlace(angle, multiple);
  return place >= 1 && place < 16 ? place : -1;
}

constexpr int MinusIndex(inner::Angle angle, int multiple) {
  if (angle == inner::kNoAngle) return 0;
  if (angle == inner::kVe && multiple >= 1 && multiple <= 4) {
    constexpr int kVenus[] = {8, 9, 13, 14};
    return kVenus[multiple - 1];
  }
  const int place = TrigPlace(angle, multiple) - 16;
  return place >= 0 && place < 13 && place != 8 && place != 9 ? place : -1;
}

struct InnerStep {
  std::array<double, 8> coef, cosPhase, sinPhase;
  std::array<long long, 8> plus, minus;
  unsigned noMinus;  // the lanes whose term has no N
};

constexpr std::array<InnerStep, inner::kSteps> BuildInnerSteps() {
  std::array<InnerStep, inner::kSteps> steps{};
  for (std::size_t j = 0; j < inner::kSteps; ++j) {
    InnerStep& s = steps[j];
    for (std::size_t lane = 0; lane < 8; ++lane) {
      // The lanes past the sums' ends add 0 * cos(Jupiter's anomaly).
      inner::InnerTerm t{0.0, inner::kJu, 1, inner::kNoAngle, 0, 0.0, 1.0, 0.0};
      if (lane < inner::kSums.size() && j < inner::kSums[lane].size()) t = inner::kSums[lane][j];
      s.coef[lane] = t.coef;
      s.cosPhase[lane] = t.cosPhase;
      s.sinPhase[lane] = t.sinPhase;
      s.plus[lane] = PlusIndex(t.plus, t.plusMultiple);
      s.minus[lane] = MinusIndex(t.minus, t.minusMultiple);
      if (t.minus == inner::kNoAngle) s.noMinus |= 1u << lane;
    }
  }
  return steps;
}

constexpr std::array<InnerStep, inner::kSteps> kInnerStepTable = BuildInnerSteps();

constexpr bool InnerPlacesFit() {
  for (const InnerStep& s : kInnerStepTable) {
    for (int lane = 0; lane < 8; ++lane) {
      if (s.plus[lane] < 0 || s.minus[lane] < 0) return false;
    }
  }
  return true;
}
static_assert(InnerPlacesFit());
static_assert(sizeof(InnerArguments) == 58 * sizeof(double));

struct InnerPool {
  __m512d plusSin[2], plusCos[2], minusSin[2], minusCos[2];
};

template <std::size_t J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d InnerTermOf(const InnerPool& p) {
  constexpr const InnerStep& s = kInnerStepTable[J];
  const __m512i plus = _mm512_loadu_si512(s.plus.data());
  const __m512i minus = _mm512_loadu_si512(s.minus.data());
  const __m512d ps = _mm512_permutex2var_pd(p.plusSin[0], plus, p.plusSin[1]);
  const __m512d pc = _mm512_permutex2var_pd(p.plusCos[0], plus, p.plusCos[1]);
  const __m512d ns = _mm512_permutex2var_pd(p.minusSin[0], minus, p.minusSin[1]);
  const __m512d nc = _mm512_permutex2var_pd(p.minusCos[0], minus, p.minusCos[1]);
  __m512d sinS = ps * nc - pc * ns;
  __m512d cosS = pc * nc + ps * ns;
  if constexpr (s.noMinus != 0) {
    sinS = _mm512_mask_mov_pd(sinS, static_cast<__mmask8>(s.noMinus), ps);
    cosS = _mm512_mask_mov_pd(cosS, static_cast<__mmask8>(s.noMinus), pc);
  }
  const __m512d x =
      cosS * _mm512_loadu_pd(s.cosPhase.data()) - sinS * _mm512_loadu_pd(s.sinPhase.data());
  return _mm512_loadu_pd(s.coef.data()) * x;
}

template <std::size_t... J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d
    InnerSums(std::index_sequence<J...>, const InnerPool& p) {
  __m512d sum = _mm512_set1_pd(-0.0);
  ((sum = sum + InnerTermOf<J>(p)), ...);
  return sum;
}

}  // namespace

CELESTRA_TARGET(avx512)
void JupiterSaturnSumsAvx512(const JupiterSaturnArguments& arguments, std::array<double, 8>& sums) {
  const char* from = reinterpret_cast<const char*>(&arguments) + 2 * sizeof(double);
  Pool p;
  p.f[0] = _mm512_loadu_pd(from);
  p.f[1] = _mm512_loadu_pd(from + 64);
  p.f[2] = _mm512_loadu_pd(from + 128);
  const __m512d v = _mm512_loadu_pd(from + 192);
  const __m512d psi = _mm512_maskz_loadu_pd(0x0F, from + 256);
  p.f[3] = _mm512_permutex2var_pd(v, _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), psi);
  p.first = _mm512_mask_permutexvar_pd(p.f[1], 0x01, _mm512_setzero_si512(), p.f[2]);
  const __m512d nu = _mm512_set1_pd(arguments.nu);
  _mm512_storeu_pd(sums.data(), Sums(std::make_index_sequence<js::kSteps>(), p, nu));
}

CELESTRA_TARGET(avx512)
void InnerSumsAvx512(const InnerArguments& arguments, std::array<double, 8>& sums) {
  const char* from = reinterpret_cast<const char*>(&arguments);
  __m512d r[8];
  for (int k = 0; k < 7; ++k) r[k] = _mm512_loadu_pd(from + 64 * k);
  r[7] = _mm512_maskz_loadu_pd(0x03, from + 64 * 7);
  const __m512i even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
  const __m512i odd = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
  __m512d sines[4];
  __m512d cosines[4];
  for (int k = 0; k < 4; ++k) {
    sines[k] = _mm512_permutex2var_pd(r[2 * k], even, r[2 * k + 1]);
    cosines[k] = _mm512_permutex2var_pd(r[2 * k], odd, r[2 * k + 1]);
  }
  // Mars's 3M into place 0 of the first multiples; Venus's 1V .. 4V into the second's free places.
  const __m512i marsThree = _mm512_set1_epi64(3);
  const __m512i venus = _mm512_setr_epi64(3, 4, 0, 0, 0, 5, 6, 0);
  const auto venusLanes = static_cast<__mmask8>(0b01100011);
  InnerPool p;
  p.plusSin[0] = _mm512_mask_permutexvar_pd(sines[0], 0x01, marsThree, sines[2]);
  p.plusCos[0] = _mm512_mask_permutexvar_pd(cosines[0], 0x01, marsThree, cosines[2]);
  p.plusSin[1] = sines[1];
  p.plusCos[1] = cosines[1];
  p.minusSin[0] = sines[2];
  p.minusCos[0] = cosines[2];
  p.minusSin[1] = _mm512_mask_permutexvar_pd(sines[3], venusLanes, venus, sines[1]);
  p.minusCos[1] = _mm512_mask_permutexvar_pd(cosines[3], venusLanes, venus, cosines[1]);
  _mm512_storeu_pd(sums.data(), InnerSums(std::make_index_sequence<inner::kSteps>(), p));
}

}  // namespace celestra::engine::x86
