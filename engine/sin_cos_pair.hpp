#pragma once

// The portable path's sine and cosine of two values in the lanes of a vector of two doubles
// (portable_sin_cos.hpp says how), for the portable functions that work in such lanes.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/sin_cos_table.hpp"

namespace celestra::engine::pairs {

// Two doubles: the processors' baseline vectors (SSE2, NEON, WebAssembly's SIMD), or pairs of
// scalars where there are none.
using Lanes [[gnu::vector_size(2 * sizeof(double))]] = double;
using Bits [[gnu::vector_size(2 * sizeof(std::int64_t))]] = std::int64_t;

constexpr int kSteps = static_cast<int>(kSinCosTable.size());
static_assert((kSteps & (kSteps - 1)) == 0);

// The magnitudes the reduction takes: below, sin x rounds to x and the sign of a zero must
// stay; above, k s1 and k s2 are no longer exact.
constexpr double kSmallest = 0x1p-26;
constexpr double kLargest = 0x1p16;

// Adding and subtracting 1.5 2^52 rounds a value below 2^51 to the nearest integer, which is
// then the low bits of the sum's significand.
constexpr double kRounder = 0x1.8p52;

// 2^27 + 1: Veltkamp's split of a double into two halves of 26 bits.
constexpr double kSplitter = 134217729.0;

inline bool Reduces(double x) {
  const double a = std::abs(x);
  return a >= kSmallest && a <= kLargest;
}

// sin x and cos x in every lane, for kSmallest <= |x| <= kLargest.
[[gnu::always_inline]] inline void SinCos2(Lanes x, Lanes& sine, Lanes& cosine) {
  // k = the nearest integer to x / s, j = k mod 128; r = x - k s = rh + rl, |rl| <= ulp(rh) / 2.
  const Lanes rounded = x * kSinCosInverseStep + kRounder;
  const Lanes k = rounded - kRounder;
  Bits j;
  std::memcpy(&j, &rounded, sizeof j);
  j &= kSteps - 1;
  const Lanes t1 = x - k * kSinCosStep1;  // exact
  const Lanes t2 = k * kSinCosStep2;      // exact
  const Lanes h0 = t1 - t2;
  const Lanes l0 = ((t1 - h0) - t2) - k * kSinCosStep3;
  const Lanes rh = h0 + l0;
  const Lanes rl = l0 - (rh - h0);

  Lanes s1, s2, sl, c1, c2, cl;
  for (int i = 0; i < 2; ++i) {
    const SinCosTableEntry& e = kSinCosTable[static_cast<std::size_t>(j[i])];
    s1[i] = e.sinHigh1;
    s2[i] = e.sinHigh2;
    sl[i] = e.sinLow;
    c1[i] = e.cosHigh1;
    c2[i] = e.cosHigh2;
    cl[i] = e.cosLow;
  }

  // sin r = rh + rs and cos r = 1 + q, |r| <= pi / 128: the Taylor series to r^9 and r^8,
  // whose first omitted terms are below 2^-75 of the result, their polynomials in z = r^2 by
  // pairs of terms (Estrin's scheme) for a shorter chain of dependent operations.
  const Lanes z = rh * rh;
  const Lanes z2 = z * z;
  const Lanes rz = rh * z;
  const Lanes rs =
      rl + rz * ((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880)));
  const Lanes q = z * ((-0.5 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320)));

  // rh = r1 + r2 by Veltkamp's split: the products of r1 with the table's 26-bit halves are
  // exact, and the rest of the products with rh are small terms.
  const Lanes split = rh * kSplitter;
  const Lanes r1 = split - (split - rh);
  const Lanes r2 = rh - r1;
  const Lanes sh = s1 + s2;
  const Lanes ch = c1 + c2;

  // sin x = sh + c1 r1 + [sl + cl rh + sh q + ch rs + c2 r1 + ch r2]; the first sum exactly as
  // s + its error (|sh| >= |c1 r1| unless sh is 0).
  const Lanes sinHead = c1 * r1;
  const Lanes s = sh + sinHead;
  const Lanes sError = sinHead - (s - sh);
  sine = s + (sError + (((sl + cl * rh) + (sh * q + ch * rs)) + (c2 * r1 + ch * r2)));
  // cos x = ch - s1 r1 + [cl - sl rh + ch q - sh rs - s2 r1 - sh r2].
  const Lanes cosHead = s1 * r1;
  const Lanes c = ch - cosHead;
  const Lanes cError = (ch - c) - cosHead;
  cosine = c + (cError + (((cl - sl * rh) + (ch * q - sh * rs)) - (s2 * r1 + sh * r2)));
}

// sin x and cos x in both lanes, any x: PortableSinCos's values.
[[gnu::always_inline]] inline void SinCosPair(Lanes x, Lanes& sine, Lanes& cosine) {
  SinCos2(x, sine, cosine);
  if (!(Reduces(x[0]) && Reduces(x[1]))) {
    for (int i = 0; i < 2; ++i) {
      if (Reduces(x[i])) continue;
      sine[i] = std::sin(x[i]);
      cosine[i] = std::cos(x[i]);
    }
  }
}

}  // namespace celestra::engine::pairs
