// Campanus houses: the prime vertical is divided into twelve equal arcs and each division is
// projected onto the ecliptic along a great circle through the north and south points.

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps CampanusCusps(double ramc, double obliquity, double latitude, double siderealOffset) {
  const double cosLatitude = std::cos(latitude);
  const double tanLatitudeSinObliquity = std::tan(latitude) * std::sin(obliquity);
  const double cosObliquity = std::cos(obliquity);

  HouseCusps h{};
  for (int i = 1; i <= 12; ++i) {
    const int a = 30 * i + 60;  // 90 .. 420 degrees, not reduced
    // d in 0 <= d < 180 degrees with tan d = tan A cos phi; exact at the multiples of 90.
    double d;
    if (a % 180 == 0) {
      d = 0.0;
    } else if (a % 90 == 0) {
      d = kPi / 2.0;
    } else {
      d = std::atan(std::tan(Radians(a)) * cosLatitude);
      if (d < 0.0) d += kPi;
    }
    const double y = std::sin(ramc + d);
    const double x = std::cos(ramc + d) * cosObliquity - std::sin(d) * tanLatitudeSinObliquity;
    double lambda = Atan2Positive(y, x);
    if (i > 3 && i < 10) lambda -= kPi;
    h[i - 1] = NormalizeDegrees(Degrees(lambda) + siderealOffset);
  }
  return h;
}

}  // namespace celestra::engine
