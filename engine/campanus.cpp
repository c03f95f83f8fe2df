// Campanus houses: the prime vertical is divided into twelve equal arcs and each division is
// projected onto the ecliptic along a great circle through the north and south points.

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {

HouseCusps CampanusCusps(const HouseFrame& frame, double siderealOffset) {
  const double ramc = frame.ramc;
  const double cosLatitude = frame.cosLatitude;
  const double tanLatitudeSinObliquity = frame.tanLatitude * frame.sinObliquity;
  const double cosObliquity = frame.cosObliquity;

  // d in 0 <= d < 180 degrees with tan d = tan A cos phi, A = 30 i + 60 degrees (90 .. 420, not
  // reduced); exact at the multiples of 90. The cusps' arc tangents, sines and cosines go to the
  // vector calls together.
  static const std::array<double, 12> tanA = [] {
    std::array<double, 12> t{};
    for (int i = 1; i <= 12; ++i) t[i - 1] = std::tan(Radians(30 * i + 60));
    return t;
  }();
  std::array<double, 12> d{};
  for (int i = 0; i < 12; ++i) d[i] = tanA[i] * cosLatitude;
  AtanLanes(12, d.data(), d.data());
  std::array<double, 12> sum{};
  for (int i = 1; i <= 12; ++i) {
    const int a = 30 * i + 60;
    double& di = d[i - 1];
    if (a % 180 == 0) {
      di = 0.0;
    } else if (a % 90 == 0) {
      di = kPi / 2.0;
    } else if (di < 0.0) {
      di += kPi;
    }
    sum[i - 1] = ramc + di;
  }
  std::array<double, 12> y{};
  std::array<double, 12> x{};
  std::array<double, 12> sinD{};
  std::array<double, 12> cosD{};
  SinCosLanes(12, sum.data(), y.data(), x.data());
  SinCosLanes(12, d.data(), sinD.data(), cosD.data());
  for (int i = 0; i < 12; ++i) x[i] = x[i] * cosObliquity - sinD[i] * tanLatitudeSinObliquity;
  std::array<double, 12> lambda{};
  Atan2Lanes(12, y.data(), x.data(), lambda.data());
  HouseCusps h{};
  for (int i = 1; i <= 12; ++i) {
    double l = PositiveAngle(lambda[i - 1]);
    if (i > 3 && i < 10) l -= kPi;
    h[i - 1] = NormalizeDegrees(Degrees(l) + siderealOffset);
  }
  return h;
}

}  // namespace celestra::engine
