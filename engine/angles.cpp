#include "engine/angles.hpp"

#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {

HouseFrame ComputeHouseFrame(double ramc, double obliquity, double latitude) {
  for (const double input : {ramc, obliquity, latitude}) {
    RequireFinite(input, EngineStep::kAngles);
  }
  HouseFrame f{};
  f.ramc = ramc;
  if (ActiveKernels().frameFromLanes) {
    // One vector sine and one vector cosine for the three angles; the tangents as quotients.
    const std::array<double, 4> x{ramc, obliquity, latitude, 0.0};
    std::array<double, 4> s{};
    std::array<double, 4> c{};
    SinCosLanes(4, x.data(), s.data(), c.data());
    f.sinRamc = s[0];
    f.cosRamc = c[0];
    f.sinObliquity = s[1];
    f.cosObliquity = c[1];
    f.tanObliquity = s[1] / c[1];
    f.cosLatitude = c[2];
    f.tanLatitude = s[2] / c[2];
    return f;
  }
  f.sinRamc = std::sin(ramc);
  f.cosRamc = std::cos(ramc);
  f.sinObliquity = std::sin(obliquity);
  f.cosObliquity = std::cos(obliquity);
  f.tanObliquity = std::tan(obliquity);
  f.cosLatitude = std::cos(latitude);
  f.tanLatitude = std::tan(latitude);
  return f;
}

ChartAngles AnglesOf(const HouseFrame& f, double siderealOffset) {
  RequireFinite(siderealOffset, EngineStep::kAngles);
  // The two arc tangents side by side: y = (cos RAMC, sin RAMC),
  // x = (-sin RAMC cos e - tan phi sin e, cos RAMC cos e). Two lanes: the vector paths make the
  // same one call of four or eight lanes, the portable path no arc tangents of filler.
  const std::array<double, 2> y{f.cosRamc, f.sinRamc};
  const std::array<double, 2> x{-f.sinRamc * f.cosObliquity - f.tanLatitude * f.sinObliquity,
                                f.cosRamc * f.cosObliquity};
  std::array<double, 2> a{};
  Atan2Lanes(2, y.data(), x.data(), a.data());
  return ChartAngles{NormalizeDegrees(Degrees(PositiveAngle(a[0])) + siderealOffset),
                     NormalizeDegrees(Degrees(PositiveAngle(a[1])) + siderealOffset)};
}

ChartAngles ComputeAngles(double ramc, double obliquity, double latitude, double siderealOffset) {
  RequireFinite(siderealOffset, EngineStep::kAngles);
  return AnglesOf(ComputeHouseFrame(ramc, obliquity, latitude), siderealOffset);
}

}  // namespace celestra::engine
