// Jupiter's and Saturn's eight long perturbation sums in the eight lanes of AVX-512 registers:
// step j forms term j of every sum at once, its factors picked out of four registers that hold
// the series' arguments, and adds it in every lane (jupiter_saturn_terms.hpp).

#include <array>
#include <cstddef>
#include <utility>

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

}  // namespace celestra::engine::x86
