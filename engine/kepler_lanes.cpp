#include "engine/kepler_lanes.hpp"

#include <array>
#include <cmath>

#include "engine/kernels.hpp"
#include "engine/require_finite.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {
namespace {

constexpr int kMaxCorrections = kKeplerMaxCorrections;
constexpr double kStop = kKeplerStop;
constexpr double kRotationLimit = kKeplerRotationLimit;

// sin d and cos d of a correction |d| <= 0.3 (SmallAngleSeries).
Trig SmallAngle(double d) {
  Trig t{};
  SmallAngleSeries(d, t.sin, t.cos);
  return t;
}

}  // namespace

// sin E and cos E from the library for the lanes set in `lanes` (bit k for element k), where
// the correction was too large for the rotation.
void KeplerLibrarySinCos(unsigned lanes, const double* e, double* sinE, double* cosE) {
  for (int k = 0; lanes != 0; ++k, lanes >>= 1) {
    if ((lanes & 1u) == 0) continue;
    sinE[k] = std::sin(e[k]);
    cosE[k] = std::cos(e[k]);
  }
}

void KeplerNewtonScalar(int count, const double* eccentricity, const double* m0, double* e,
                        double* sinE, double* cosE, bool* converged) {
  for (int i = 0; i < count; ++i) converged[i] = false;
  std::array<double, kKeplerLanesMax> applied{};
  int remaining = count;
  for (int step = 0; step < kMaxCorrections && remaining > 0; ++step) {
    for (int i = 0; i < count; ++i) {
      if (converged[i]) continue;
      const double ecc = eccentricity[i];
      if (step == 0) {
        // sin M0 and cos M0 are already there.
      } else if (std::abs(applied[i]) <= kRotationLimit) {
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
      if (std::abs(delta) < kStop) {
        converged[i] = true;
        --remaining;
      } else {
        e[i] -= delta;
        applied[i] = delta;
      }
    }
  }
}

bool KeplerNewtonLanes(int count, const double* eccentricity, const double* m0, double* e,
                       double* sinE, double* cosE, bool* converged) {
  const auto newton = ActiveKernels().keplerNewton;
  if (count <= 0 || count > kKeplerLanesMax || newton == nullptr) return false;
  newton(count, eccentricity, m0, e, sinE, cosE, converged);
  return true;
}

}  // namespace celestra::engine
