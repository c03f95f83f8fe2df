#pragma once

// Sines and cosines of multiples and sums of angles built from one evaluation of each angle.
// The series of the outer planets use sin n x and cos n x of a few arguments for n up to 5;
// the angle-addition formulas give them with a rounding error of a few units in the last place.

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace celestra::engine {

struct Trig {
  double sin;
  double cos;
};

inline Trig SinCos(double x) {
  return Trig{std::sin(x), std::cos(x)};
}

// sin and cos of a + b.
inline Trig Sum(Trig a, Trig b) {
  return Trig{a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin};
}

// sin and cos of a - b.
inline Trig Difference(Trig a, Trig b) {
  return Trig{a.sin * b.cos - a.cos * b.sin, a.cos * b.cos + a.sin * b.sin};
}

// Element n holds sin n x and cos n x, for n = 0 .. N, from the sine and cosine of x.
template <int N>
std::array<Trig, N + 1> Multiples(Trig x) {
  std::array<Trig, N + 1> m{};
  m[0] = Trig{0.0, 1.0};
  m[1] = x;
  for (int n = 2; n <= N; ++n) m[n] = Sum(m[n - 1], m[1]);
  return m;
}

// Multiples<NA>(a) into ma and Multiples<NB>(b) into mb at once, the two angles in the two lanes
// of one register (the baseline instruction set has them): lane by lane the same products and
// sums in the same order as Multiples, so the same values, for about half the instructions.
template <int NA, int NB>
void MultiplesOfTwo(Trig a, Trig b, std::array<Trig, NA + 1>& ma, std::array<Trig, NB + 1>& mb) {
  static_assert(sizeof(Trig) == 2 * sizeof(double));
  const __m128d s1 = _mm_set_pd(b.sin, a.sin);
  const __m128d c1 = _mm_set_pd(b.cos, a.cos);
  ma[0] = mb[0] = Trig{0.0, 1.0};
  ma[1] = a;
  mb[1] = b;
  __m128d s = s1;
  __m128d c = c1;
  for (int n = 2; n <= std::max(NA, NB); ++n) {
    const __m128d sn = _mm_add_pd(_mm_mul_pd(s, c1), _mm_mul_pd(c, s1));
    c = _mm_sub_pd(_mm_mul_pd(c, c1), _mm_mul_pd(s, s1));
    s = sn;
    if (n <= NA) _mm_storeu_pd(reinterpret_cast<double*>(&ma[n]), _mm_unpacklo_pd(s, c));
    if (n <= NB) _mm_storeu_pd(reinterpret_cast<double*>(&mb[n]), _mm_unpackhi_pd(s, c));
  }
}

template <int N>
std::array<Trig, N + 1> Multiples(double x) {
  return Multiples<N>(SinCos(x));
}

// sin and cos of a + b + c.
inline Trig Sum(Trig a, Trig b, Trig c) {
  return Sum(Sum(a, b), c);
}

// cos(a + phase) for the sine and cosine of a and a constant phase.
inline double CosPlus(Trig a, double phase) {
  return a.cos * std::cos(phase) - a.sin * std::sin(phase);
}

// sin n x and cos n x for n = -N .. N from one evaluation of sin x and cos x.
template <int N>
class Harmonics {
 public:
  explicit Harmonics(double x) : m_(Multiples<N>(x)) {}
  explicit Harmonics(Trig x) : m_(Multiples<N>(x)) {}
  Trig operator()(int n) const { return n >= 0 ? m_[n] : Trig{-m_[-n].sin, m_[-n].cos}; }

 private:
  std::array<Trig, N + 1> m_;
};

}  // namespace celestra::engine
