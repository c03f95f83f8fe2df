#include "engine/solve_kepler.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

KeplerSolution SolveKepler(double meanAnomaly, double eccentricity) {
  constexpr double kTwoPiAsPrinted = 6.28318530718;
  constexpr int kMaxCorrections = 100;
  if (!(eccentricity > -1.0 && eccentricity < 1.0)) ThrowDomainError(EngineStep::kKepler);
  RequireFinite(meanAnomaly, EngineStep::kKepler);

  const double m0 = meanAnomaly - kTwoPiAsPrinted * Int(meanAnomaly / kTwoPiAsPrinted);
  double e = m0;
  for (int i = 0; i < kMaxCorrections; ++i) {
    const double delta = (e - eccentricity * std::sin(e) - m0) / (1.0 - eccentricity * std::cos(e));
    if (std::abs(delta) < 0.000001) break;
    e -= delta;
  }
  const double v =
      2.0 * std::atan(std::sqrt((1.0 + eccentricity) / (1.0 - eccentricity)) * std::tan(e / 2.0));
  return KeplerSolution{RequireFinite(v, EngineStep::kKepler), e};
}

}  // namespace celestra::engine
