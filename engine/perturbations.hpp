#pragma once

#include <array>

namespace celestra::engine {

// The periodic corrections one planet's orbit receives at one instant. A correction the planet's
// theory does not have is exactly 0.
struct PerturbationCorrections {
  double meanLongitude = 0.0;  // dL, radians
  double meanAnomaly = 0.0;    // dM, radians
  double eccentricity = 0.0;   // de, pure number
  double semiMajorAxis = 0.0;  // da, AU
  double latitude = 0.0;       // d(beta), heliocentric latitude, radians
  double longitude = 0.0;      // dl, heliocentric longitude, degrees
  double radius = 0.0;         // dr, radius vector, AU
};

// What the series read at one instant.
struct SeriesInputs {
  double t;                           // Julian centuries from 1900 January 0.5
  std::array<double, 8> meanAnomaly;  // Mercury .. Pluto (chart points 3 .. 10), radians, unreduced
  double earthMeanAnomaly;            // the Sun's mean anomaly, standing for the Earth's, radians
};

// ComputePerturbations: the corrections of one planet.
//
// Inputs:  planet, a chart-point number 3 (Mercury) .. 10 (Pluto); any other number gets no
//          corrections. inputs as above. eccentricity: the planet's tabular eccentricity at T,
//          before any correction (Jupiter to Neptune divide their dq series by it).
// Outputs: Mercury: dl, dr. Venus, Mars: dL = dM, dl, dr. Jupiter: dL, dM = dL - dq / e, de, da.
//          Saturn: as Jupiter and d(beta). Uranus, Neptune: all seven. Pluto: dl only, a
//          polynomial in T chosen by the range of T (a boundary value belongs to the row tested
//          first: T >= 2, 1 <= T <= 2, -1 <= T <= 1, -8 <= T <= -1, -14 <= T <= -8,
//          -19 <= T <= -14, T < -19).
// Notes:   The long-period arguments P = 4.14473 + 52.9691 T, Q = 4.641118 + 21.32991 T,
//          S = 4.250177 + 7.478172 T and G = 1.46205 + 3.81337 T are reduced into one turn; the
//          combinations V = 5Q - 2P, W = 2P - 6Q + 3S, zeta = Q - P, psi = S - Q and H = 2G - S
//          are formed from the reduced values and not reduced again; nu = T / 5 + 0.1.
PerturbationCorrections ComputePerturbations(int planet, const SeriesInputs& inputs,
                                             double eccentricity);

// PlutoLongitudeCorrection: Pluto's dl (degrees) for T.
double PlutoLongitudeCorrection(double t);

}  // namespace celestra::engine
