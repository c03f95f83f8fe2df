// Offsets from the system's tz database against Python's zoneinfo on the same files
// (tests/app/tz_cases.txt, made by tools/make_tz_fixture.py).
#include "app/time_zone.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/tzif.hpp"
#include "platform/small_file.hpp"

namespace celestra::app {
namespace {

// Each data line gives a zone, a local date and time, the expected kind, and two offsets with
// their summer-time flags. Both offsets are compared for unique times too, so the fixture must
// fill in both on every line.
TEST(TimeZone, HistoricalCasesAgreeWithAnIndependentImplementation) {
  std::ifstream in(std::string(CELESTRA_TEST_DATA_DIR) + "/tz_cases.txt");
  ASSERT_TRUE(in);
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string zone, date, time, kind;
    int earlier = 0, earlierDst = 0, later = 0, laterDst = 0;
    fields >> zone >> date >> time >> kind >> earlier >> earlierDst >> later >> laterDst;
    ASSERT_FALSE(fields.fail()) << line;
    CivilDate d{std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                std::stoi(date.substr(8, 2))};
    int minutes = std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3, 2));
    // ResolveLocalTime throws for an unknown zone; asking first ends the test with the fixture
    // line named when the system's database lacks it.
    ASSERT_TRUE(IsTimeZone(zone)) << line;
    LocalTimeZone got = ResolveLocalTime(zone, d, minutes);
    // The position of each word must equal the numeric value of its enumerator.
    const char* kinds[] = {"unique", "ambiguous", "skipped"};
    EXPECT_EQ(kinds[static_cast<int>(got.kind)], kind) << line;
    EXPECT_EQ(got.earlier.seconds, earlier) << line;
    EXPECT_EQ(got.earlier.summer, earlierDst != 0) << line;
    EXPECT_EQ(got.later.seconds, later) << line;
    EXPECT_EQ(got.later.summer, laterDst != 0) << line;
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

// Early April 1976 is still standard time in New York, as summer time began on the last Sunday of
// that month. London in June 1941 was on double summer time, two hours ahead of Greenwich.
TEST(TimeZone, AbbreviationsComeFromTheDatabase) {
  EXPECT_EQ(ResolveLocalTime("America/New_York", {1976, 4, 7}, 15 * 60 + 30).earlier.abbreviation,
            "EST");
  EXPECT_EQ(ResolveLocalTime("America/New_York", {1976, 7, 4}, 15 * 60 + 30).earlier.abbreviation,
            "EDT");
  EXPECT_EQ(ResolveLocalTime("Europe/London", {1941, 6, 1}, 12 * 60).earlier.abbreviation, "BDST");
}

TEST(TimeZone, NamesOutsideTheDatabaseAreUnknown) {
  for (const char* name : {"America/New_York", "Europe/Paris", "UTC", "Etc/GMT+5"})
    EXPECT_TRUE(IsTimeZone(name)) << name;
  // A name must match exactly: wrong case, a doubled or trailing slash, a trailing space, an
  // absolute path and steps to a parent directory are refused, and so is a bare directory such as
  // Europe.
  for (const char* name : {"", "Nowhere/City", "america/new_york", "../../etc/passwd",
                           "/usr/share/zoneinfo/UTC", "Europe//Paris", "Europe/Paris/", "EST5EDT ",
                           // files of the database that are not zones of their own
                           "zone.tab", "tzdata.zi", "leapseconds", "Factory", "posix/Europe/Paris",
                           "right/Europe/Paris", "Europe"})
    EXPECT_FALSE(IsTimeZone(name)) << name;
  EXPECT_THROW(ResolveLocalTime("Nowhere/City", {2000, 1, 1}, 0), std::runtime_error);
}

// Each case spoils one thing in a good file read from the system, so the test needs Europe/Paris
// under /usr/share/zoneinfo.
TEST(TimeZone, DamagedZoneFilesAreRefused) {
  std::string good;
  ASSERT_EQ(platform::ReadSmallFile("/usr/share/zoneinfo/Europe/Paris", 1 << 20, good), 0);
  // The untouched file must parse first; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(TzifZone::Parse(good));
  // The counts of the 64-bit header start 20 bytes after its magic.
  std::size_t second = good.find("TZif", 4);
  // The search begins past the first magic, so it finds the second header. A file with 32-bit data
  // alone has none, and the offsets below would be meaningless.
  ASSERT_NE(second, std::string::npos);
  // Works on a copy, so damage from one case does not carry into the next.
  auto withByte = [&](std::size_t at, char value) {
    std::string bad = good;
    bad[at] = value;
    return bad;
  };
  // The header's counts are four-byte big-endian numbers, so + 3 reaches the lowest byte of one.
  // Leap seconds are the third count (2 * 4) and types the fifth (4 * 4). Setting the type byte to
  // 0 empties the count only while it is below 256. The cut at 30 falls inside the first header,
  // which is 44 bytes long.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not TZif", "TZjf" + good.substr(4)},
      {"cut in the first header", good.substr(0, 30)},
      {"cut in the 32-bit data", good.substr(0, 60)},
      {"cut in the 64-bit data", good.substr(0, second + 60)},
      {"no second header", good.substr(0, second)},
      {"no types", withByte(second + 20 + 4 * 4 + 3, 0)},
      {"leap seconds", withByte(second + 20 + 2 * 4 + 3, 1)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(TzifZone::Parse(bytes)) << what;
}

TEST(TimeZone, CalendarDatesAreJulianBeforeTheReform) {
  struct Case {
    CivilDate date;
    bool exists;
  };
  // Up to 4 October 1582 every fourth year is a leap year, so 1500 has a 29 February. From 15
  // October century years need to divide by 400: 1600 and 2000 do, 1700 and 1900 do not. The ten
  // days between do not exist. Year 0 is 1 B.C., so -4 divides by four and is a leap year, while
  // -1 is not.
  const Case cases[] = {
      {{1500, 2, 29}, true},   // Julian leap year
      {{1700, 2, 29}, false},  // Gregorian common year
      {{1600, 2, 29}, true},  {{1900, 2, 29}, false},
      {{2000, 2, 29}, true},  {{1582, 10, 4}, true},  // last Julian day
      {{1582, 10, 5}, false}, {{1582, 10, 14}, false},
      {{1582, 10, 15}, true},  // first Gregorian day
      {{1976, 2, 30}, false}, {{1976, 4, 31}, false},
      {{1976, 13, 1}, false}, {{1976, 0, 1}, false},
      {{1976, 1, 0}, false},  {{-44, 3, 15}, true},
      {{-4, 2, 29}, true},   // 5 B.C., a Julian leap year in the astronomical count
      {{-1, 2, 29}, false},  // 2 B.C.
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsCalendarDate(c.date), c.exists)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

}  // namespace
}  // namespace celestra::app
