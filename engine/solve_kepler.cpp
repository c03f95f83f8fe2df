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

  int remaining = count;
  for (int step = 0; step < kMaxCorrections && remaining > 0; ++step) {
    for (int i = 0; i < count; ++i) {
      if (done[i]) continue;
      const double ecc = eccentricity[i];
      const double delta = (e[i] - ecc * std::sin(e[i]) - m0[i]) / (1.0 - ecc * std::cos(e[i]));
      if (std::abs(delta) < 0.000001) {
        done[i] = true;
        --remaining;
      } else {
        e[i] -= delta;
      }
    }
  }

  for (int i = 0; i < count; ++i) {
    const double ecc = eccentricity[i];
    const double v = 2.0 * std::atan(std::sqrt((1.0 + ecc) / (1.0 - ecc)) * std::tan(e[i] / 2.0));
    solution[i] = KeplerSolution{RequireFinite(v, EngineStep::kKepler), e[i]};
  }
}

KeplerSolution SolveKepler(double meanAnomaly, double eccentricity) {
  KeplerSolution solution{};
  SolveKeplerSideBySide(1, &meanAnomaly, &eccentricity, &solution);
  return solution;
}

}  // namespace celestra::engine
