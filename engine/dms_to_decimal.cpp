/*
 * Converts degrees and minutes on the magnitude, restoring the sign last so negative minutes count
 * away from zero.
 */
#include "engine/dms_to_decimal.hpp"

#include <cmath>

namespace celestra::engine {

double DmsToDecimal(double x) {
  const double magnitude = std::abs(x);
  const double whole = std::trunc(magnitude);
  const double value = whole + (magnitude - whole) * 100.0 / 60.0;
  return x < 0.0 ? -value : value;
}

}  // namespace celestra::engine
