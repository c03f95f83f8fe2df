#pragma once

// Guards that keep a value that is not a number from leaving the engine: a computation that
// produced an infinity or a NaN is reported as the domain failure of the step it belongs to.

#include <cmath>

#include "base/failure.hpp"
#include "engine/steps.hpp"

namespace celestra::engine {

[[noreturn]] inline void ThrowDomainError(EngineStep step) {
  throw Failure{kDomainError, static_cast<int>(step)};
}

inline double RequireFinite(double x, EngineStep step) {
  if (!std::isfinite(x)) ThrowDomainError(step);
  return x;
}

// A value stored as a single: it must still be finite after the narrowing.
inline float ToSingle(double x, EngineStep step) {
  const float narrowed = static_cast<float>(x);
  if (!std::isfinite(narrowed)) ThrowDomainError(step);
  return narrowed;
}

// A longitude in 0 <= x < 360 stored as a single. A value within half a single-precision step
// below 360 would round up to 360 itself; it is stored as 0, the same direction.
inline float ToSingleLongitude(double degrees, EngineStep step) {
  const float narrowed = ToSingle(degrees, step);
  return narrowed < 360.0f ? narrowed : 0.0f;
}

// Arc sine and arc cosine that report an argument beyond +-1 (or a NaN) as a domain failure.
inline double CheckedAsin(double x, EngineStep step) {
  if (!(x >= -1.0 && x <= 1.0)) ThrowDomainError(step);
  return std::asin(x);
}

inline double CheckedAcos(double x, EngineStep step) {
  if (!(x >= -1.0 && x <= 1.0)) ThrowDomainError(step);
  return std::acos(x);
}

// Square root that reports a negative argument (or a NaN) as a domain failure.
inline double CheckedSqrt(double x, EngineStep step) {
  if (!(x >= 0.0)) ThrowDomainError(step);
  return std::sqrt(x);
}

}  // namespace celestra::engine
