#pragma once

// Jupiter's and Saturn's long perturbation sums (perturbations.cpp) as tables of terms, for
// evaluating the eight sums side by side in vector lanes. Each term is (c * f1) * f2 with the
// coefficient c = (a + b nu) + (d nu) nu, so that every lane forms each term's products and adds
// the terms in the order and with the roundings of the written series: a term subtracted there
// has its coefficient negated here (x - y and x + (-y) are the same number), a coefficient
// without nu has b = d = 0 (a + 0 nu is a), one without nu squared d = 0 (adding the +0 of
// (0 nu) nu changes no sum that is not zero), a term of one factor has f1 = 1 and a constant
// term f1 = f2 = 1 (a product with 1 is exact). A sum starts from -0 (-0 + x is x), and a lane
// whose sum has ended adds terms of -0 (x + -0 is x). PerturbationsTest compares the lanes
// with the series bit for bit.

#include <array>
#include <cstddef>
#include <span>

namespace celestra::engine::jupiter_saturn {

// The factors, numbered by their place in JupiterSaturnArguments counted in doubles from
// q[0].cos (which is 1), with v[1].cos .. sinW and psi[2] .. psi[3] moved up to follow v[1].sin
// directly: 32 numbers, four vectors of eight.
enum Factor : int {
  kOne = 0,
  kQ1Sin,
  kQ1Cos,
  kQ2Sin,
  kQ2Cos,
  kQ3Sin,
  kQ3Cos,
  kQ4Sin,
  kQ4Cos,
  kZ1Sin = 11,
  kZ1Cos,
  kZ2Sin,
  kZ2Cos,
  kZ3Sin,
  kZ3Cos,
  kZ4Sin,
  kZ4Cos,
  kZ5Sin,
  kZ5Cos,
  kV1Sin = 23,
  kV1Cos,
  kV2Sin,
  kV2Cos,
  kSinW,
  kP2Sin,
  kP2Cos,
  kP3Sin,
  kP3Cos,
  kFactors
};

struct SeriesTerm {
  double a, b, d;
  Factor f1, f2;
};

// In the series q, z, v and p are Q, zeta, V and psi; kQ2Cos reads "cos 2Q".
// Saturn's de.
inline constexpr SeriesTerm kSaturnDeTerms[] = {
    {561, 0, 0, kQ2Cos, kZ3Cos},       {242, 0, 0, kQ2Sin, kP3Sin},
    {165, -204, 0, kQ1Sin, kZ2Sin},    {-7927, 2548, 91, kOne, kV1Sin},
    {13381, 1226, -253, kOne, kV1Cos}, {248, -121, 0, kOne, kV2Sin},
    {-305, -91, 0, kOne, kV2Cos},      {412, 0, 0, kOne, kZ2Sin},
    {12415, 0, 0, kOne, kQ1Sin},       {390, -617, 0, kQ1Sin, kZ1Sin},
    {26599, 0, 0, kQ1Sin, kZ1Cos},     {-4687, 0, 0, kQ1Sin, kZ2Cos},
    {-1870, 0, 0, kQ1Sin, kZ3Cos},     {-821, 0, 0, kQ1Sin, kZ4Cos},
    {-377, 0, 0, kQ1Sin, kZ5Cos},      {497, 0, 0, kQ1Sin, kP2Cos},
    {163, -611, 0, kOne, kQ1Cos},      {-12696, 0, 0, kQ1Cos, kZ1Sin},
    {-4200, 0, 0, kQ1Cos, kZ2Sin},     {-1503, 0, 0, kQ1Cos, kZ3Sin},
    {-619, 0, 0, kQ1Cos, kZ4Sin},      {-268, 0, 0, kQ1Cos, kZ5Sin},
    {-282, -1306, 0, kQ1Cos, kZ1Cos},  {-86, 230, 0, kQ1Cos, kZ2Cos},
    {461, 0, 0, kQ1Cos, kP2Sin},       {-350, 0, 0, kOne, kQ2Sin},
    {2211, -286, 0, kQ2Sin, kZ1Sin},   {-2208, 0, 0, kQ2Sin, kZ2Sin},
    {-568, 0, 0, kQ2Sin, kZ3Sin},      {-346, 0, 0, kQ2Sin, kZ4Sin},
    {-2780, -222, 0, kQ2Sin, kZ1Cos},  {2022, 263, 0, kQ2Sin, kZ2Cos},
    {248, 0, 0, kQ2Sin, kZ3Cos},       {467, 0, 0, kQ2Sin, kP3Cos},
    {-490, 0, 0, kOne, kQ2Cos},        {-2842, -279, 0, kQ2Cos, kZ1Sin},
    {128, 226, 0, kQ2Cos, kZ2Sin},     {224, 0, 0, kQ2Cos, kZ3Sin},
    {-1594, 282, 0, kQ2Cos, kZ1Cos},   {2162, -207, 0, kQ2Cos, kZ2Cos},
    {343, 0, 0, kQ2Cos, kZ4Cos},       {469, 0, 0, kQ2Cos, kP3Sin},
    {-242, 0, 0, kQ2Cos, kP3Cos},      {-205, 0, 0, kZ1Sin, kQ3Sin},
    {262, 0, 0, kZ3Sin, kQ3Sin},       {208, 0, 0, kZ1Cos, kQ3Cos},
    {-271, 0, 0, kZ3Cos, kQ3Cos},      {-382, 0, 0, kZ3Cos, kQ4Sin},
    {-376, 0, 0, kZ3Sin, kQ4Cos},
};
// Saturn's da.
inline constexpr SeriesTerm kSaturnDaTerms[] = {
    {296, 0, 0, kQ1Cos, kZ3Cos},    {-320, 0, 0, kOne, kZ5Cos},    {-267, 0, 0, kQ2Sin, kZ2Sin},
    {572, 0, 0, kOne, kV1Sin},      {-1590, 0, 0, kQ1Cos, kZ2Sin}, {2933, 0, 0, kOne, kV1Cos},
    {-647, 0, 0, kQ1Cos, kZ3Sin},   {33629, 0, 0, kOne, kZ1Cos},   {-344, 0, 0, kQ1Cos, kZ4Sin},
    {-3081, 0, 0, kOne, kZ2Cos},    {2885, 0, 0, kQ1Cos, kZ1Cos},  {-1423, 0, 0, kOne, kZ3Cos},
    {2172, 102, 0, kQ1Cos, kZ2Cos}, {-671, 0, 0, kOne, kZ4Cos},    {1098, 0, 0, kOne, kQ1Sin},
    {-778, 0, 0, kQ2Sin, kZ1Cos},   {-2812, 0, 0, kQ1Sin, kZ1Sin}, {495, 0, 0, kQ2Sin, kZ2Cos},
    {688, 0, 0, kQ1Sin, kZ2Sin},    {250, 0, 0, kQ2Sin, kZ3Cos},   {-393, 0, 0, kQ1Sin, kZ3Sin},
    {-856, 0, 0, kQ2Cos, kZ1Sin},   {-228, 0, 0, kQ1Sin, kZ4Sin},  {441, 0, 0, kQ2Cos, kZ2Sin},
    {2138, 0, 0, kQ1Sin, kZ1Cos},   {296, 0, 0, kQ2Cos, kZ2Cos},   {-999, 0, 0, kQ1Sin, kZ2Cos},
    {211, 0, 0, kQ2Cos, kZ3Cos},    {-642, 0, 0, kQ1Sin, kZ3Cos},  {-427, 0, 0, kZ1Sin, kQ3Sin},
    {-325, 0, 0, kQ1Sin, kZ4Cos},   {398, 0, 0, kZ3Sin, kQ3Sin},   {-890, 0, 0, kOne, kQ1Cos},
    {344, 0, 0, kZ1Cos, kQ3Cos},    {2206, 0, 0, kQ1Cos, kZ1Sin},  {-427, 0, 0, kZ3Cos, kQ3Cos},
};
// Jupiter's de.
inline constexpr SeriesTerm kJupiterDeTerms[] = {
    {-956, 99, 0, kQ2Cos, kZ1Sin},  {508, 0, 0, kQ1Cos, kZ3Cos},   {1590, 1, 0, kQ1Cos, kZ1Sin},
    {3606, 130, -43, kOne, kV1Sin}, {1289, -580, 0, kOne, kV1Cos}, {-6764, 0, 0, kQ1Sin, kZ1Sin},
    {-1110, 0, 0, kQ1Sin, kZ2Sin},  {-224, 0, 0, kQ1Sin, kZ3Sin},  {-204, 0, 0, kOne, kQ1Sin},
    {1284, 116, 0, kQ1Sin, kZ1Cos}, {188, 0, 0, kQ1Sin, kZ2Cos},   {224, 0, 0, kQ1Cos, kZ2Sin},
    {-817, 0, 0, kOne, kQ1Cos},     {6074, 0, 0, kQ1Cos, kZ1Cos},  {992, 0, 0, kQ1Cos, kZ2Cos},
    {230, 0, 0, kQ1Cos, kZ4Cos},    {108, 0, 0, kQ1Cos, kZ5Cos},   {-956, -73, 0, kQ2Sin, kZ1Sin},
    {448, 0, 0, kQ2Sin, kZ2Sin},    {137, 0, 0, kQ2Sin, kZ3Sin},   {-997, 108, 0, kQ2Sin, kZ1Cos},
    {480, 0, 0, kQ2Sin, kZ2Cos},    {148, 0, 0, kQ2Sin, kZ3Cos},   {490, 0, 0, kQ2Cos, kZ2Sin},
    {158, 0, 0, kQ2Cos, kZ3Sin},    {179, 0, 0, kOne, kQ2Cos},     {1024, 75, 0, kQ2Cos, kZ1Cos},
    {-437, 0, 0, kQ2Cos, kZ2Cos},   {-132, 0, 0, kQ2Cos, kZ3Cos},
};
// Saturn's dL.
inline constexpr SeriesTerm kSaturnDLTerms[] = {
    {0.025328, -0.003117, 0, kQ1Cos, kZ1Cos},
    {0.008931, 0.002728, 0, kQ1Sin, kZ1Sin},
    {-0.005775, 0, 0, kQ1Sin, kZ3Sin},
    {0.007581, 0, 0, kOne, kV2Sin},
    {-0.007986, 0, 0, kOne, kSinW},
    {-0.148811, 0, 0, kOne, kZ1Sin},
    {-0.040786, 0, 0, kOne, kZ2Sin},
    {-0.814181, 0.01815, -0.016714, kOne, kV1Sin},
    {-0.010497, 0.160906, -0.0041, kOne, kV1Cos},
    {-0.015208, 0, 0, kOne, kZ3Sin},
    {-0.006339, 0, 0, kOne, kZ4Sin},
    {-0.006244, 0, 0, kOne, kQ1Sin},
    {-0.0165, 0, 0, kQ1Sin, kZ2Sin},
    {0.081344, 0.003206, 0, kQ1Sin, kZ1Cos},
    {0.015019, 0, 0, kQ1Sin, kZ2Cos},
    {0.085581, 0.002494, 0, kQ1Cos, kZ1Sin},
    {0.014394, 0, 0, kQ1Cos, kZ2Cos},
    {0.006319, 0, 0, kQ1Cos, kZ3Cos},
    {0.006369, 0, 0, kQ2Sin, kZ1Sin},
    {0.009156, 0, 0, kQ2Sin, kZ2Sin},
    {0.007525, 0, 0, kQ2Sin, kP3Sin},
    {-0.005236, 0, 0, kQ2Cos, kZ1Cos},
    {-0.007736, 0, 0, kQ2Cos, kZ2Cos},
    {-0.007528, 0, 0, kQ2Cos, kP3Cos},
};
// Jupiter's dL.
inline constexpr SeriesTerm kJupiterDLTerms[] = {
    {0.002178, 0, 0, kOne, kQ1Cos},
    {-0.006675, 0, 0, kQ1Cos, kZ2Cos},
    {-0.002664, 0, 0, kQ1Cos, kZ3Cos},
    {-0.002572, 0, 0, kQ2Sin, kZ1Sin},
    {-0.003567, 0, 0, kQ2Sin, kZ2Sin},
    {0.007275, -0.001253, 0, kQ1Sin, kZ1Sin},
    {0.002472, 0, 0, kOne, kSinW},
    {0.331364, -0.010281, -0.004692, kOne, kV1Sin},
    {0.003228, -0.06443601, 0.002075, kOne, kV1Cos},
    {-0.003083, -0.000275, 0.000489, kOne, kV2Sin},
    {0.013619, 0, 0, kOne, kZ1Sin},
    {0.018472, 0, 0, kOne, kZ2Sin},
    {0.006717, 0, 0, kOne, kZ3Sin},
    {0.002775, 0, 0, kOne, kZ4Sin},
    {0.006417, 0, 0, kQ1Sin, kZ2Sin},
    {0.002439, 0, 0, kQ1Sin, kZ3Sin},
    {-0.035681, -0.001208, 0, kQ1Cos, kZ1Sin},
    {-0.003767, 0, 0, kQ1Sin, kZ2Cos},
    {-0.033839, -0.001125, 0, kQ1Sin, kZ1Cos},
    {-0.004261, 0, 0, kQ1Cos, kZ2Sin},
    {-0.006333, 0.001161, 0, kQ1Cos, kZ1Cos},
    {0.002094, 0, 0, kQ2Cos, kZ1Cos},
    {0.003342, 0, 0, kQ2Cos, kZ2Cos},
};
// Jupiter's dq.
inline constexpr SeriesTerm kJupiterDqTerms[] = {
    {0.007192, -0.003147, 0, kOne, kV1Sin},
    {-0.004344, 0, 0, kOne, kQ1Sin},
    {-0.020428, -0.000675, 0.000197, kOne, kV1Cos},
    {0.034036, 0, 0, kQ1Sin, kZ1Cos},
    {0.007269, 0.000672, 0, kQ1Sin, kZ1Sin},
    {0.005614, 0, 0, kQ1Sin, kZ2Cos},
    {0.002964, 0, 0, kQ1Sin, kZ3Cos},
    {0.037761, 0, 0, kQ1Cos, kZ1Sin},
    {0.006158, 0, 0, kQ1Cos, kZ2Sin},
    {-0.006603, 0, 0, kQ1Cos, kZ1Cos},
    {-0.005356, 0, 0, kQ2Sin, kZ1Sin},
    {0.002722, 0, 0, kQ2Sin, kZ2Sin},
    {0.004483, 0, 0, kQ2Sin, kZ1Cos},
    {-0.002642, 0, 0, kQ2Sin, kZ2Cos},
    {0.004403, 0, 0, kQ2Cos, kZ1Sin},
    {-0.002536, 0, 0, kQ2Cos, kZ2Sin},
    {0.005547, 0, 0, kQ2Cos, kZ1Cos},
    {-0.002689, 0, 0, kQ2Cos, kZ2Cos},
};
// Saturn's dq.
inline constexpr SeriesTerm kSaturnDqTerms[] = {
    {0.014861, 0.001136, 0, kQ2Cos, kZ1Cos},   {-0.013064, -0.001628, 0, kQ2Cos, kZ2Cos},
    {0.013586, -0.001375, 0, kQ2Sin, kZ2Cos},  {-0.013667, 0.001239, 0, kQ2Cos, kZ1Sin},
    {0.026897, 0, 0, kQ1Cos, kZ2Cos},          {0.07710801, 0.007186, -0.001533, kOne, kV1Sin},
    {-0.007075, 0, 0, kOne, kZ1Sin},           {0.045803, -0.014766, -0.000536, kOne, kV1Cos},
    {-0.072586, 0, 0, kOne, kQ1Cos},           {-0.075825, 0, 0, kQ1Sin, kZ1Sin},
    {-0.024839, 0, 0, kQ1Sin, kZ2Sin},         {-0.008631, 0, 0, kQ1Sin, kZ3Sin},
    {-0.150383, 0, 0, kQ1Cos, kZ1Cos},         {0.010053, 0, 0, kQ1Cos, kZ3Cos},
    {-0.013597, -0.001719, 0, kQ2Sin, kZ1Sin}, {0.011981, 0, 0, kQ2Cos, kZ2Sin},
    {-0.007742, 0.001517, 0, kQ2Sin, kZ1Cos},
};
// Jupiter's da.
inline constexpr SeriesTerm kJupiterDaTerms[] = {
    {205, 0, 0, kOne, kZ1Cos},    {-263, 0, 0, kOne, kV1Cos},   {693, 0, 0, kOne, kZ2Cos},
    {312, 0, 0, kOne, kZ3Cos},    {147, 0, 0, kOne, kZ4Cos},    {299, 0, 0, kQ1Sin, kZ1Sin},
    {181, 0, 0, kQ1Sin, kZ2Cos},  {204, 0, 0, kQ1Cos, kZ2Sin},  {111, 0, 0, kQ1Cos, kZ3Sin},
    {-337, 0, 0, kQ1Cos, kZ1Cos}, {-111, 0, 0, kQ1Cos, kZ2Cos},
};

// The lanes: one sum each, the longest first.
enum Lane : int {
  kSaturnDe,
  kSaturnDa,
  kJupiterDe,
  kSaturnDL,
  kJupiterDL,
  kJupiterDq,
  kSaturnDq,
  kJupiterDa
};

inline constexpr std::array<std::span<const SeriesTerm>, 8> kSums = {
    kSaturnDeTerms,  kSaturnDaTerms,  kJupiterDeTerms, kSaturnDLTerms,
    kJupiterDLTerms, kJupiterDqTerms, kSaturnDqTerms,  kJupiterDaTerms};

// The number of steps: the longest sum's terms.
inline constexpr std::size_t kSteps = std::size(kSaturnDeTerms);

}  // namespace celestra::engine::jupiter_saturn
