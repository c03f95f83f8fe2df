/*
 * Pins down how a civil date, hours and a west longitude in degrees become a Julian day, a century
 * count T, an obliquity and a sidereal angle. The Julian day follows from the date alone, while
 * the hours enter T and the longitude shifts only the angle. Expected angles are written in
 * degrees and converted to float radians before comparing.
 */
#include "engine/time_scales.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/angle_units.hpp"

namespace celestra::engine {
namespace {

struct JulianDayCase {
  const char* what;
  double year, month, day;
  double expected;
};

TEST(JulianDayTest, CivilDatesGiveTheirJulianDayAtZeroHours) {
  // October 4 and October 15, 1582 are consecutive days here, 2299159.5 and 2299160.5. October 14
  // is still counted by the Julian rule, so it lands 9 above October 15.
  const JulianDayCase cases[] = {
      {"2000 January 1 (month 13 of 1999)", 2000, 1, 1, 2451544.5},
      {"first Gregorian day, B = -10", 1582, 10, 15, 2299160.5},
      {"1582 October 14 still takes B = 0", 1582, 10, 14, 2299169.5},
      {"last Julian day", 1582, 10, 4, 2299159.5},
      {"1583 February 1 is month 14 of 1582 and takes B = -10", 1583, 2, 1, 2299269.5},
      {"1957 October 4", 1957, 10, 4, 2436115.5},
      {"333 January 27, Julian calendar", 333, 1, 27, 1842712.5},
      {"year 0 (1 B.C.), January 1", 0, 1, 1, 1721057.5},
      {"-1000 July 12: INT is the floor", -1000, 7, 12, 1356000.5},
      {"-1001 August 17: floor of a negative product", -1001, 8, 17, 1355670.5},
      {"2100 March 1 after the common century year's February", 2100, 3, 1, 2488128.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(JulianDayOfDate(c.year, c.month, c.day), c.expected) << c.what;
    // Hours of 7.5 and a longitude of 30 must leave the Julian day at 0h of the date.
    EXPECT_DOUBLE_EQ(ComputeTimeScales(c.year, c.month, c.day, 7.5, 30).julianDay, c.expected)
        << c.what;
  }
}

TEST(TimeScalesTest, CenturiesCountFrom1900January0Point5) {
  // Noon makes this 2451545.0, which is 36525 days, one century, after 2415020.0.
  EXPECT_DOUBLE_EQ(ComputeTimeScales(2000, 1, 1, 12, 0).centuries, 1.0);
  EXPECT_DOUBLE_EQ(ComputeTimeScales(1899, 12, 31, 12, 0).centuries, 0.0);
}

TEST(TimeScalesTest, LateEveningInAWesternZoneKeepsTheCivilDateAndMovesOnlyT) {
  // 21h local time in zone +5 is 26h universal time on the same civil date.
  const TimeScales late = ComputeTimeScales(1990, 6, 15, 26.0, 75.0);
  const TimeScales nextDay = ComputeTimeScales(1990, 6, 16, 2.0, 75.0);
  EXPECT_DOUBLE_EQ(late.julianDay, JulianDayOfDate(1990, 6, 15));
  EXPECT_DOUBLE_EQ(late.julianDay + 1.0, nextDay.julianDay);
  EXPECT_NEAR(late.centuries, nextDay.centuries, 1e-15);
  EXPECT_FLOAT_EQ(late.ramc, nextDay.ramc);
}

TEST(TimeScalesTest, ObliquityAndSiderealTimeAtTheEpochAndOneCenturyLater) {
  // T = 0 at 1899 December 31, 12h UT: sidereal time (6.64607 + 12) h = 279.69105 degrees.
  const TimeScales epoch = ComputeTimeScales(1899, 12, 31, 12, 0);
  EXPECT_FLOAT_EQ(epoch.obliquity, static_cast<float>(Radians(23.4523)));
  EXPECT_FLOAT_EQ(epoch.ramc, static_cast<float>(Radians(279.69105)));
  // West longitude subtracts from the sidereal angle.
  EXPECT_FLOAT_EQ(ComputeTimeScales(1899, 12, 31, 12, 79.69105).ramc,
                  static_cast<float>(Radians(200.0)));

  const TimeScales century = ComputeTimeScales(2000, 1, 1, 12, 0);
  EXPECT_FLOAT_EQ(century.obliquity, static_cast<float>(Radians(23.4523 - 46.84909 / 3600.0)));
  // The sum is 2418.6960958 h, or 36280.441437 degrees; taking off 100 whole turns leaves about
  // 280.4414.
  const double theta = (6.64607 + 2400.05 + 0.0000258 + 12.0) * 15.0;
  EXPECT_FLOAT_EQ(century.ramc,
                  static_cast<float>(Radians(theta - 360.0 * std::floor(theta / 360.0))));
}

TEST(TimeScalesTest, SiderealAngleStaysInOneTurnFarFrom1900) {
  for (double year = -4000; year <= 6000; year += 137) {
    for (double west : {-540.0, -180.0, 0.0, 179.99, 720.5}) {
      for (double hours : {-30.0, 0.0, 23.99, 48.0}) {
        const TimeScales ts = ComputeTimeScales(year, 7, 19, hours, west);
        EXPECT_GE(ts.ramc, 0.0f);
        // The float nearest to a full turn lies slightly above it, so an angle that rounds up to
        // that float fails here.
        EXPECT_LT(static_cast<double>(ts.ramc), kTwoPi);
      }
    }
  }
}

}  // namespace
}  // namespace celestra::engine
