#pragma once

// The inner planets' perturbation sums (perturbations.cpp) as tables of terms, for evaluating the
// six sums side by side in vector lanes. Each term is coef * cos(P - N + phase) formed as the
// series form it: with S = P - N by the angle-addition formulas from the sines and cosines of
// the multiples P = n x and N = m y (sin S = sin P cos N - cos P sin N, cos S = cos P cos N +
// sin P sin N, the series' Sum with the negated sine of N), then cos S cos phase - sin S sin phase.
// A term without N (kNoAngle) takes S = P. cosPhase and sinPhase are the cosine and sine of the
// phase rounded to the nearest double, the values the compiler folds std::cos and std::sin of the
// constant to. A sum starts from -0 (-0 + x is x) and a lane whose sum has ended adds terms of
// zero (x + 0 is x for every sum that is not zero). PerturbationsTest compares the lanes with
// the series bit for bit.

#include <array>
#include <cstddef>
#include <span>

namespace celestra::engine::inner_series {

// The mean anomalies whose multiples the terms take.
enum Angle : int { kMe, kVe, kMa, kJu, kEa, kNoAngle };

struct InnerTerm {
  double coef;
  Angle plus;
  int plusMultiple;
  Angle minus;
  int minusMultiple;
  double phase, cosPhase, sinPhase;
};

// Mars's dr.
inline constexpr InnerTerm kMarsDrTerms[] = {
    {0.000053227, kJu, 1, kMa, 1, 0.717864, 0x1.81a51039e4da3p-1, 0x1.50c83015a1352p-1},
    {0.000050989, kJu, 2, kMa, 2, -1.77997, -0x1.a945456eafc11p-3, -0x1.f4d70091cd871p-1},
    {0.000038278, kJu, 2, kMa, 1, -1.71617, -0x1.28ad7f86b2256p-3, -0x1.fa996e9c877f2p-1},
    {0.000015996, kEa, 1, kMa, 1, -0.969618, 0x1.21983c8210f85p-1, -0x1.a63b1baa0f07dp-1},
    {0.000014764, kEa, 2, kMa, 3, 1.19768, 0x1.75447f3f305b5p-2, 0x1.dcc5b5c9bd2c6p-1},
    {0.000008966, kJu, 1, kMa, 2, 0.761225, 0x1.72af04d766b7fp-1, 0x1.612ea0387b41dp-1},
    {0.000007914, kJu, 3, kMa, 2, -2.43887, -0x1.86b320426a2f3p-1, -0x1.4ae7882258e1cp-1},
    {0.000007004, kJu, 2, kMa, 3, -1.79573, -0x1.c8ca171e6907ap-3, -0x1.f31a270b388fbp-1},
    {0.00000662, kEa, 1, kMa, 2, 1.97575, -0x1.936e7df12034cp-2, 0x1.d696fb57fcff3p-1},
    {0.00000493, kJu, 3, kMa, 3, -1.33069, 0x1.e706c82f61bbdp-3, -0x1.f14fe5c82c46ep-1},
    {0.000004693, kEa, 3, kMa, 5, 3.32665, -0x1.f7420992b8c3bp-1, -0x1.78d683547069ap-3},
    {0.000004571, kEa, 2, kMa, 4, 4.27086, -0x1.b593fb114d2c4p-2, -0x1.cee61c417d2d7p-1},
    {0.000004409, kJu, 3, kMa, 1, -2.02158, -0x1.be208db20ca31p-2, -0x1.ccdab00fc2dfcp-1},
};
// Mars's dl.
inline constexpr InnerTerm kMarsDlTerms[] = {
    {0.00705, kJu, 1, kMa, 1, -0.85448, 0x1.502f4a5e298ffp-1, -0x1.822a612be7ef6p-1},
    {0.00607, kJu, 2, kMa, 1, -3.2873, -0x1.fa9316daf0f49p-1, 0x1.295a96e79dc53p-3},
    {0.00445, kJu, 2, kMa, 2, -3.3492, -0x1.f50179e468d00p-1, 0x1.a621d4e56f3f0p-3},
    {0.00388, kEa, 1, kMa, 2, 0.35771, 0x1.df974897af4e9p-1, 0x1.668881c862594p-2},
    {0.00238, kEa, 1, kMa, 1, 0.61256, 0x1.a2e854abd0d57p-1, 0x1.2661aa6635de4p-1},
    {0.00204, kEa, 2, kMa, 3, 2.7688, -0x1.dcd52b12bceeap-1, 0x1.74f57b244edc9p-2},
    {0.00177, kMa, 3, kVe, 1, -1.0053, 0x1.1258f51fe2e29p-1, -0x1.b04b12799f23bp-1},
    {0.00136, kEa, 2, kMa, 4, 2.6894, -0x1.cc8a1ca2794cep-1, 0x1.bf6ce63af11f1p-2},
    {0.00104, kJu, 1, kNoAngle, 0, 0.30749, 0x1.e7fc3bdbeeb65p-1, 0x1.35ee6c10a51b7p-2},
};
// Venus's dr.
inline constexpr InnerTerm kVenusDrTerms[] = {
    {0.000022501, kEa, 2, kVe, 2, -1.01592, 0x1.0dbdbc188f9b2p-1, -0x1.b32eb1033dd80p-1},
    {0.000019045, kEa, 3, kVe, 3, 1.61577, -0x1.704cd6592023ap-5, 0x1.ff7b7798ef351p-1},
    {0.000006887, kJu, 1, kVe, 1, -2.06106, -0x1.e228bc5675553p-2, -0x1.c3b0dd0f0eea8p-1},
    {0.000005172, kEa, 1, kVe, 1, -0.508065, 0x1.bf53f7adcec26p-1, -0x1.f229cc66843b8p-2},
    {0.00000362, kEa, 5, kVe, 4, -1.81877, -0x1.f6a94f3233c07p-3, -0x1.f056bcc2f5f5ap-1},
    {0.000003283, kEa, 4, kVe, 4, 1.10851, 0x1.c8b312fbe2bb0p-2, 0x1.ca420bf1a3a24p-1},
    {0.000003074, kJu, 2, kVe, 2, -0.962846, 0x1.2472861887b3cp-1, -0x1.a4429531b2851p-1},
};
// Venus's dl.
inline constexpr InnerTerm kVenusDlTerms[] = {
    {0.00313, kEa, 2, kVe, 2, -2.587, -0x1.b342469220c05p-1, -0x1.0d9e20fe2f873p-1},
    {0.00198, kEa, 3, kVe, 3, 0.044768, 0x1.ff7cad2883096p-1, 0x1.6e9df1871f9a2p-5},
    {0.00136, kEa, 1, kVe, 1, -2.0788, -0x1.f21bc09d9ca59p-2, -0x1.bf57e0b604e7dp-1},
    {0.00096, kEa, 3, kVe, 2, -2.3721, -0x1.6fc04474e20a0p-1, -0x1.643c1602cd53ep-1},
    {0.00082, kJu, 1, kVe, 1, -3.6318, -0x1.c3b456f0dcee6p-1, 0x1.e21bb583baa31p-2},
};
// Mercury's dl.
inline constexpr InnerTerm kMercuryDlTerms[] = {
    {0.00204, kVe, 5, kMe, 2, 0.21328, 0x1.f466288a81ec1p-1, 0x1.b17e517755a96p-3},
    {0.00103, kVe, 2, kMe, 1, -2.8046, -0x1.e333a255529e9p-1, -0x1.5296049ff78c6p-2},
    {0.00091, kJu, 2, kMe, 1, -0.64582, 0x1.98e2f405ee918p-1, -0x1.34262446dfb5cp-1},
    {0.00078, kVe, 5, kMe, 3, 0.17692, 0x1.f80205f5ffc65p-1, 0x1.6871e585bbf54p-3},
};
// Mercury's dr.
inline constexpr InnerTerm kMercuryDrTerms[] = {
    {0.000007525, kJu, 2, kMe, 1, 0.925251, 0x1.34096327cdfadp-1, 0x1.98f89dff3f178p-1},
    {0.000006802, kVe, 5, kMe, 3, -4.53642, -0x1.668707a115e9ep-3, 0x1.f817e74c19e83p-1},
    {0.000005457, kVe, 2, kMe, 2, -1.24246, 0x1.4a353a7af177fp-2, -0x1.e4a626cc3159cp-1},
    {0.000003569, kVe, 5, kMe, 1, -1.35699, 0x1.b28bff4af2de4p-3, -0x1.f45789d6a3eb0p-1},
};

// The lanes: one sum each, the longest first; two lanes are left empty.
enum Lane : int { kMarsDr, kMarsDl, kVenusDr, kVenusDl, kMercuryDl, kMercuryDr };

inline constexpr std::array<std::span<const InnerTerm>, 6> kSums = {
    kMarsDrTerms, kMarsDlTerms, kVenusDrTerms, kVenusDlTerms, kMercuryDlTerms, kMercuryDrTerms};

// The number of steps: the longest sum's terms.
inline constexpr std::size_t kSteps = std::size(kMarsDrTerms);

}  // namespace celestra::engine::inner_series
