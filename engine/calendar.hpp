#pragma once

namespace celestra::engine {

// A civil date. All three are whole numbers; the day is held as a single.
struct CalendarDate {
  double month;  // 1..12
  float day;     // 1..31
  double year;   // astronomical year count (0 is 1 B.C.)
};

// CalendarFromJulianDay: the civil date of a Julian Day.
//
// Input:  julianDay, counted like ComputeTimeScales' Julian Day (0h of the date is a whole
//         number plus one half); a fraction of a day is carried into the day number and floored.
// Output: the date; Gregorian from 1582 October 15 (JD 2299160.5) on, Julian before.
// Notes:  The standard algorithm with the divisor 36524.25 and the subtrahend 122.1, so every
//         Julian Day made by ComputeTimeScales from a civil date comes back as that date.
//         A Julian Day that is not finite throws Failure{5, kCalendar}.
CalendarDate CalendarFromJulianDay(double julianDay);

}  // namespace celestra::engine
