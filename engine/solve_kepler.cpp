#include "engine/solve_kepler.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/kepler_lanes.hpp"
#include "engine/require_finite.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

constexpr double kTwoPiAsPrinted = kKeplerTwoPi;
constexpr int kMaxOrbits = kKeplerLanesMax;

}  // namespace

void SolveKeplerSideBySide(int count, const double* meanAnomaly, const double* eccentricity,
                           KeplerSolution* solution) {
  if (count < 0 || count > kMaxOrbits) ThrowDomainError(EngineStep::kKepler);
  if (const auto inLanes = ActiveKernels().solveKepler; count > 0 && inLanes != nullptr) {
    inLanes(count, meanAnomaly, eccentricity, solution);
    return;
  }
  // Padded for the vector lanes; the lanes beyond count are never used.
  std::array<double, kKeplerLanesPadded> ecc{};
  std::array<double, kKeplerLanesPadded> m0{};
  std::array<double, kKeplerLanesPadded> e{};
  std::array<bool, kKeplerLanesPadded> done{};
  for (int i = 0; i < count; ++i) {
    ecc[i] = eccentricity[i];
    if (!(ecc[i] > -1.0 && ecc[i] < 1.0)) ThrowDomainError(EngineStep::kKepler);
    const double m = RequireFinite(meanAnomaly[i], EngineStep::kKepler);
    m0[i] = m - kTwoPiAsPrinted * Int(m / kTwoPiAsPrinted);
    e[i] = m0[i];
  }

  // The sine and cosine of each orbit's latest E: the iteration stops without applying its last
  // correction, so they are those of the E handed back, and v is formed from them with
  // tan(E / 2) = sin E / (1 + cos E). The first step's sines and cosines, of the M0, come from
  // the vector calls together; after it they follow E by rotation through the correction just
  // applied, sin(E - d) = sin E cos d - cos E sin d, instead of new calls while d is small.
  std::array<double, kKeplerLanesPadded> sinE{};
  std::array<double, kKeplerLanesPadded> cosE{};
  SinCosLanes(count, e.data(), sinE.data(), cosE.data());
  if (!KeplerNewtonLanes(count, ecc.data(), m0.data(), e.data(), sinE.data(), cosE.data(),
                         done.data())) {
    KeplerNewtonScalar(count, ecc.data(), m0.data(), e.data(), sinE.data(), cosE.data(),
                       done.data());
  }

  std::array<double, kMaxOrbits> halfV{};
  for (int i = 0; i < count; ++i) {
    if (!done[i]) {
      sinE[i] = std::sin(e[i]);
      cosE[i] = std::cos(e[i]);
    }
    halfV[i] = std::sqrt((1.0 + ecc[i]) / (1.0 - ecc[i])) * (sinE[i] / (1.0 + cosE[i]));
  }
  AtanLanes(count, halfV.data(), halfV.data());
  for (int i = 0; i < count; ++i) {
    const double v = 2.0 * halfV[i];
    solution[i] = KeplerSolution{RequireFinite(v, EngineStep::kKepler), e[i], sinE[i], cosE[i]};
  }
}

KeplerSolution SolveKepler(double meanAnomaly, double eccentricity) {
  KeplerSolution solution{};
  SolveKeplerSideBySide(1, &meanAnomaly, &eccentricity, &solution);
  return solution;
}

}  // namespace celestra::engine
