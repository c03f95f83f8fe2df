// Equal houses: twelve 30-degree houses, starting at the Ascendant's degree (western style) or
// at 0 degrees of the Ascendant's sign (eastern style, whole signs).

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {
namespace {

// Cusp i at 30 i + base, reduced into one turn. With -30 <= base < 360 every sum lies in
// 0 .. 720, where one turn taken off (exact there) is what NormalizeDegrees gives; the loop then
// has no branch to mispredict. Any other base goes through NormalizeDegrees.
HouseCusps ThirtyDegreeHouses(double base) {
  HouseCusps h{};
  if (base >= -30.0 && base < 360.0) {
    for (int i = 1; i <= 12; ++i) {
      const double x = 30.0 * i + base;
      h[i - 1] = x >= 360.0 ? x - 360.0 : x;
    }
    return h;
  }
  for (int i = 1; i <= 12; ++i) h[i - 1] = NormalizeDegrees(30.0 * i + base);
  return h;
}

}  // namespace

HouseCusps EqualWesternCusps(double ascendant) {
  return ThirtyDegreeHouses(NormalizeDegrees(ascendant - 30.0));
}

HouseCusps EqualEasternCusps(double ascendant) {
  // The Ascendant's sign after rounding to the minute: 29 degrees 59.5 minutes counts as the
  // next sign (sign 13 only when it rounds up to 360, which is Aries again).
  const double x = std::abs(ascendant);
  double d = Int(x);
  if (RoundHalfEven((x - d) * 60.0) == 60.0) d = RoundHalfEven(x);
  const double sign = Int(d / 30.0) + 1.0;
  return ThirtyDegreeHouses(30.0 * sign - 60.0);
}

}  // namespace celestra::engine
