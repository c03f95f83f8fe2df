// Perturbation sums in the eight lanes of AVX-512 registers: step j forms term j of every sum at
// once, its factors picked out of registers that hold the series' arguments, and adds it in every
// lane. Jupiter's and Saturn's eight long sums (jupiter_saturn_terms.hpp) and the inner planets'
// six (inner_series_terms.hpp).

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "engine/inner_series_terms.hpp"
#include "engine/jupiter_saturn_terms.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/uranus_neptune_terms.hpp"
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

// Term j of every lane: the coefficient's parts, the places of the factors (f1 in the two
// registers of first factors, f2 among all 32 by its place in either half) and which of the
// parts this step needs.
struct Step {
  std::array<double, 8> a, b, d;
  std::array<long long, 8> f1, f2;
  unsigned highHalf;  // the lanes whose f2 is in the second half
  bool hasB, hasD;
};

// The steps of up to eight sums side by side; `firstPlace` maps a first factor to its place,
// or to -1 where it has none.
template <std::size_t kCount, typename SeriesTerm, std::size_t kLanes, typename FirstPlace>
constexpr std::array<Step, kCount> BuildSteps(
    const std::array<std::span<const SeriesTerm>, kLanes>& sums, FirstPlace firstPlace) {
  static_assert(kLanes <= 8);
  std::array<Step, kCount> steps{};
  for (std::size_t j = 0; j < kCount; ++j) {
    Step& s = steps[j];
    for (std::size_t lane = 0; lane < 8; ++lane) {
      SeriesTerm t{-0.0, 0, 0, {}, {}};  // factors 1 (every table's factor 0)
      if (lane < kLanes && j < sums[lane].size()) t = sums[lane][j];
      s.a[lane] = t.a;
      s.b[lane] = t.b;
      s.d[lane] = t.d;
      s.f1[lane] = firstPlace(t.f1);
      s.f2[lane] = t.f2 & 15;
      if (t.f2 >= 16) s.highHalf |= 1u << lane;
      s.hasB = s.hasB || t.b != 0;
      s.hasD = s.hasD || t.d != 0;
    }
  }
  return steps;
}

template <std::size_t kCount>
constexpr bool FirstFactorsFit(const std::array<Step, kCount>& steps) {
  for (const Step& s : steps) {
    for (long long f : s.f1) {
      if (f < 0) return false;
    }
  }
  return true;
}

// The four registers of factors and the two of first factors.
struct Pool {
  __m512d f[4];
  __m512d first[2];
};

