#pragma once

// The Newton iteration of Kepler's equation for several orbits in the lanes of vector registers,
// step for step the operations of the scalar iteration (KeplerNewtonScalar), so that each lane
// ends with exactly the scalar values.

#include "engine/solve_kepler.hpp"

namespace celestra::engine {

// SmallAngleSeries: sin d and cos d of a correction |d| <= 0.3 by their Taylor series, whose
// first omitted terms (d^19 / 19! and d^18 / 18!) are below 1E-26.
//
// Inputs:  d, radians; V is double or a vector of doubles (the same operations in every lane).
// Outputs: sine and cosine, formed by the same sequence of multiplications and additions for
//          every V, so that the vector lanes round exactly as the scalar iteration does.
// Notes:   The polynomials in d^2 go by pairs of terms and powers d^4, d^8 (Estrin's scheme)
//          rather than one term after the other: the Newton steps wait for these values, and
//          the pairs are formed at the same time instead of in a chain of nine.
template <class V>
inline void SmallAngleSeries(const V& d, V& sine, V& cosine) {
  const V x = d * d;
  const V x2 = x * x;
  const V x4 = x2 * x2;
  const V x8 = x4 * x4;
  // sin d / d = sum of (-1)^k x^k / (2k + 1)!, k = 0 .. 8.
  const V s01 = 1.0 + x * (-1.0 / 6);
  const V s23 = 1.0 / 120 + x * (-1.0 / 5040);
  const V s45 = 1.0 / 362880 + x * (-1.0 / 39916800);
  const V s67 = 1.0 / 6227020800 + x * (-1.0 / 1307674368000);
  const V s8 = x8 * (1.0 / 355687428096000.0);
  sine = d * ((s01 + x2 * s23) + x4 * (s45 + x2 * s67) + s8);
  // cos d = sum of (-1)^k x^k / (2k)!, k = 0 .. 8.
  const V c01 = 1.0 + x * -0.5;
  const V c23 = 1.0 / 24 + x * (-1.0 / 720);
  const V c45 = 1.0 / 40320 + x * (-1.0 / 3628800);
  const V c67 = 1.0 / 479001600 + x * (-1.0 / 87178291200.0);
  const V c8 = x8 * (1.0 / 20922789888000.0);
  cosine = (c01 + x2 * c23) + x4 * (c45 + x2 * c67) + c8;
}

// The iteration's constants: at most 100 corrections, the correction below which an orbit stops
// (not applied), the largest applied by rotation, and 2 pi as the module prints it.
inline constexpr int kKeplerMaxCorrections = 100;
inline constexpr double kKeplerStop = 0.000001;
inline constexpr double kKeplerRotationLimit = 0.3;
inline constexpr double kKeplerTwoPi = 6.28318530718;

// The vector lanes' last step foreseen: after a correction d the next one is at most
// |e| d^2 / (2 (1 - |e|)) (Newton's error term, |d/dE (1 - e cos E)| <= |e|) plus roundings far
// below kKeplerForeseenRounding. Where that bound stays below half the stop, the next correction
// is certain to stop the iteration, and the next step only turns sin E and cos E through d, as
// it would before finding that correction: the same values, without the last quotient and the
// wait for it. Never in the last step the bound allows, which must keep its correction.
inline constexpr double kKeplerForeseenRounding = 1e-12;

// (|e| / 2, kKeplerStop / 2 (1 - |e|)) for an eccentricity's absolute value; the last step is
// foreseen where half * d * d + kKeplerForeseenRounding < limit.
template <class V>
inline void KeplerForeseen(const V& absEccentricity, V& half, V& limit) {
  half = absEccentricity * 0.5;
  limit = (1.0 - absEccentricity) * (0.5 * kKeplerStop);
}

// sin E and cos E from the library for the elements set in `lanes` (bit k for element k), where
// the correction was too large for the rotation.
void KeplerLibrarySinCos(unsigned lanes, const double* e, double* sinE, double* cosE);

// The most orbits KeplerNewtonLanes takes, and the length of its arrays (the lanes beyond the
// orbits are padding).
inline constexpr int kKeplerLanesMax = 9;
inline constexpr int kKeplerLanesPadded = 12;

// KeplerNewtonScalar: Newton's iteration E <- E - (E - e sin E - M0) / (1 - e cos E) for count
// orbits, one step of every orbit before the next step, so that the independent iterations
// overlap in the processor. The portable path, and the reference of KeplerNewtonLanes.
//
// Inputs:  count <= kKeplerLanesMax; eccentricity e, the reduced mean anomaly M0 (radians),
//          E = M0 and its sine and cosine, for each orbit.
// Outputs: E, sin E and cos E after the iteration, and converged[i] whether orbit i stopped on a
//          correction below 0.000001 (not applied) within 100 corrections; when it did not, sin E
//          and cos E are stale and the caller forms them again.
// Notes:   After the first step sin E and cos E follow E by rotation through the correction
//          just applied, sin(E - d) = sin E cos d - cos E sin d (SmallAngleSeries), or come from
//          the library's sine and cosine of E where that correction exceeded 0.3.
void KeplerNewtonScalar(int count, const double* eccentricity, const double* m0, double* e,
                        double* sinE, double* cosE, bool* converged);

// KeplerNewtonLanes: Newton's iteration E <- E - (E - e sin E - M0) / (1 - e cos E) for count
// orbits side by side in vector lanes.
//
// Inputs:  count <= kKeplerLanesMax; arrays of kKeplerLanesPadded: eccentricity e, the reduced
//          mean anomaly M0 (radians), E = M0 and its sine and cosine (from the vector calls).
// Outputs: exactly KeplerNewtonScalar's. Returns false without touching anything when no vector
//          path runs; the caller then iterates with KeplerNewtonScalar.
// Notes:   The same operations in the same order in every lane, and a lane that has stopped is
//          left alone, so that every lane takes exactly the steps its orbit takes alone.
bool KeplerNewtonLanes(int count, const double* eccentricity, const double* m0, double* e,
                       double* sinE, double* cosE, bool* converged);

}  // namespace celestra::engine
