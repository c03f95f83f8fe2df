#include "engine/ayanamsa.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/precession.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kToRadians = kPi / 180.0;
constexpr double kToDegrees = 180.0 / kPi;

struct Epoch {
  double julianDay;
  double degrees;  // the ayanamsa at the epoch
  // Where a definition names its precession model (Newcomb's, IAU 1976), the shift at the
  // epoch between that model and the modern one: the equinox of the epoch taken to J2000 by
  // the one and back by the other lands this far (degrees) from where it started.
  double modelShift = 0.0;
};

Epoch EpochOf(Ayanamsa ayanamsa) {
  constexpr double kJ1900 = 2415020.0;
  switch (ayanamsa) {
    case Ayanamsa::kFaganBradley:
      return {2433282.42346, 24.042044444, -0.000114607};
    case Ayanamsa::kLahiri:
      return {2435553.5, 23.250182778 - 0.004658035, 0.000036212};
    case Ayanamsa::kDeLuce:
      return {1721057.5, 0.0};
    case Ayanamsa::kRaman:
      return {kJ1900, 360.0 - 338.98556, -0.000229987};
    case Ayanamsa::kKrishnamurti:
      return {kJ1900, 360.0 - 337.636111, -0.000229987};
    case Ayanamsa::kDjwhalKhul:
      return {kJ1900, 360.0 - 333.0369024};
    case Ayanamsa::kYukteshwar:
      return {kJ1900, 360.0 - 338.917778};
    case Ayanamsa::kJnBhasin:
      return {kJ1900, 360.0 - 338.634444};
    default:
      return {1927135.8747793, 0.0};
  }
}

double Centuries(double julianDay) {
  return (julianDay - kJ2000) / 36525.0;
}

using Vector3 = std::array<double, 3>;

Vector3 Times(const Matrix3& m, const Vector3& v) {
  Vector3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}
Vector3 TransposeTimes(const Matrix3& m, const Vector3& v) {
  Vector3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
  return r;
}

// Ecliptic longitude and latitude (degrees) of an equatorial vector, on the ecliptic of
// obliquity e (radians).
void EclipticOf(const Vector3& v, double e, double& longitude, double& latitude) {
  const double y = v[1] * std::cos(e) + v[2] * std::sin(e);
  const double z = -v[1] * std::sin(e) + v[2] * std::cos(e);
  longitude = std::atan2(y, v[0]) * kToDegrees;
  latitude = std::atan2(z, std::hypot(v[0], y)) * kToDegrees;
}

double EpochAyanamsa(Ayanamsa ayanamsa, double julianDay) {
  const Epoch epoch = EpochOf(ayanamsa);
  const double t0 = Centuries(epoch.julianDay);
  // The equinox of date, taken to J2000 and on to the mean equator of the epoch.
  const Vector3 atJ2000 = TransposeTimes(PrecessionMatrix(Centuries(julianDay)), {1.0, 0.0, 0.0});
  const Vector3 atEpoch = Times(PrecessionMatrix(t0), atJ2000);
  double longitude = 0.0;
  double latitude = 0.0;
  EclipticOf(atEpoch, PrecessionAnglesAt(t0).obliquity, longitude, latitude);
  return NormalizeDegrees(epoch.degrees + epoch.modelShift - longitude);
}

// The Galactic Centre's longitude of date, with the annual aberration, less 240 degrees.
double GalacticCenterAyanamsa(double julianDay) {
  const double t = Centuries(julianDay);
  const double ra = (17.0 + 45.0 / 60.0 + 40.03599 / 3600.0) * 15.0 * kToRadians;
  const double dec = -(29.0 + 28.1699 / 3600.0) * kToRadians;
  const Vector3 j2000{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  double longitude = 0.0;
  double latitude = 0.0;
  EclipticOf(Times(PrecessionMatrix(t), j2000), PrecessionAnglesAt(t).obliquity, longitude,
             latitude);
  // The Sun's true longitude to about 0.01 degree, and the Earth's orbital eccentricity and
  // perihelion, for the aberration in longitude (Meeus, Astronomical Algorithms, ch. 23, 25).
  const double meanLongitude = 280.46646 + 36000.76983 * t;
  const double meanAnomaly = (357.52911 + 35999.05029 * t) * kToRadians;
  const double sun = meanLongitude + (1.914602 - 0.004817 * t) * std::sin(meanAnomaly) +
                     0.019993 * std::sin(2.0 * meanAnomaly) +
                     0.000289 * std::sin(3.0 * meanAnomaly);
  const double eccentricity = 0.016708634 - 0.000042037 * t;
  const double perihelion = 102.93735 + 1.71946 * t;
  constexpr double kAberration = 20.49552 / 3600.0;  // degrees
  const double aberration = kAberration *
                            (-std::cos((sun - longitude) * kToRadians) +
                             eccentricity * std::cos((perihelion - longitude) * kToRadians)) /
                            std::cos(latitude * kToRadians);
  return NormalizeDegrees(longitude + aberration - 240.0);
}

}  // namespace

double AyanamsaDegrees(Ayanamsa ayanamsa, double julianDay) {
  RequireFinite(julianDay, EngineStep::kAyanamsa);
  const double degrees = ayanamsa == Ayanamsa::kGalacticCenter ? GalacticCenterAyanamsa(julianDay)
                                                               : EpochAyanamsa(ayanamsa, julianDay);
  return RequireFinite(degrees, EngineStep::kAyanamsa);
}

}  // namespace celestra::engine
