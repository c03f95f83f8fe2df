#include "engine/solve_kepler.hpp"

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/require_finite.hpp"
#include "engine/trig_multiples.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

constexpr double kTwoPiAsPrinted = 6.28318530718;
constexpr int kMaxCorrections = 100;
constexpr int kMaxOrbits = 9;

// sin d and cos d of a correction |d| <= 0.3 by their Taylor series, whose first omitted terms
// (d^19 / 19! and d^18 / 18!) are below 1E-26.
Trig SmallAngle(double d) {
  const double d2 = d * d;
  const double s =
      d * (1.0 + d2 * (-1.0 / 6 +
                       d2 * (1.0 / 120 +
                             d2 * (-1.0 / 5040 +
                                   d2 * (1.0 / 362880 +
                                         d2 * (-1.0 / 39916800 +
                                               d2 * (1.0 / 6227020800 +
                                                     d2 * (-1.0 / 1307674368000 +
                                                           d2 * (1.0 / 355687428096000.0)))))))));
  const double c =
      1.0 +
      d2 * (-0.5 +
            d2 * (1.0 / 24 +
                  d2 * (-1.0 / 720 +
                        d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800 +
                                                  d2 * (1.0 / 479001600 +
                                                        d2 * (-1.0 / 87178291200.0 +
                                                              d2 * (1.0 / 20922789888000.0))))))));
  return Trig{s, c};
}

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
  // The first step's sines and cosines, of the M0, come from the vector calls together; after it
  // they follow E by rotation through the correction just applied,
  // sin(E - d) = sin E cos d - cos E sin d, instead of new calls while d is small.
  std::array<double, kMaxOrbits> applied{};
  SinCosLanes(count, e.data(), sinE.data(), cosE.data());
  int remaining = count;
  for (int step = 0; step < kMaxCorrections && remaining > 0; ++step) {
    for (int i = 0; i < count; ++i) {
      if (done[i]) continue;
      const double ecc = eccentricity[i];
      if (step == 0) {
        // sin M0 and cos M0 are already there.
      } else if (std::abs(applied[i]) <= 0.3) {
        const Trig d = SmallAngle(applied[i]);
        const double s = sinE[i] * d.cos - cosE[i] * d.sin;
        const double c = cosE[i] * d.cos + sinE[i] * d.sin;
        sinE[i] = s;
        cosE[i] = c;
      } else {
        sinE[i] = std::sin(e[i]);
        cosE[i] = std::cos(e[i]);
      }
      const double delta = (e[i] - ecc * sinE[i] - m0[i]) / (1.0 - ecc * cosE[i]);
      if (std::abs(delta) < 0.000001) {
        done[i] = true;
        --remaining;
      } else {
        e[i] -= delta;
        applied[i] = delta;
      }
    }
  }

  std::array<double, kMaxOrbits> halfV{};
  for (int i = 0; i < count; ++i) {
    if (!done[i]) {
      sinE[i] = std::sin(e[i]);
      cosE[i] = std::cos(e[i]);
    }
    const double ecc = eccentricity[i];
    halfV[i] = std::sqrt((1.0 + ecc) / (1.0 - ecc)) * (sinE[i] / (1.0 + cosE[i]));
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
