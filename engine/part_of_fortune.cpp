/*
 * Folds |moon| - |sun| + ascendant back once: 10 - 200 + 50 = -140 becomes 220.
 */
#include "engine/part_of_fortune.hpp"

#include <cmath>

namespace celestra::engine {

double ComputePartOfFortune(double sun, double moon, double ascendant) {
  double x = std::abs(moon) - std::abs(sun) + ascendant;
  if (x < 0.0) x += 360.0;
  if (x > 360.0) x -= 360.0;
  return x;
}

}  // namespace celestra::engine