template <const auto& kTable, std::size_t J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d Term(const Pool& p, __m512d nu) {
  constexpr const Step& s = kTable[J];
  __m512d c = _mm512_loadu_pd(s.a.data());
  if constexpr (s.hasB) c = c + _mm512_loadu_pd(s.b.data()) * nu;
  if constexpr (s.hasD) c = c + _mm512_loadu_pd(s.d.data()) * nu * nu;
  const __m512d f1 =
      _mm512_permutex2var_pd(p.first[0], _mm512_loadu_si512(s.f1.data()), p.first[1]);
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

template <const auto& kTable, std::size_t... J>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d
    Sums(std::index_sequence<J...>, const Pool& p, __m512d nu) {
  __m512d sum = _mm512_set1_pd(-0.0);
  ((sum = sum + Term<kTable, J>(p, nu)), ...);
  return sum;
}

// Jupiter and Saturn: the first factors among the first sixteen factors, with cos 3 zeta in
// place of cos 4Q, which no first factor is.
constexpr std::array<Step, js::kSteps> kStepTable =
    BuildSteps<js::kSteps>(js::kSums, [](js::Factor f) -> long long {
      if (f == js::kZ3Cos) return 8;
      return f < 16 && f != js::kQ4Cos ? f : -1;
    });
static_assert(FirstFactorsFit(kStepTable));

// Uranus and Neptune: the arguments from h[0].cos on (places 0 .. 33 of the struct's doubles
// less 2), the six sums of angles the series form (their sines, then their cosines, at 40 and
// 48) and the 32 factors picked out of them; the first factors in one register.
namespace un = uranus_neptune;

static_assert(offsetof(UranusNeptuneArguments, h) == sizeof(double));
static_assert(offsetof(UranusNeptuneArguments, sinW) == 7 * sizeof(double));
static_assert(offsetof(UranusNeptuneArguments, s) == 8 * sizeof(double));
static_assert(offsetof(UranusNeptuneArguments, psi) == 14 * sizeof(double));
static_assert(offsetof(UranusNeptuneArguments, g) == 24 * sizeof(double));
static_assert(offsetof(UranusNeptuneArguments, sMinusP) == 34 * sizeof(double));
static_assert(sizeof(UranusNeptuneArguments) == 36 * sizeof(double));
static_assert(un::kFactors == 32);

// Where each factor comes from: a double of the arguments, or lane k of the sums' sines (40 + k)
// or cosines (48 + k), the sums being 3G - 2S, 2S - Q, 3S - Q, G, G - P, G - Q.
constexpr std::array<int, 32> kUranusNeptuneSources = {
    2,  3,  4,  5,  6,  7,  10, 11,   // 1, h1, h2, sin W, s1
    12, 13, 16, 17, 22, 26, 27, 28,   // s2, p1, sin p4, g1, sin g2
    29, 30, 31, 34, 35, 40, 41, 49,   // cos g2, g3, S - P, sin(3G - 2S), 2S - Q
    50, 43, 51, 44, 52, 45, 53, 33};  // cos(3S - Q), G, G - P, G - Q, cos g4
// The first factors' register: 1, p1, cos g4, cos g2, cos s2, cos s1, sin g2.
constexpr std::array<un::Factor, 8> kUranusNeptuneFirst = {
    un::kOne, un::kP1Sin, un::kP1Cos, un::kG4Cos, un::kG2Cos, un::kS2Cos, un::kS1Cos, un::kG2Sin};

constexpr long long UranusNeptuneFirstPlace(un::Factor f) {
  for (int k = 0; k < 8; ++k) {
    if (kUranusNeptuneFirst[k] == f) return k;
  }
  return -1;
}

constexpr std::size_t LongestOf(const auto& sums) {
  std::size_t n = 0;
  for (const auto& sum : sums) n = sum.size() > n ? sum.size() : n;
  return n;
}

constexpr auto kUranusNeptuneFirstSteps =
    BuildSteps<LongestOf(un::kFirstSums)>(un::kFirstSums, UranusNeptuneFirstPlace);
constexpr auto kUranusNeptuneSecondSteps =
    BuildSteps<LongestOf(un::kSecondSums)>(un::kSecondSums, UranusNeptuneFirstPlace);
static_assert(FirstFactorsFit(kUranusNeptuneFirstSteps));
static_assert(FirstFactorsFit(kUranusNeptuneSecondSteps));

// Register `target` of numbers picked out of the sources (seven registers, 56 places) by their
// places: each pair of sources that holds some, one permute.
struct Picks {
  std::array<std::array<long long, 8>, 4> index;
  std::array<unsigned, 4> lanes;
};

template <std::size_t kSize>
constexpr Picks PicksOf(const std::array<int, kSize>& places, std::size_t target) {
  Picks p{};
  for (std::size_t lane = 0; lane < 8; ++lane) {
    const std::size_t k = 8 * target + lane;
    const int place = k < kSize ? places[k] : 0;
    p.index[place / 16][lane] = place % 16;
    p.lanes[place / 16] |= 1u << lane;
  }
  return p;
}

template <const Picks& kPicks>
CELESTRA_TARGET(avx512)
__attribute__((always_inline)) inline __m512d Picked(const __m512d (&source)[8]) {
  __m512d out = _mm512_setzero_pd();
  [[maybe_unused]] bool first = true;
  for (int pair = 0; pair < 4; ++pair) {
    if (kPicks.lanes[pair] == 0) continue;
    const __m512d t = _mm512_permutex2var_pd(
        source[2 * pair], _mm512_loadu_si512(kPicks.index[pair].data()), source[2 * pair + 1]);
    out = first ? t : _mm512_mask_mov_pd(out, static_cast<__mmask8>(kPicks.lanes[pair]), t);
    first = false;
  }
  return out;
}

constexpr std::array<int, 8> FirstSources() {
  std::array<int, 8> places{};
  for (int k = 0; k < 8; ++k) places[k] = kUranusNeptuneSources[kUranusNeptuneFirst[k]];
  return places;
}

constexpr Picks kUnPicks0 = PicksOf(kUranusNeptuneSources, 0);
constexpr Picks kUnPicks1 = PicksOf(kUranusNeptuneSources, 1);
constexpr Picks kUnPicks2 = PicksOf(kUranusNeptuneSources, 2);
constexpr Picks kUnPicks3 = PicksOf(kUranusNeptuneSources, 3);
constexpr Picks kUnFirstPicks = PicksOf(FirstSources(), 0);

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
  p.first[0] = p.f[0];
  p.first[1] = _mm512_mask_permutexvar_pd(p.f[1], 0x01, _mm512_setzero_si512(), p.f[2]);
  const __m512d nu = _mm512_set1_pd(arguments.nu);
  _mm512_storeu_pd(sums.data(), Sums<kStepTable>(std::make_index_sequence<js::kSteps>(), p, nu));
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

CELESTRA_TARGET(avx512)
void UranusNeptuneSumsAvx512(const UranusNeptuneArguments& arguments,
                             std::array<double, 16>& sums) {
  const char* from = reinterpret_cast<const char*>(&arguments);
  __m512d source[8];
  for (int k = 0; k < 4; ++k) source[k] = _mm512_loadu_pd(from + 64 * k);
  source[4] = _mm512_maskz_loadu_pd(0x0F, from + 256);
  // The series' sums of angles as Sum forms them, a + b with a = 3G, S, 2S, G, G, G (doubles
  // 30, 10, 12, 26, 26, 26 for the sines, the cosines after them) and b = S, psi, psi, S, S - P,
  // psi (doubles 10, 16, 16, 10, 34, 16).
  const __m512d aS =
      _mm512_permutex2var_pd(source[1], _mm512_setr_epi64(14, 2, 4, 10, 10, 10, 0, 0), source[3]);
  const __m512d aC =
      _mm512_permutex2var_pd(source[1], _mm512_setr_epi64(15, 3, 5, 11, 11, 11, 1, 1), source[3]);
  const auto bIsS = static_cast<__mmask8>(0b001001);
  const __m512d bS = _mm512_mask_permutexvar_pd(
      _mm512_permutex2var_pd(source[2], _mm512_setr_epi64(0, 0, 0, 0, 10, 0, 0, 0), source[4]),
      bIsS, _mm512_set1_epi64(2), source[1]);
  const __m512d bC = _mm512_mask_permutexvar_pd(
      _mm512_permutex2var_pd(source[2], _mm512_setr_epi64(1, 1, 1, 1, 11, 1, 1, 1), source[4]),
      bIsS, _mm512_set1_epi64(3), source[1]);
  source[5] = aS * bC + aC * bS;
  source[6] = aC * bC - aS * bS;
  source[7] = _mm512_setzero_pd();
  Pool p;
  p.f[0] = Picked<kUnPicks0>(source);
  p.f[1] = Picked<kUnPicks1>(source);
  p.f[2] = Picked<kUnPicks2>(source);
  p.f[3] = Picked<kUnPicks3>(source);
  p.first[0] = Picked<kUnFirstPicks>(source);
  p.first[1] = p.first[0];
  const __m512d nu = _mm512_set1_pd(arguments.nu);
  _mm512_storeu_pd(sums.data(),
                   Sums<kUranusNeptuneFirstSteps>(
                       std::make_index_sequence<kUranusNeptuneFirstSteps.size()>(), p, nu));
  _mm512_storeu_pd(sums.data() + 8,
                   Sums<kUranusNeptuneSecondSteps>(
                       std::make_index_sequence<kUranusNeptuneSecondSteps.size()>(), p, nu));
}

}  // namespace celestra::engine::x86
