#pragma once

namespace celestra::engine {

struct KeplerSolution {
  double trueAnomaly;       // v, radians, -pi < v <= pi
  double eccentricAnomaly;  // E, radians, near the reduced mean anomaly (0 <= M0 < 2 pi)
  double sinE;              // sin E
  double cosE;              // cos E
};

// SolveKepler: Kepler's equation E - e sin E = M by Newton iteration, and the true anomaly.
//
// Inputs:  meanAnomaly M, radians, any value; eccentricity e, -1 < e < 1.
// Outputs: E and v = 2 arctan(sqrt((1 + e) / (1 - e)) tan(E / 2)) with the plain arctangent.
// Notes:   M is first reduced to M0 = M - 2 pi INT(M / 2 pi) with 2 pi = 6.28318530718; the
//          iteration starts from E = M0 and stops on the first correction below 0.000001 radian,
//          which is not applied. With e = 0 it stops at once: E = M0, and v = M0 for M0 <= pi
//          but M0 - 2 pi for M0 > pi (the plain arctangent), the same direction.
//          The iteration is bounded at 100 corrections; the table's eccentricities need a few.
//          An eccentricity outside (-1, 1) or a value that is not finite throws
//          Failure{5, kKepler}.
KeplerSolution SolveKepler(double meanAnomaly, double eccentricity);

// SolveKeplerSideBySide: SolveKepler for several orbits at once.
//
// Inputs:  meanAnomaly[i] and eccentricity[i] for i < count (count <= 9).
// Outputs: solution[i], exactly what SolveKepler gives for orbit i.
// Notes:   The independent iterations are interleaved so that they overlap in the processor;
//          each orbit still starts from its own M0 and stops on its own first correction below
//          0.000001. Throws as SolveKepler does, before any iteration.
void SolveKeplerSideBySide(int count, const double* meanAnomaly, const double* eccentricity,
                           KeplerSolution* solution);

}  // namespace celestra::engine
