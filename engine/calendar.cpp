/*
 * Turns a Julian Day into a civil date by counting days in years that begin in March, so a leap
 * day falls at the year's end.
 */
#include "engine/calendar.hpp"

#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {

CalendarDate CalendarFromJulianDay(double julianDay) {
  RequireFinite(julianDay, EngineStep::kCalendar);
  const double j = julianDay + 0.5;
  const double z = std::trunc(j);
  const double f = j - z;
  double a = z;
  // Day 2299161, the first Gregorian one, gets alpha 11 and is shifted by 1 + 11 - 2 = 10 days.
  if (z > 2299160.0) {
    const double alpha = Int((z - 1867216.25) / 36524.25);
    a = z + 1.0 + alpha - Int(alpha / 4.0);
  }
  const double b = a + 1524.0;
  const double c = Int((b - 122.1) / 365.25);
  const double d = Int(365.25 * c);
  const double e = Int((b - d) / 30.6001);

  CalendarDate date{};
  date.day = static_cast<float>(Int(b - d - Int(30.6001 * e) + f));
  date.month = e < 13.5 ? e - 1.0 : e - 13.0;
  date.year = date.month < 2.5 ? c - 4715.0 : c - 4716.0;
  return date;
}

}  // namespace celestra::engine
