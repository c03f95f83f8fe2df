/*
 * Converts a moment and place to a tropical sky in degrees and supplies the steps that turn it
 * into twelve cusps. CuspsOnPoleCircles shows the sequence: place cusps 1 to 3 and 10 to 12, turn
 * them if the polar case applies, mirror them into 4 to 9, then add the offset. Each step reads
 * what the one before wrote, so the order must stay.
 */
#include "engine/house_geometry.hpp"

#include <cmath>
#include <initializer_list>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

constexpr double kToRadians = kPi / 180.0;
constexpr double kToDegrees = 180.0 / kPi;

}  // namespace

HouseSky MakeHouseSky(double ramc, double obliquity, double latitude) {
  HouseSky sky{ComputeHouseFrame(ramc, obliquity, latitude), 0, 0, 0, 0, 0};
  sky.ramc = NormalizeDegrees(ramc * kToDegrees);
  sky.obliquity = obliquity * kToDegrees;
  sky.latitude = latitude * kToDegrees;
  // Offset 0 keeps both angles tropical; Shifted adds the sidereal offset later, once per cusp.
  const ChartAngles angles = AnglesOf(sky.frame, 0.0);
  sky.ascendant = angles.ascendant;
  sky.midheaven = angles.midheaven;
  return sky;
}

double SinDegrees(double x) {
  return std::sin(x * kToRadians);
}
double CosDegrees(double x) {
  return std::cos(x * kToRadians);
}
double TanDegrees(double x) {
  return std::tan(x * kToRadians);
}

double AtanDegrees(double x) {
  return std::atan(x) * kToDegrees;
}
double AsinDegrees(double x) {
  // The clamp absorbs rounding: an argument a hair above 1 gives 90 degrees instead of NaN.
  return std::asin(std::fmax(-1.0, std::fmin(1.0, x))) * kToDegrees;
}
double AcosDegrees(double x) {
  return std::acos(std::fmax(-1.0, std::fmin(1.0, x))) * kToDegrees;
}
double Atan2Degrees(double y, double x) {
  return NormalizeDegrees(std::atan2(y, x) * kToDegrees);
}

double SignedArc(double a, double b) {
  const double d = NormalizeDegrees(a - b);
  // For a = 10 and b = 350, -340 reduces to 20; with the two swapped, 340 becomes -20. Exactly 180
  // stays positive.
  return d > 180.0 ? d - 360.0 : d;
}

double CircleOnEcliptic(const HouseSky& sky, double x, double poleHeight) {
  const double y = SinDegrees(x);
  const double c =
      CosDegrees(x) * sky.frame.cosObliquity - TanDegrees(poleHeight) * sky.frame.sinObliquity;
  // atan2 takes the quadrant from the signs of both parts, which a plain arc tangent of y / c
  // would lose.
  return NormalizeDegrees(std::atan2(y, c) * kToDegrees);
}

double RightAscensionOf(const HouseSky& sky, double longitude) {
  return NormalizeDegrees(
      std::atan2(SinDegrees(longitude) * sky.frame.cosObliquity, CosDegrees(longitude)) *
      kToDegrees);
}

void RotateAboutEquinox(double& longitude, double& latitude, double angle) {
  // The vector is built from both coordinates before either reference is overwritten. Longitude
  // 90, latitude 0 and angle -23 give y2 = cos 23 and z2 = sin 23, hence longitude 90 and latitude
  // 23.
  const double cb = CosDegrees(latitude);
  const double x = cb * CosDegrees(longitude);
  const double y = cb * SinDegrees(longitude);
  const double z = SinDegrees(latitude);
  const double s = SinDegrees(angle);
  const double c = CosDegrees(angle);
  const double y2 = y * c + z * s;
  const double z2 = -y * s + z * c;
  longitude = NormalizeDegrees(std::atan2(y2, x) * kToDegrees);
  latitude = std::atan2(z2, std::sqrt(x * x + y2 * y2)) * kToDegrees;
}

bool InsidePolarCircle(const HouseSky& sky) {
  return std::abs(sky.latitude) >= 90.0 - sky.obliquity;
}

bool AscendantWestOfMidheaven(const HouseSky& sky) {
  // With the Midheaven at 200, an Ascendant at 290 gives +90 (east) and one at 110 gives -90
  // (west).
  return SignedArc(sky.ascendant, sky.midheaven) < 0.0;
}

double EasternAscendant(const HouseSky& sky) {
  return AscendantWestOfMidheaven(sky) ? NormalizeDegrees(sky.ascendant + 180.0) : sky.ascendant;
}

void SetOppositeCusps(HouseCusps& h) {
  for (int k = 4; k <= 9; ++k) {
    // 4, 5 and 6 read 10, 11 and 12; 7, 8 and 9 read 1, 2 and 3. No source is itself written by
    // this loop.
    const int from = k + 6 > 12 ? k - 6 : k + 6;
    h[static_cast<std::size_t>(k - 1)] =
        NormalizeDegrees(h[static_cast<std::size_t>(from - 1)] + 180.0);
  }
}

HouseCusps Shifted(HouseCusps h, double siderealOffset) {
  for (double& cusp : h)
    cusp = NormalizeDegrees(RequireFinite(cusp, EngineStep::kAddedHouses) + siderealOffset);
  return h;
}

void TurnEasternCusps(HouseCusps& h) {
  for (int k : {1, 2, 3, 10, 11, 12}) {
    double& cusp = h[static_cast<std::size_t>(k - 1)];
    cusp = NormalizeDegrees(cusp + 180.0);
  }
}

HouseCusps CuspsOnPoleCircles(const HouseSky& sky, double nearPole, double farPole,
                              double siderealOffset) {
  HouseCusps h{};
  h[0] = sky.ascendant;
  h[9] = sky.midheaven;
  h[10] = CircleOnEcliptic(sky, sky.ramc + 30.0, nearPole);
  h[11] = CircleOnEcliptic(sky, sky.ramc + 60.0, farPole);
  h[1] = CircleOnEcliptic(sky, sky.ramc + 120.0, farPole);
  h[2] = CircleOnEcliptic(sky, sky.ramc + 150.0, nearPole);
  // Must precede SetOppositeCusps, so that 4 to 9 follow the turned values. Cusps 1 and 10 turn
  // too, and then lie opposite the sky's Ascendant and Midheaven.
  if (InsidePolarCircle(sky) && AscendantWestOfMidheaven(sky)) TurnEasternCusps(h);
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
