#include "engine/unwrap_pair.hpp"

namespace celestra::engine {

// Adds a turn to the longitude just past 0, leaving that pair under 180 degrees apart: (89, 271)
// gives (449, 271).
std::pair<double, double> UnwrapPair(double a, double b) {
  const double unwrappedA = (a < 90.0 && b > 270.0) ? a + 360.0 : a;
  const double unwrappedB = (a > 270.0 && b < 90.0) ? b + 360.0 : b;
  return {unwrappedA, unwrappedB};
}

}  // namespace celestra::engine
