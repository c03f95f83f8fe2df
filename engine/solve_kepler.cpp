#include "engine/solve_kepler.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

constexpr double kTwoPiAsPrinted = 6.28318530718;
constexpr int kMaxCorrections = 100;
constexpr int kMaxOrbits = 9;

}  // namespace

void SolveKeplerSideBySide(int count, const double* meanAnomaly, const double* eccentricity,
                           KeplerSolution* solution) {
  if (count < 0 || count > kMaxOrbits) ThrowDomainError(EngineStep::kKepler);
  std::array<double, kMaxOrbits> m0{};
  std::array<double, kMaxOrbits> e{};
  std::array<bool, kMaxOrbits> done{};
  for (int i = 0; i < count; ++i) {
    const double ecc = eccentricity[i];
    if (!(ecc > -1.0 && ecc < 1.0)) ThrowDomainError(EngineStep::kKepler);
    const double m = RequireFinite(meanAnomaly[i], EngineStep::kKepler);
    m0[i] = m - kTwoPiAsPrinted * Int(m / kTwoPiAsPrinted);
    e[i] = m0[i];
  }

  // The sine and cosine of each orbit's latest E: the iteration stops without applying its last
  // correction, so they are those of the E handed back, and v is formed from them with
  // tan(E / 2) = sin E / (1 + cos E).
  std::array<double, kMaxOrbits> sinE{};
  std::array<double, kMaxOrbits> cosE{};
  int remaining = count;
  for (int step = 0; step < kMaxCorrections && remaining > 0; ++step) {
    for (int i = 0; i < count; ++i) {
      if (done[i]) continue;
      const double ecc = eccentricity[i];
      sinE[i] = std::sin(e[i]);
      cosE[i] = std::cos(e[i]);
      const double delta = (e[i] - ecc * sinE[i] - m0[i]) / (1.0 - ecc * cosE[i]);
      if (std::abs(delta) < 0.000001) {
        done[i] = true;
        --remaining;
      } else {
        e[i] -= delta;
      }
    }
  }

  for (int i = 0; i < count; ++i) {
    if (!done[i]) {
      sinE[i] = std::sin(e[i]);
      cosE[i] = std::cos(e[i]);
    }
    const double ecc = eccentricity[i];
    const double halfTan = sinE[i] / (1.0 + cosE[i]);
    const double v = 2.0 * std::atan(std::sqrt((1.0 + ecc) / (1.0 - ecc)) * halfTan);
    solution[i] = KeplerSolution{RequireFinite(v, EngineStep::kKepler), e[i], sinE[i], cosE[i]};
  }
}

KeplerSolution SolveKepler(double meanAnomaly, double eccentricity) {
  KeplerSolution solution{};
  SolveKeplerSideBySide(1, &meanAnomaly, &eccentricity, &solution);
  return solution;
}

}  // namespace celestra::engine
