#pragma once

namespace celestra::engine {

// The four time and frame values every later step of a chart starts from.
struct TimeScales {
  double julianDay;  // Julian Day at 0h universal time of the civil date (whole number + 0.5)
  double centuries;  // T: Julian centuries of 36525 days from JD 2415020.0, including the time
  float obliquity;   // mean obliquity of the ecliptic, radians (kept as a single)
  float ramc;        // local sidereal time as an angle, radians, 0 <= ramc < 2 pi (a single)
};

// ComputeTimeScales: Julian Day, time argument, obliquity and local sidereal time.
//
// Inputs:  year, month (1..12), day of the civil date; dates before 1582 October 15 are Julian
//          calendar dates, later ones Gregorian; years may be 0 or negative (astronomical count).
//          universalHours: universal time of the moment in decimal hours, clock time plus the
//          zone offset (positive west); never reduced to one day, so it may be negative or 24 and
//          above; the Julian Day keeps the civil date and only T moves.
//          westLongitude: geographic longitude in decimal degrees, positive west.
// Outputs: see TimeScales. T = 1 exactly at 2000 January 1, 12h.
// Notes:   The sidereal angle is (6.64607 + 2400.05 T + 0.0000258 T^2 + U) * 15 - westLongitude
//          degrees reduced into one turn; the obliquity is 23.4523 degrees less
//          ((-0.00181 T + 0.0059) T + 46.845) T arc seconds. Both are stored as singles; a value
//          that would round to 2 pi in single precision is stored as 0.
//          Inputs that are not finite numbers throw Failure{5, kTimeScales}.
TimeScales ComputeTimeScales(double year, double month, double day, double universalHours,
                             double westLongitude);

// The Julian Day at 0h of a civil date alone (the first step of ComputeTimeScales).
double JulianDayOfDate(double year, double month, double day);

}  // namespace celestra::engine
