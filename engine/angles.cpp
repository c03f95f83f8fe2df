#include "engine/angles.hpp"

#include <cmath>
#include <initializer_list>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

ChartAngles ComputeAngles(double ramc, double obliquity, double latitude, double siderealOffset) {
  for (const double input : {ramc, obliquity, latitude, siderealOffset}) {
    RequireFinite(input, EngineStep::kAngles);
  }
  const double sinRamc = std::sin(ramc);
  const double cosRamc = std::cos(ramc);
  const double cosObliquity = std::cos(obliquity);
  const double ascendant =
      Atan2Positive(cosRamc, -sinRamc * cosObliquity - std::tan(latitude) * std::sin(obliquity));
  const double midheaven = Atan2Positive(sinRamc, cosRamc * cosObliquity);
  return ChartAngles{NormalizeDegrees(Degrees(ascendant) + siderealOffset),
                     NormalizeDegrees(Degrees(midheaven) + siderealOffset)};
}

}  // namespace celestra::engine
