#pragma once

// The Newton iteration of Kepler's equation for several orbits in the lanes of vector registers,
// step for step the operations of the scalar iteration in solve_kepler.cpp, so that each lane
// ends with exactly the scalar values.

#include "engine/solve_kepler.hpp"

namespace celestra::engine {

// SmallAngleSeries: sin d and cos d of a correction |d| <= 0.3 by their Taylor series, whose
// first omitted terms (d^19 / 19! and d^18 / 18!) are below 1E-26.
//
// Inputs:  d, radians; V is double or a vector of doubles (the same operations in every lane).
// Outputs: sine and cosine, formed by the same sequence of multiplications and additions for
//          every V, so that the vector lanes round exactly as the scalar iteration does.
template <class V>
inline void SmallAngleSeries(V d, V& sine, V& cosine) {
  const V d2 = d * d;
  sine =
      d * (1.0 + d2 * (-1.0 / 6 +
                       d2 * (1.0 / 120 +
                             d2 * (-1.0 / 5040 +
                                   d2 * (1.0 / 362880 +
                                         d2 * (-1.0 / 39916800 +
                                               d2 * (1.0 / 6227020800 +
                                                     d2 * (-1.0 / 1307674368000 +
                                                           d2 * (1.0 / 355687428096000.0)))))))));
  cosine =
      1.0 +
      d2 * (-0.5 +
            d2 * (1.0 / 24 +
                  d2 * (-1.0 / 720 +
                        d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800 +
                                                  d2 * (1.0 / 479001600 +
                                                        d2 * (-1.0 / 87178291200.0 +
                                                              d2 * (1.0 / 20922789888000.0))))))));
}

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

// KeplerNewtonLanes' two vector paths: four lanes at a time (AVX2), or eight and four (AVX-512).
// Only callable where the processor runs them.
void KeplerNewtonAvx2(int count, const double* eccentricity, const double* m0, double* e,
                      double* sinE, double* cosE, bool* converged);
void KeplerNewtonAvx512(int count, const double* eccentricity, const double* m0, double* e,
                        double* sinE, double* cosE, bool* converged);

// SolveKeplerAvx512: SolveKeplerSideBySide (solve_kepler.hpp) for count <= kKeplerLanesMax orbits
// wholly in AVX-512 lanes: the checks, M0, the sines and cosines of M0 and the arc tangents of
// the true anomalies from the vector library's eight-lane functions, the same Newton steps as
// KeplerNewtonScalar, without a round trip through memory between them. Throws as SolveKepler.
// Only callable where the AVX-512 path runs.
void SolveKeplerAvx512(int count, const double* meanAnomaly, const double* eccentricity,
                       KeplerSolution* solution);

}  // namespace celestra::engine
