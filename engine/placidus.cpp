// Placidus houses: the intermediate cusps divide the diurnal and nocturnal semi-arcs of their
// own ecliptic point into thirds, found by a fixed ten-step iteration on the right ascension:
// RA = RAMC + SA / f above the horizon and RA = RAMC + pi - SA / f below it (f = 3 for the
// eleventh and third cusps, 1.5 for the twelfth and second), SA the point's own semi-arc,
// cos SA = s sin RA tan e tan phi with s = +1 below and -1 above, from RA = RAMC + 30, 60, 120
// and 150 degrees.

#include <array>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/house_systems.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/placidus_lane_steps.hpp"
#include "engine/require_finite.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

// The sines and cosines of the four intermediate cusps' right ascensions after the ten steps,
// the cosines times cos e (ready for the longitudes' arc tangents).
void PlacidusRightAscensions(const HouseFrame& frame, std::array<double, 4>& sinRa,
                             std::array<double, 4>& cosRa) {
  const double tanObliquityTanLatitude = frame.tanObliquity * frame.tanLatitude;
  // Exactly ten iterations per point. The four points are independent, so they are iterated
  // side by side; each follows its own sequence of values.
  if (const auto steps = ActiveKernels().placidusSteps; steps != nullptr) {
    steps(frame, tanObliquityTanLatitude, sinRa, cosRa);
  } else {
    PlacidusLaneSteps(frame, tanObliquityTanLatitude, sinRa, cosRa);
  }
  for (double& c : cosRa) c *= frame.cosObliquity;
}

// The cusps from the four longitudes' arc tangents (radians) and the angles.
HouseCusps PlacidusFromLongitudes(const double* arcs, double siderealOffset, double ascendant,
                                  double midheaven) {
  std::array<double, 4> longitude{};
  for (size_t p = 0; p < longitude.size(); ++p) longitude[p] = Degrees(PositiveAngle(arcs[p]));
  HouseCusps h{};
  // Cusps 1 and 4 are the angles taken back to the tropical frame; 5 and 6 are the opposites of
  // the eleventh and twelfth cusps.
  h[0] = NormalizeDegrees(ascendant - siderealOffset);
  h[3] = NormalizeDegrees(midheaven + 180.0 - siderealOffset);
  h[4] = NormalizeDegrees(longitude[0] + 180.0);
  h[5] = NormalizeDegrees(longitude[1] + 180.0);
  h[1] = longitude[2];
  h[2] = longitude[3];
  for (int i = 0; i < 6; ++i) h[i] = NormalizeDegrees(h[i] + siderealOffset);
  for (int i = 6; i < 12; ++i) h[i] = NormalizeDegrees(h[i - 6] + 180.0);
  return h;
}

}  // namespace

HouseCusps PlacidusCusps(const HouseFrame& frame, double siderealOffset, double ascendant,
                         double midheaven) {
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  PlacidusRightAscensions(frame, sinRa, cosRa);
  // The longitudes of the four right ascensions: atan2(sin RA, cos RA cos e).
  std::array<double, 4> arcs{};
  Atan2Lanes(4, sinRa.data(), cosRa.data(), arcs.data());
  return PlacidusFromLongitudes(arcs.data(), siderealOffset, ascendant, midheaven);
}

AnglesAndCusps PlacidusAnglesAndCusps(const HouseFrame& frame, double siderealOffset) {
  RequireFinite(siderealOffset, EngineStep::kAngles);
  if (const auto whole = ActiveKernels().placidusAnglesAndCusps; whole != nullptr)
    return whole(frame, siderealOffset);
  std::array<double, 4> sinRa{};
  std::array<double, 4> cosRa{};
  PlacidusRightAscensions(frame, sinRa, cosRa);
  // The four longitudes and the Ascendant's and Midheaven's arc tangents (as AnglesOf takes
  // them) in one call: six lanes, each as it would be in a call of its own.
  const std::array<double, 6> y{sinRa[0], sinRa[1],      sinRa[2],
                                sinRa[3], frame.cosRamc, frame.sinRamc};
  const std::array<double, 6> x{
      cosRa[0],
      cosRa[1],
      cosRa[2],
      cosRa[3],
      -frame.sinRamc * frame.cosObliquity - frame.tanLatitude * frame.sinObliquity,
      frame.cosRamc * frame.cosObliquity};
  std::array<double, 6> arcs{};
  Atan2Lanes(6, y.data(), x.data(), arcs.data());
  const ChartAngles angles{NormalizeDegrees(Degrees(PositiveAngle(arcs[4])) + siderealOffset),
                           NormalizeDegrees(Degrees(PositiveAngle(arcs[5])) + siderealOffset)};
  for (const double input : {angles.ascendant, angles.midheaven})
    RequireFinite(input, EngineStep::kAngles);
  return AnglesAndCusps{angles, PlacidusFromLongitudes(arcs.data(), siderealOffset,
                                                       angles.ascendant, angles.midheaven)};
}

}  // namespace celestra::engine
