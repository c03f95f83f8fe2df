#include "engine/calendar.hpp"

#include <gtest/gtest.h>

#include "engine/time_scales.hpp"

namespace celestra::engine {
namespace {

bool GregorianLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
bool JulianLeap(int y) {
  return y % 4 == 0;
}

int DaysIn(int month, bool leap) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Walks the calendar day by day from (y, m, d) up to the last day of `lastYear` (or until
// `stop` returns true) and checks that each day's Julian Day is one more than the day before's
// and comes back as the same date.
template <typename Leap, typename Stop>
void ExpectRoundTrip(int y, int m, int d, Leap leap, Stop stop) {
  double previous = JulianDayOfDate(y, m, d) - 1.0;
  int failures = 0;
  while (!stop(y, m, d) && failures < 5) {
    const double jd = ComputeTimeScales(y, m, d, 0.0, 0.0).julianDay;
    const CalendarDate date = CalendarFromJulianDay(jd);
    const bool ok = jd == previous + 1.0 && date.year == y && date.month == m &&
                    date.day == static_cast<float>(d);
    if (!ok) {
      ++failures;
      ADD_FAILURE() << y << "-" << m << "-" << d << ": JD " << jd << " after " << previous
                    << " gives " << date.year << "-" << date.month << "-" << date.day;
    }
    previous = jd;
    if (++d > DaysIn(m, leap(y))) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(CalendarTest, EveryGregorianDayFrom1582To2400ComesBack) {
  // Includes March 1 of 1700, 1800, 1900, 2100, 2200 and 2300, which must not come back as a
  // February 29 that does not exist.
  ExpectRoundTrip(1582, 10, 15, GregorianLeap, [](int y, int, int) { return y > 2400; });
}

TEST(CalendarTest, EveryJulianDayFromYear1To1582October4ComesBack) {
  ExpectRoundTrip(1, 1, 1, JulianLeap,
                  [](int y, int m, int d) { return y == 1582 && m == 10 && d == 5; });
}

TEST(CalendarTest, TheDayAfter1582October4Is1582October15) {
  const CalendarDate next = CalendarFromJulianDay(JulianDayOfDate(1582, 10, 4) + 1.0);
  EXPECT_EQ(next.year, 1582);
  EXPECT_EQ(next.month, 10);
  EXPECT_EQ(next.day, 15.0f);
}

TEST(CalendarTest, FractionOfADayIsFlooredIntoTheDay) {
  struct Case {
    double julianDay;
    double year, month;
    float day;
  };
  const Case cases[] = {
      {2451544.5, 2000, 1, 1},  {2451545.0, 2000, 1, 1},   {2451545.49, 2000, 1, 1},
      {2451545.5, 2000, 1, 2},  {2436116.31, 1957, 10, 4}, {1842713.0, 333, 1, 27},
      {2299160.0, 1582, 10, 4}, {2299160.5, 1582, 10, 15},
  };
  for (const auto& c : cases) {
    const CalendarDate date = CalendarFromJulianDay(c.julianDay);
    EXPECT_EQ(date.year, c.year) << c.julianDay;
    EXPECT_EQ(date.month, c.month) << c.julianDay;
    EXPECT_EQ(date.day, c.day) << c.julianDay;
  }
}

}  // namespace
}  // namespace celestra::engine
