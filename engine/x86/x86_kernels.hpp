#pragma once

// The functions of the AVX2 and AVX-512 paths, which x86_kernels.cpp puts into their tables
// (kernels.hpp says what each does). Each may run only where the processor has its features.

#include <array>

#include "engine/house_cusps.hpp"
#include "engine/kernels.hpp"

namespace celestra::engine::x86 {

// vector_math_x86.cpp: four lanes to a call (AVX2) or eight (AVX-512).
void SinCosAvx2(int n, const double* x, double* sines, double* cosines);
void SinCosAvx512(int n, const double* x, double* sines, double* cosines);
void TrigsAvx2(int n, const double* x, Trig* out);
void TrigsAvx512(int n, const double* x, Trig* out);
void AtanAvx2(int n, const double* x, double* out);
void AsinAvx2(int n, const double* x, double* out);
void CosAvx2(int n, const double* x, double* out);
void AsinAvx512(int n, const double* x, double* out);
void CosAvx512(int n, const double* x, double* out);
void Atan2Avx2(int n, const double* y, const double* x, double* out);
void Atan2Avx512(int n, const double* y, const double* x, double* out);

// kepler_lanes_x86.cpp: four lanes at a time (AVX2), or eight and four (AVX-512).
void KeplerNewtonAvx2(int count, const double* eccentricity, const double* m0, double* e,
                      double* sinE, double* cosE, bool* converged);
void KeplerNewtonAvx512(int count, const double* eccentricity, const double* m0, double* e,
                        double* sinE, double* cosE, bool* converged);
// The checks, M0, the sines and cosines of M0 and the arc tangents of the true anomalies from
// the eight-lane functions (the ninth orbit in a group of four with the four-lane ones), the
// same Newton steps as KeplerNewtonScalar, without a round trip through memory between them.
void SolveKeplerAvx512(int count, const double* meanAnomaly, const double* eccentricity,
                       KeplerSolution* solution);
// The same with the orbits in groups of four and the four-lane functions.
void SolveKeplerAvx2(int count, const double* meanAnomaly, const double* eccentricity,
                     KeplerSolution* solution);

// planets_avx512.cpp: the element table, the inclinations and the planets' steps in the eight
// lanes of AVX-512 registers, the scalar steps' operations in every lane.
bool ElementsAvx512(double t, ElementColumns& out, std::array<double, 8>& meanAnomaly);
unsigned InclinationsAvx512(const std::array<double, 8>& inclination, const InclinationEpoch& epoch,
                            std::array<double, 8>& sinI, std::array<double, 8>& cosI);
void PlanetStepsAvx512(int count, const PlanetLaneInputs& in, double sunDistance,
                       double earthLongitude, double siderealOffset, PlanetLaneOutputs& out);

// series_avx512.cpp: Jupiter's and Saturn's long sums, and the inner planets' sums, in the eight
// lanes of AVX-512 registers.
void JupiterSaturnSumsAvx512(const JupiterSaturnArguments& arguments, std::array<double, 8>& sums);
void InnerSumsAvx512(const InnerArguments& arguments, std::array<double, 8>& sums);
void UranusNeptuneSumsAvx512(const UranusNeptuneArguments& arguments, std::array<double, 16>& sums);

// placidus_x86.cpp: the steps with the four points in the lanes of one vector, plain (AVX2) or
// with fused multiply-add, which gives the same cusps as singles.
void PlacidusStepsAvx2(const HouseFrame& frame, double tanObliquityTanLatitude,
                       std::array<double, 4>& sinRa, std::array<double, 4>& cosRa);
void PlacidusStepsFma(const HouseFrame& frame, double tanObliquityTanLatitude,
                      std::array<double, 4>& sinRa, std::array<double, 4>& cosRa);
// PlacidusAnglesAndCusps with those steps, the arc tangents and the reductions in vector lanes.
AnglesAndCusps PlacidusAnglesAndCuspsAvx2(const HouseFrame& frame, double siderealOffset);
AnglesAndCusps PlacidusAnglesAndCuspsFma(const HouseFrame& frame, double siderealOffset);

// moon_x86.cpp: ComputeMoon with its four sines and cosines from the four-lane functions, for
// both paths.
MoonPosition MoonAvx2(double t, double siderealOffset);

}  // namespace celestra::engine::x86
