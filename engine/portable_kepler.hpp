#pragma once

// Kepler's equation on the portable path: the orbits two to a vector of two doubles.

#include "engine/solve_kepler.hpp"

namespace celestra::engine {

// PortableSolveKepler: SolveKeplerSideBySide (solve_kepler.hpp) wholly in the lanes of vectors
// of two doubles, the vectors every processor's baseline has (or pairs of scalars where there
// are none): the checks, M0, its sine and cosine (PortableSinCos's), the Newton steps, and the
// true anomaly through the library's square root and arc tangent.
//
// Inputs and outputs: as SolveKeplerSideBySide, count 1 .. 9; throws as it does.
// Notes:   Every lane takes the operations of the steps one after another in their order, and a
//          lane that has stopped is left alone, so the values are those steps' to the bit,
//          without the round trips through arrays between them.
void PortableSolveKepler(int count, const double* meanAnomaly, const double* eccentricity,
                         KeplerSolution* solution);

}  // namespace celestra::engine
