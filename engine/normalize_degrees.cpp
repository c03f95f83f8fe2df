/*
 * Takes the exact fmod remainder, lifts a negative one by 360, and returns 0 where that lift
 * rounds to 360.
 */
#include "engine/normalize_degrees.hpp"

#include <cmath>

#include "base/failure.hpp"
#include "engine/steps.hpp"

namespace celestra::engine {

double NormalizeDegreesSlow(double x) {
  if (!std::isfinite(x)) {
    throw Failure{kDomainError, static_cast<int>(EngineStep::kNormalizeDegrees)};
  }
  double exact = std::fmod(x, 360.0);
  if (exact < 0.0) exact += 360.0;
  return exact < 360.0 ? exact : 0.0;
}

}  // namespace celestra::engine
