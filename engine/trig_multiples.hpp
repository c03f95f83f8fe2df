#pragma once

// Sines and cosines of multiples and sums of angles built from one evaluation of each angle.
// The series of the outer planets use sin n x and cos n x of a few arguments for n up to 5;
// the angle-addition formulas give them with a rounding error of a few units in the last place.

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
// of one vector of two doubles (every processor's baseline has them): lane by lane the same
// products and sums in the same order as Multiples, so the same values, for about half the
// instructions.
template <int NA, int NB>
void MultiplesOfTwo(Trig a, Trig b, std::array<Trig, NA + 1>& ma, std::array<Trig, NB + 1>& mb) {
  using Pair [[gnu::vector_size(2 * sizeof(double))]] = double;
  const Pair s1 = {a.sin, b.sin};
  const Pair c1 = {a.cos, b.cos};
  ma[0] = mb[0] = Trig{0.0, 1.0};
  ma[1] = a;
  mb[1] = b;
  Pair s = s1;
  Pair c = c1;
  for (int n = 2; n <= std::max(NA, NB); ++n) {
    const Pair sn = s * c1 + c * s1;
    c = c * c1 - s * s1;
    s = sn;
    if (n <= NA) ma[n] = Trig{s[0], c[0]};
    if (n <= NB) mb[n] = Trig{s[1], c[1]};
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
  // From Multiples<N> of the angle formed elsewhere (as by MultiplesOfTwo).
  explicit Harmonics(const std::array<Trig, N + 1>& multiples) : m_(multiples) {}
  Trig operator()(int n) const { return n >= 0 ? m_[n] : Trig{-m_[-n].sin, m_[-n].cos}; }

 private:
  std::array<Trig, N + 1> m_;
};

}  // namespace celestra::engine
