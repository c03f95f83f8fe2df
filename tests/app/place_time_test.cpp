// The clock of historical births at their own places (tests/app/historical_births.txt, made by
// tools/make_birth_fixture.py): the place's mean time before the zone's first change, Python's
// zoneinfo after it.
#include "app/place_time.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace celestra::app {
namespace {

// Each data line of the fixture gives a zone, a longitude, a local date and time, then the
// expected kind and two offsets, each with a flag for place mean time. The longitude reaches
// ResolvePlaceTime through MeanTimeSeconds, so a change in its rounding shows up here too.
TEST(PlaceTime, HistoricalBirthsAgreeWithLongitudeAndAnIndependentImplementation) {
  std::ifstream in(std::string(CELESTRA_TEST_DATA_DIR) + "/historical_births.txt");
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string zone, date, time, kind;
    double longitude = 0;
    int earlier = 0, earlierMean = 0, later = 0, laterMean = 0;
    fields >> zone >> longitude >> date >> time >> kind >> earlier >> earlierMean >> later >>
        laterMean;
    // A missing or non-numeric field fails the stream; stopping here keeps leftover zeros from
    // being compared as expected offsets.
    ASSERT_FALSE(fields.fail()) << line;
    // The parts are cut at fixed columns, so the fixture needs four-digit years and two-digit
    // months, days, hours and minutes.
    CivilDate d{std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                std::stoi(date.substr(8, 2))};
    int minutes = std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3, 2));
    LocalTimeZone got = ResolvePlaceTime(zone, d, minutes, MeanTimeSeconds(longitude));
    // Indexed by the numeric value of the kind, so the order must follow the enumerators.
    const char* kinds[] = {"unique", "ambiguous", "skipped"};
    EXPECT_EQ(kinds[static_cast<int>(got.kind)], kind) << line;
    EXPECT_EQ(got.earlier.seconds, earlier) << line;
    EXPECT_EQ(got.earlier.placeMeanTime, earlierMean != 0) << line;
    EXPECT_EQ(got.later.seconds, later) << line;
    EXPECT_EQ(got.later.placeMeanTime, laterMean != 0) << line;
    ++cases;
  }
  // Without this floor, a fixture holding only comments would pass with nothing compared.
  EXPECT_GT(cases, 30);
}

// A degree is four minutes of time: -0.13 degrees gives -0.52 minutes, which rounds to -1 minute,
// or -60 seconds.
TEST(PlaceTime, MeanTimeIsTheLongitudeToTheMinute) {
  const std::pair<double, int> cases[] = {
      {9.99155, 2400}, {-84.51439, -20280}, {7.68682, 1860}, {0.1, 0}, {-0.13, -60},
      {180, 43200},    {-180, -43200},      {13.375, 3240},  // 53.5 minutes of time: the half
                                                             // rounds away from zero
  };
  for (const auto& [longitude, seconds] : cases)
    EXPECT_EQ(MeanTimeSeconds(longitude), seconds) << longitude;
}

TEST(PlaceTime, TheZonesFirstPeriodIsFoundOnlyWhereItIsLocalMeanTime) {
  auto berlin = FirstMeanTimePeriod("Europe/Berlin");
  ASSERT_TRUE(berlin.has_value());
  EXPECT_EQ(berlin->seconds, 3208);  // +0:53:28
  // The end is counted in UTC: local midnight starting 1 April 1893, less 0:53:28, is 23:06:32 on
  // 31 March. ClockSeconds takes whole minutes, so the remaining 6:32 is added as seconds.
  EXPECT_EQ(berlin->end, ClockSeconds({1893, 3, 31}, 23 * 60) + 6 * 60 + 32);
  EXPECT_EQ(berlin->next.abbreviation, "CET");
  EXPECT_FALSE(FirstMeanTimePeriod("UTC").has_value());
  EXPECT_FALSE(FirstMeanTimePeriod("Etc/GMT+5").has_value());
  EXPECT_THROW(FirstMeanTimePeriod("Nowhere/City"), std::runtime_error);
}

TEST(PlaceTime, ZonesHaveTheirCountryAndSomeCountriesAWellKnownHistory) {
  EXPECT_EQ(ZoneCountry("Europe/Berlin"), "DE");
  EXPECT_EQ(ZoneCountry("America/New_York"), "US");
  EXPECT_EQ(ZoneCountry("Asia/Kolkata"), "IN");
  EXPECT_EQ(ZoneCountry("UTC"), "");
  EXPECT_EQ(ZoneCountry("../zone.tab"), "");
  for (const char* known : {"US", "CA", "GB", "DE", "FR", "AU", "NZ"})
    EXPECT_TRUE(WellDocumentedBefore1970(known)) << known;
  // The codes are compared with their case, and an empty country, as ZoneCountry gives for UTC,
  // counts as not well documented.
  for (const char* guessed : {"IN", "NG", "CN", "BR", "", "us"})
    EXPECT_FALSE(WellDocumentedBefore1970(guessed)) << guessed;
}

}  // namespace
}  // namespace celestra::app
