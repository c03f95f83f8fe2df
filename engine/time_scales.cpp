#include "engine/time_scales.hpp"

#include <cmath>
#include <initializer_list>

#include "engine/angle_units.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

double JulianDayOfDate(double year, double month, double day) {
  double y = year;
  double m = month;
  if (m == 1.0 || m == 2.0) {
    y -= 1.0;
    m += 12.0;
  }
  // The Gregorian correction starts on 1582 October 15; January and February count as months 13
  // and 14 of the year before, also for this test.
  const bool julianCalendar =
      y < 1582.0 || (y == 1582.0 && m < 10.0) || (y == 1582.0 && m == 10.0 && day < 15.0);
  double b = 0.0;
  if (!julianCalendar) {
    const double a = Int(y / 100.0);
    b = 2.0 - a + Int(a / 4.0);
  }
  return b + Int(365.25 * y) + Int(30.6001 * m + 30.6001) + day + 1720994.5;
}

TimeScales ComputeTimeScales(double year, double month, double day, double universalHours,
                             double westLongitude) {
  for (const double input : {year, month, day, universalHours, westLongitude}) {
    RequireFinite(input, EngineStep::kTimeScales);
  }
  const double jd = JulianDayOfDate(year, month, day);
  const double t =
      RequireFinite((jd - 2415020.0 + universalHours / 24.0) / 36525.0, EngineStep::kTimeScales);

  const double seconds = ((-0.00181 * t + 0.0059) * t + 46.845) * t;
  const float obliquity = ToSingle(Radians(23.4523 - seconds / 3600.0), EngineStep::kTimeScales);

  // The bracket is the Greenwich sidereal time in hours: T already holds U / 24, so adding U once
  // more gives the sidereal time of the moment rather than of 0h.
  const double theta = RequireFinite(
      (6.64607 + 2400.05 * t + 0.0000258 * t * t + universalHours) * 15.0 - westLongitude,
      EngineStep::kTimeScales);
  float ramc = static_cast<float>(Radians(NormalizeDegrees(theta)));
  if (static_cast<double>(ramc) >= kTwoPi) ramc = 0.0f;

  return TimeScales{jd, t, obliquity, ramc};
}

}  // namespace celestra::engine
