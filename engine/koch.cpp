// Koch (birthplace) houses: each cusp is the point that rises, or sets, at the birthplace when
// the sidereal time is moved by a share of the Midheaven's ascensional difference.

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {

HouseCusps KochCusps(const HouseFrame& frame, double siderealOffset) {
  const double tanLatitude = frame.tanLatitude;
  const double cosObliquity = frame.cosObliquity;
  const double sinObliquity = frame.sinObliquity;
  // The Midheaven's ascensional difference, degrees.
  const double d = Degrees(CheckedAsin(frame.sinRamc * tanLatitude * frame.tanObliquity,
                                       EngineStep::kKochAscensionalDifference));
  const double ramcDegrees = Degrees(frame.ramc);

  // The twelve cusps' sines, cosines and arc tangents go to the vector calls together.
  std::array<double, 12> b{};
  std::array<double, 12> side{};
  for (int i = 1; i <= 12; ++i) {
    const double a = NormalizeDegrees(30.0 * i + 60.0);
    // Cusps 10 to 3 rise (s = +1) and take k = -1 .. 2/3 of the difference; 4 to 9 set.
    const bool rising = a < 180.0;
    const double k = rising ? a / 90.0 - 1.0 : a / 90.0 - 3.0;
    side[i - 1] = rising ? 1.0 : -1.0;
    b[i - 1] = Radians(NormalizeDegrees(ramcDegrees + a + k * d));
  }
  std::array<double, 12> y{};
  std::array<double, 12> x{};
  SinCosLanes(12, b.data(), y.data(), x.data());
  for (int i = 0; i < 12; ++i) x[i] = x[i] * cosObliquity - side[i] * tanLatitude * sinObliquity;
  std::array<double, 12> lambda{};
  Atan2Lanes(12, y.data(), x.data(), lambda.data());
  HouseCusps h{};
  for (int i = 0; i < 12; ++i) {
    h[i] = NormalizeDegrees(Degrees(PositiveAngle(lambda[i])) + siderealOffset);
  }
  return h;
}

}  // namespace celestra::engine
