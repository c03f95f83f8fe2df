// ApcCusps: APC houses (ascendant parallel circle): the parallel of declination through the
// Ascendant, its arcs above and below the horizon each in six equal parts of right ascension,
// each division taken to the ecliptic by the great circle through it and the north and south
// points of the horizon.
//
// Inputs:  the tropical sky (ramc, obliquity e, latitude phi in degrees; Ascendant and
//          Midheaven); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360. With the Ascendant's ascensional difference
//          kv = atan(tan phi tan e cos RAMC / (1 + tan phi tan e sin RAMC)) and declination
//          d = atan(sin kv / tan phi), the division of house n has right ascension
//          a = RAMC + 90 + kv + k (90 - kv) / 3 for k = n - 1 (n = 1 .. 7, below the horizon)
//          and a = RAMC + 90 + kv + k (90 + kv) / 3 for k = n - 13 (n = 8 .. 12), and cusp n =
//          atan2(tan d tan phi sin RAMC + sin a, cos e (tan d tan phi cos RAMC + cos a) +
//          sin e tan phi sin(RAMC - a)); then 10 = MC and 4 = MC + 180.
// Valid:   at every latitude but the poles. Inside the polar circles, where the Ascendant falls
//          west of the Midheaven, every cusp is turned by 180 degrees.
// Reference: L. Knegt, the APC house system (1980s); Swiss Ephemeris documentation, "House
//          systems".

#include <cmath>

#include "engine/added_house_systems.hpp"
#include "engine/normalize_degrees.hpp"

namespace celestra::engine {

HouseCusps ApcCusps(const HouseSky& sky, double siderealOffset) {
  constexpr double kTiny = 1e-10;  // degrees
  const double th = sky.ramc;
  const double phi = sky.latitude;
  const double tanPhi = TanDegrees(phi);
  const double tanE = TanDegrees(sky.obliquity);
  double kv = 0.0;
  double dasc = 0.0;
  if (std::abs(phi) <= 90.0 - kTiny) {
    kv = AtanDegrees(tanPhi * tanE * CosDegrees(th) / (1.0 + tanPhi * tanE * SinDegrees(th)));
    if (std::abs(phi) < kTiny) {
      dasc = phi < 0.0 ? -(90.0 - kTiny) : 90.0 - kTiny;
    } else {
      dasc = AtanDegrees(SinDegrees(kv) / tanPhi);
    }
  }
  const double tanDasc = TanDegrees(dasc);
  HouseCusps h{};
  for (int n = 1; n <= 12; ++n) {
    const bool below = n < 8;
    const int k = below ? n - 1 : n - 13;
    const double a = NormalizeDegrees(kv + th + 90.0 + k * ((below ? 90.0 - kv : 90.0 + kv) / 3.0));
    const double y = tanDasc * tanPhi * SinDegrees(th) + SinDegrees(a);
    const double x = sky.frame.cosObliquity * (tanDasc * tanPhi * CosDegrees(th) + CosDegrees(a)) +
                     sky.frame.sinObliquity * tanPhi * SinDegrees(th - a);
    h[static_cast<std::size_t>(n - 1)] = Atan2Degrees(y, x);
  }
  h[9] = sky.midheaven;
  h[3] = NormalizeDegrees(sky.midheaven + 180.0);
  if (InsidePolarCircle(sky) && AscendantWestOfMidheaven(sky)) {
    for (double& cusp : h) cusp = NormalizeDegrees(cusp + 180.0);
  }
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
