#pragma once

#include "engine/solve_kepler.hpp"

namespace celestra::engine {

// The Sun's geometric position, the starting point of every planet's geocentric reduction.
struct SunPosition {
  double longitude;    // geocentric ecliptic longitude, radians, 0 <= x <= 2 pi, mean equinox
  double distance;     // R, Sun-Earth distance, AU
  double meanAnomaly;  // the Sun's mean anomaly, radians, not reduced (the Earth's, for the series)
};

// ComputeSun: the Sun from its own elements and its short perturbation series.
//
// Input:  t, Julian centuries from 1900 January 0.5.
// Output: see SunPosition; no sidereal offset is applied.
// Notes:  L = 279.69668 + 360 frac(100.0021359 T) + 0.0003025 T^2 and
//         M = 358.47583 + 360 frac(99.99736042 T) - (0.00015 + 0.0000033 T) T^2 degrees,
//         e = 0.01675104 - 0.0000418 T - 0.000000126 T^2; Kepler's equation gives v and E; five
//         periodic terms correct the longitude and five the distance,
//         R = 1.0000002 (1 - e cos E) + dR.
//         Throws Failure{5, kSun} when the result is not finite.
SunPosition ComputeSun(double t);

// ComputeSun in two halves, for a caller that solves the Sun's Kepler equation together with
// others: the Sun's orbit at T with its periodic terms, and the position from its solved Kepler
// equation. The periodic terms depend on T alone; taken with the orbit, their sines and cosines
// are under way while Kepler's equations are solved instead of holding up every planet after.
struct SunOrbit {
  double t;
  double meanLongitude;       // degrees
  double meanAnomalyDegrees;  // degrees, not reduced
  double meanAnomaly;         // the same in radians
  double eccentricity;
  double dLongitude = 0.0;  // the periodic terms of the longitude, degrees
  double dDistance = 0.0;   // and of the distance, AU
};
SunOrbit SunOrbitAt(double t);
SunPosition SunFromKepler(const SunOrbit& orbit, const KeplerSolution& kepler);

}  // namespace celestra::engine
