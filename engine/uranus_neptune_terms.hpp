#pragma once

// Uranus's and Neptune's perturbation sums (perturbations.cpp) as tables of terms, for evaluating
// the thirteen sums side by side in vector lanes, in the form of jupiter_saturn_terms.hpp: each
// term (c * f1) * f2 with c = (a + b nu) + (d nu) nu, the series' own products and order of
// additions in every lane. PerturbationsTest compares the lanes with the series bit for bit.

#include <array>
#include <cstddef>
#include <span>

namespace celestra::engine::uranus_neptune {

// The factors: 32 numbers, four vectors of eight. h, s, p and g are H, S, psi = S - Q and
// G - S as in UranusNeptuneArguments; the angles after cos(S - P) are the series' sums of them
// (3G - 2S, 2S - Q, 3S - Q, G, G - P and G - Q). kG4Cos is a first factor only.
enum Factor : int {
  kOne = 0,
  kH1Sin,
  kH1Cos,
  kH2Sin,
  kH2Cos,
  kSinW,
  kS1Sin,
  kS1Cos,
  kS2Sin,
  kS2Cos,
  kP1Sin,
  kP1Cos,
  kP4Sin,
  kG1Sin,
  kG1Cos,
  kG2Sin,
  kG2Cos,
  kG3Sin,
  kG3Cos,
  kSMinusPSin,
  kSMinusPCos,
  kThreeGMinusTwoSSin,
  kTwoSMinusQSin,
  kTwoSMinusQCos,
  kThreeSMinusQCos,
  kGAngleSin,
  kGAngleCos,
  kGMinusPSin,
  kGMinusPCos,
  kGMinusQSin,
  kGMinusQCos,
  kG4Cos,
  kFactors
};

struct SeriesTerm {
  double a, b, d;
  Factor f1, f2;
};

// Uranus's dr.
inline constexpr SeriesTerm kUranusDrTerms[] = {
    {4985, 0, 0, kOne, kSMinusPCos}, {-1230, 0, 0, kOne, kS1Cos},  {-25948, 0, 0, kOne, kOne},
    {3354, 0, 0, kOne, kP1Cos},      {904, 0, 0, kOne, kG2Cos},    {894, 0, 0, kOne, kG1Cos},
    {-894, 0, 0, kOne, kG3Cos},      {5795, 0, 0, kP1Sin, kS1Cos}, {-1165, 0, 0, kP1Sin, kS1Sin},
    {1388, 0, 0, kP1Sin, kS2Cos},    {1351, 0, 0, kP1Cos, kS1Cos}, {5702, 0, 0, kP1Cos, kS1Sin},
    {1388, 0, 0, kP1Cos, kS2Sin},
};
// Uranus's dl.
inline constexpr SeriesTerm kUranusDlTerms[] = {
    {0.005594, 0, 0, kOne, kThreeGMinusTwoSSin},
    {-0.014808, 0, 0, kOne, kSMinusPSin},
    {-0.005794, 0, 0, kOne, kP1Sin},
    {0.010122, -0.000988, 0, kOne, kTwoSMinusQSin},
    {-0.038581, 0.002031, -0.00191, kOne, kTwoSMinusQCos},
    {0.034964, -0.001038, 0.000868, kOne, kThreeSMinusQCos},
    {0.002347, 0, 0, kOne, kP1Cos},
    {0.009872, 0, 0, kOne, kG1Sin},
    {0.008803, 0, 0, kOne, kG2Sin},
    {-0.004308, 0, 0, kOne, kG3Sin},
};
// Uranus's dBeta.
inline constexpr SeriesTerm kUranusDBetaTerms[] = {
    {0.000458, 0, 0, kP1Sin, kS1Sin},  {-0.000642, 0, 0, kP1Cos, kS1Sin},
    {-0.000517, 0, 0, kG4Cos, kS1Sin}, {-0.000347, 0, 0, kP1Sin, kS1Cos},
    {-0.000853, 0, 0, kP1Cos, kS1Cos}, {-0.000517, 0, 0, kS1Cos, kP4Sin},
    {0.000403, 0, 0, kG2Cos, kS2Sin},  {0.000403, 0, 0, kS2Cos, kG2Sin},
};
// Uranus's dL.
inline constexpr SeriesTerm kUranusDLTerms[] = {
    {0.864319, -0.001583, 0, kOne, kH1Sin}, {0.082222, -0.006833, 0, kOne, kH1Cos},
    {0.036017, 0, 0, kOne, kH2Sin},         {-0.003019, 0, 0, kOne, kH2Cos},
    {0.008122, 0, 0, kOne, kSinW},
};
// Uranus's dq.
inline constexpr SeriesTerm kUranusDqTerms[] = {
    {0.120303, 0, 0, kOne, kH1Sin},
    {0.006197, 0, 0, kOne, kH2Sin},
    {0.019472, -0.000947, 0, kOne, kH1Cos},
};
// Uranus's de.
inline constexpr SeriesTerm kUranusDeTerms[] = {
    {-3349, 163, 0, kOne, kH1Sin},
    {20981, 0, 0, kOne, kH1Cos},
    {1311, 0, 0, kOne, kH2Cos},
};
// Neptune's dl.
inline constexpr SeriesTerm kNeptuneDlTerms[] = {
    {-0.009556, 0, 0, kOne, kGMinusPSin},  {-0.005178, 0, 0, kOne, kGMinusQSin},
    {0.002572, 0, 0, kOne, kG2Sin},        {-0.002972, 0, 0, kG2Cos, kGAngleSin},
    {-0.002833, 0, 0, kG2Sin, kGAngleCos},
};
// Neptune's dr.
inline constexpr SeriesTerm kNeptuneDrTerms[] = {
    {4992, 0, 0, kOne, kGMinusPCos}, {-40596, 0, 0, kOne, kOne}, {2744, 0, 0, kOne, kGMinusQCos},
    {2044, 0, 0, kOne, kG1Cos},      {1051, 0, 0, kOne, kG2Cos},
};
// Neptune's dq.
inline constexpr SeriesTerm kNeptuneDqTerms[] = {
    {0.024039, 0, 0, kOne, kH1Sin},
    {-0.025303, 0, 0, kOne, kH1Cos},
    {0.006206, 0, 0, kOne, kH2Sin},
    {-0.005992, 0, 0, kOne, kH2Cos},
};
// Neptune's de.
inline constexpr SeriesTerm kNeptuneDeTerms[] = {
    {4389, 0, 0, kOne, kH1Sin},
    {1129, 0, 0, kOne, kH2Sin},
    {4262, 0, 0, kOne, kH1Cos},
    {1089, 0, 0, kOne, kH2Cos},
};
// Neptune's dL.
inline constexpr SeriesTerm kNeptuneDLTerms[] = {
    {-0.589833, 0.001089, 0, kOne, kH1Sin},
    {-0.056094, 0.004658, 0, kOne, kH1Cos},
    {-0.024286, 0, 0, kOne, kH2Sin},
};
// Neptune's da.
inline constexpr SeriesTerm kNeptuneDaTerms[] = {
    {8189, 0, 0, kOne, kH1Cos},
    {-817, 0, 0, kOne, kH1Sin},
    {781, 0, 0, kOne, kH2Cos},
};
// Neptune's dBeta.
inline constexpr SeriesTerm kNeptuneDBetaTerms[] = {
    {0.000336, 0, 0, kG2Cos, kGAngleSin},
    {0.000364, 0, 0, kG2Sin, kGAngleCos},
};

// The lanes of the two vectors of sums: the first eight, then the five short ones.
enum Lane : int {
  kUranusDr,
  kUranusDl,
  kUranusDBeta,
  kUranusDL,
  kNeptuneDl,
  kNeptuneDr,
  kNeptuneDq,
  kNeptuneDe,
  kUranusDq,
  kUranusDe,
  kNeptuneDL,
  kNeptuneDa,
  kNeptuneDBeta,
  kLanes
};

inline constexpr std::array<std::span<const SeriesTerm>, 8> kFirstSums = {
    kUranusDrTerms,  kUranusDlTerms,  kUranusDBetaTerms, kUranusDLTerms,
    kNeptuneDlTerms, kNeptuneDrTerms, kNeptuneDqTerms,   kNeptuneDeTerms};
inline constexpr std::array<std::span<const SeriesTerm>, 5> kSecondSums = {
    kUranusDqTerms, kUranusDeTerms, kNeptuneDLTerms, kNeptuneDaTerms, kNeptuneDBetaTerms};

}  // namespace celestra::engine::uranus_neptune
