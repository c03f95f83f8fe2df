#include "engine/placidus_lane_steps.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/placidus_fits.hpp"
#include "engine/require_finite.hpp"
#include "engine/trig_multiples.hpp"

// The four-double vectors below never cross a function that is not inlined here, so the note
// that their calling convention differs with and without AVX does not apply.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace celestra::engine {
namespace {

// Four doubles; every compiler splits the operations into what the processor has.
using Lanes [[gnu::vector_size(4 * sizeof(double))]] = double;

inline Lanes Splat(double x) {
  return Lanes{x, x, x, x};
}

inline Lanes Load(const double (&a)[4]) {
  return Lanes{a[0], a[1], a[2], a[3]};
}

// a + z b in each lane.
inline Lanes Pair(double a, double b, Lanes z) {
  return Splat(a) + z * Splat(b);
}

// c[0] + c[1] z + ... + c[8] z^8 by Estrin's scheme, as the x86 steps pair it.
inline Lanes Polynomial9(Lanes z, const std::array<double, 9>& c) {
  const Lanes z2 = z * z;
  const Lanes z4 = z2 * z2;
  const Lanes z8 = z4 * z4;
  const Lanes low = Pair(c[0], c[1], z) + z2 * Pair(c[2], c[3], z);
  const Lanes high = Pair(c[4], c[5], z) + z2 * Pair(c[6], c[7], z);
  return (low + z4 * high) + z8 * Splat(c[8]);
}

// sin t and cos t for |t| <= 2 pi / 3 + 0.01 by the fitted polynomials S and C.
inline void SinCosOfSemiArcShare(Lanes t, Lanes& sine, Lanes& cosine) {
  const Lanes z = t * t;
  sine = t + (t * z) * Polynomial9(z, kSemiArcSine);
  const Lanes halfZ = z * Splat(0.5);
  cosine = (Splat(1.0) - halfZ) + (z * z) * Polynomial9(z, kSemiArcCosine);
}

// Each lane's polynomial of degree 27 in its x, paired by x^2, x^4, x^8 and x^16. Always inlined:
// called on its own, a four-double vector goes to it and back through memory where the baseline
// has two-double registers only.
[[gnu::always_inline]] inline Lanes LanePolynomial27(const double (&a)[28][4], Lanes x) {
  const Lanes x2 = x * x;
  const Lanes x4 = x2 * x2;
  const Lanes x8 = x4 * x4;
  const Lanes x16 = x8 * x8;
  Lanes pairs[14];
  for (int i = 0; i < 14; ++i) pairs[i] = Load(a[2 * i]) + x * Load(a[2 * i + 1]);
  Lanes quads[7];
  for (int i = 0; i < 7; ++i) quads[i] = pairs[2 * i] + x2 * pairs[2 * i + 1];
  const Lanes e0 = quads[0] + x4 * quads[1];
  const Lanes e1 = quads[2] + x4 * quads[3];
  const Lanes e2 = quads[4] + x4 * quads[5];
  const Lanes e3 = quads[6];
  const Lanes low = e0 + x8 * e1;
  const Lanes high = e2 + x8 * e3;
  return low + x16 * high;
}

// Whether every lane's |c| is below 1/2; throws where a lane lies outside [-1, 1] (a NaN fails
// both comparisons).
inline bool SmallStep(Lanes c) {
  bool small = true;
  for (int k = 0; k < 4; ++k) {
    if (!(c[k] >= -1.0 && c[k] <= 1.0)) ThrowDomainError(EngineStep::kPlacidusSemiArc);
    small = small && std::abs(c[k]) < 0.5;
  }
  return small;
}

}  // namespace

// RA = base + t with base = RAMC above the horizon and RAMC + pi below and t = SA / (-s f), so
// that sin RA = sin base cos t + cos base sin t and the next c = sin RA (s tan e tan phi). While
// every lane's |c| is below 1/2, sin t and cos t come straight from c by the lanes'
// polynomials; otherwise from the arc cosine and the short polynomials in t.
void PlacidusLaneSteps(const HouseFrame& frame, double tanObliquityTanLatitude,
                       std::array<double, 4>& sinRa, std::array<double, 4>& cosRa) {
  static const std::array<Trig, 4> kStart = [] {
    std::array<Trig, 4> t{};
    for (size_t p = 0; p < kPlacidusStarts.size(); ++p) t[p] = SinCos(Radians(kPlacidusStarts[p]));
    return t;
  }();
  const Lanes sinRamc = Splat(frame.sinRamc);
  const Lanes cosRamc = Splat(frame.cosRamc);
  const Lanes side = {-1.0, -1.0, 1.0, 1.0};
  const Lanes product = side * Splat(tanObliquityTanLatitude);
  // sin and cos of the base: -sin RAMC and -cos RAMC below the horizon.
  const Lanes minusSide = Splat(0.0) - side;
  const Lanes sinBase = minusSide * sinRamc;
  const Lanes cosBase = minusSide * cosRamc;
  // 1 / (-s f).
  const Lanes factor = Splat(1.0) / Lanes{3.0, 1.5, -1.5, -3.0};
  const Lanes startCos = {kStart[0].cos, kStart[1].cos, kStart[2].cos, kStart[3].cos};
  const Lanes startSin = {kStart[0].sin, kStart[1].sin, kStart[2].sin, kStart[3].sin};
  const Lanes productSinBase = product * sinBase;
  const Lanes productCosBase = product * cosBase;
  Lanes c = product * (sinRamc * startCos + cosRamc * startSin);
  Lanes sinT = Splat(0.0);
  Lanes cosT = Splat(1.0);
  for (int i = 0; i < 10; ++i) {
    if (SmallStep(c)) {
      sinT = LanePolynomial27(kSineOfShare, c);
      cosT = LanePolynomial27(kCosineOfShare, c);
    } else {
      const Lanes semiArc = {std::acos(c[0]), std::acos(c[1]), std::acos(c[2]), std::acos(c[3])};
      SinCosOfSemiArcShare(semiArc * factor, sinT, cosT);
    }
    c = productSinBase * cosT + productCosBase * sinT;
  }
  const Lanes s = sinBase * cosT + cosBase * sinT;
  const Lanes co = cosBase * cosT - sinBase * sinT;
  for (int k = 0; k < 4; ++k) {
    sinRa[k] = s[k];
    cosRa[k] = co[k];
  }
}

}  // namespace celestra::engine
