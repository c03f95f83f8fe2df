// Birth options by place, zone, ISO date and 24-hour time turned into the typed forms.
#include "app/birth_resolution.hpp"

#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "chart/birth_data.hpp"

namespace celestra::app {
namespace {

// The typed form is degrees, a point and two digits of minutes, not decimal degrees. Each number
// goes to both functions, so the two expected texts differ only in sign, longitude counting west
// as positive. For 40.71427, 0.71427 * 60 = 42.86 rounds to 43, which gives "40.43" as a latitude
// and "-40.43" as a longitude.
TEST(TypedForms, RoundToTheMinuteWestAndNorthPositive) {
  struct Case {
    double degrees;
    const char* longitude;  // from degrees east
    const char* latitude;   // from degrees north
  };
  // Rounding must come before the text is split into degrees and minutes, or 10.99333 would print
  // 60 minutes. The sign must be decided after rounding, or -0.0001 would print as a negative
  // zero, while -0.1 is 6 minutes and keeps its sign.
  const Case cases[] =
      {
          {-74.00597, "74.00", "-74.00"}, {40.71427, "-40.43", "40.43"},
          {2.3488, "-2.21", "2.21"},      {-23.5475, "23.33", "-23.33"},
          {10.99333, "-11.00", "11.00"},  // 59.6 minutes carry into the degree
          {-0.0001, "0.00", "0.00"},      {0.0001, "0.00", "0.00"},  // no sign on zero
          {-0.1, "0.06", "-0.06"},        {-179.99999, "180.00", "-180.00"},
      };
  for (const auto& c : cases) {
    EXPECT_EQ(TypedLongitude(c.degrees), c.longitude) << c.degrees;
    EXPECT_EQ(TypedLatitude(c.degrees), c.latitude) << c.degrees;
  }

  // The input is seconds east of UT; the typed zone is hours and minutes with west positive, so
  // the sign flips here too. Seconds round to the nearest minute: 1172 s is 19.53 minutes and
  // becomes "-0.20", while -75 s is 1.25 minutes and becomes "0.01".
  const std::pair<int, const char*> zones[] = {
      {-18000, "5.00"}, {-14400, "4.00"}, {0, "0.00"},       {3600, "-1.00"},
      {19800, "-5.30"}, {20700, "-5.45"}, {45900, "-12.45"}, {-17762, "4.56"},  // LMT 4:56:02
      {1172, "-0.20"},  // Amsterdam mean time +0:19:32
      {-75, "0.01"},    // Greenwich mean time -0:01:15
  };
  for (const auto& [seconds, typed] : zones) EXPECT_EQ(TypedZone(seconds), typed) << seconds;
  // Unlike the typed zone, this text for messages counts east as positive and keeps the seconds,
  // so -17762 stays exact as 4:56:02. Minutes and seconds that are zero are dropped.
  EXPECT_EQ(OffsetText(-18000), "UT-5");
  EXPECT_EQ(OffsetText(19800), "UT+5:30");
  EXPECT_EQ(OffsetText(-17762), "UT-4:56:02");
  EXPECT_EQ(OffsetText(0), "UT+0");
}

// Fills the option map directly, so the tests bypass command-line parsing. Keys carry their
// leading dashes, and an option left out of the map counts as not given.
ParsedArguments Args(std::map<std::string, std::string> values) {
  ParsedArguments parsed;
  parsed.values = std::move(values);
  return parsed;
}

// ResolveBirthOptions rewrites the arguments in place, and BirthFromArguments then reads the
// rewritten values. Checking both the texts and the resulting hours shows that the two agree on
// what a typed time means.
TEST(ResolveBirthOptions, IsoDatesAndTwentyFourHourTimesBecomeTheTypedForms) {
  struct Case {
    const char* date;
    const char* time;
    const char* typedDate;
    const char* typedTime;
    const char* ampm;
    double universalHours;  // with --zone 0, after the chart's own PM correction
  };
  // Hour 0 becomes 12 AM and hour 12 becomes 12 PM; from 13 on, 12 is subtracted. 29 February 1500
  // is accepted because the Julian calendar, in force before October 1582, has a leap day every
  // fourth year. A negative year keeps its sign and its four digits.
  const Case cases[] = {
      {"1976-04-07", "15:30", "04.07.1976", "3.30", "PM", 15.5},
      {"1976-04-07", "00:00", "04.07.1976", "12.00", "AM", 0},
      {"1976-04-07", "00:30", "04.07.1976", "12.30", "AM", 0.5},
      {"1976-04-07", "12:00", "04.07.1976", "12.00", "PM", 12},
      {"1976-04-07", "12:45", "04.07.1976", "12.45", "PM", 12.75},
      {"1976-04-07", "9:05", "04.07.1976", "9.05", "AM", 9 + 5 / 60.0},
      {"1976-04-07", "23:59", "04.07.1976", "11.59", "PM", 23 + 59 / 60.0},
      {"1500-02-29", "11:00", "02.29.1500", "11.00", "AM", 11},
      {"0033-04-03", "11:00", "04.03.0033", "11.00", "AM", 11},
      {"-0044-03-15", "11:00", "03.15.-0044", "11.00", "AM", 11},
      {"1976-04-07", "3.30", "04.07.1976", "3.30", "PM", 15.5},  // typed time left alone
      {"4.7.1976", "15:30", "4.7.1976", "3.30", "PM", 15.5},     // typed date left alone
  };
  for (const auto& c : cases) {
    // Zone, longitude and latitude are all given, so nothing has to be looked up from a place or
    // time zone, which is why Used() must be false below.
    auto parsed = Args(
        {{"--date", c.date}, {"--time", c.time}, {"--zone", "0"}, {"--long", "0"}, {"--lat", "0"}});
    // A time without a colon is already in the typed 12-hour form and needs its half of the day
    // stated. The option cannot be added to every row, because --ampm beside a 24-hour time is an
    // error.
    if (std::string(c.time).find(':') == std::string::npos) parsed.values["--ampm"] = "PM";
    auto resolved = ResolveBirthOptions(parsed);
    EXPECT_FALSE(resolved.Used()) << c.date << " " << c.time;
    EXPECT_EQ(parsed.values["--date"], c.typedDate) << c.date;
    EXPECT_EQ(parsed.values["--time"], c.typedTime) << c.time;
    EXPECT_EQ(parsed.values["--ampm"], c.ampm) << c.time;
    chart::BirthData birth;
    BirthFromArguments(parsed, birth);
    // BirthFromArguments leaves the afternoon's 12 hours out, so they are added here. For 12:45 it
    // must therefore give 0.75 from "12.45", which becomes 12.75; for 12.30 AM nothing is added
    // and 0.5 stands.
    if (birth.AmPm == "PM") birth.UniversalHours += 12;
    EXPECT_NEAR(birth.UniversalHours, c.universalHours, 1e-5) << c.date << " " << c.time;
  }
}

TEST(ResolveBirthOptions, BadDatesTimesAndZonesNameTheProblem) {
  // Each row breaks one rule and expects a fragment of the message for it. 10 October 1582 falls
  // in the ten days dropped at the change to the Gregorian calendar, and 1700 is no leap year in
  // that calendar, unlike 1500 in the Julian one. Typed dates and times are also range-checked
  // when --tz is given.
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{{"--date", "1976-02-30"}, {"--time", "12:00"}, {"--zone", "5"}}, "no day 30"},
      {{{"--date", "1976-13-01"}, {"--time", "12:00"}, {"--zone", "5"}}, "no month 13"},
      {{{"--date", "1582-10-10"}, {"--time", "12:00"}, {"--zone", "5"}}, "October 1582"},
      {{{"--date", "1700-02-29"}, {"--time", "12:00"}, {"--zone", "5"}}, "no day 29"},
      {{{"--date", "1976-4-7"}, {"--time", "12:00"}, {"--zone", "5"}}, "YYYY-MM-DD"},
      {{{"--date", "76-04-07"}, {"--time", "12:00"}, {"--zone", "5"}}, "YYYY-MM-DD"},
      {{{"--date", "1976-04-07"}, {"--time", "24:00"}, {"--zone", "5"}}, "00:00 to 23:59"},
      {{{"--date", "1976-04-07"}, {"--time", "12:60"}, {"--zone", "5"}}, "00:00 to 23:59"},
      {{{"--date", "1976-04-07"}, {"--time", "12:5"}, {"--zone", "5"}}, "expected HH:MM"},
      {{{"--date", "1976-04-07"}, {"--time", "123:00"}, {"--zone", "5"}}, "expected HH:MM"},
      {{{"--date", "1976-04-07"}, {"--time", ":30"}, {"--zone", "5"}}, "expected HH:MM"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}, {"--ampm", "PM"}, {"--zone", "5"}},
       "--ampm"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}, {"--tz", "Mars/Olympus_Mons"}},
       "unknown time zone 'Mars/Olympus_Mons'"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}, {"--tz", "../../../etc/passwd"}},
       "unknown time zone"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}}, "missing --zone (or --tz or --place)"},
      {{{"--date", "2.30.1976"}, {"--time", "12:00"}, {"--tz", "America/New_York"}},
       "'2.30.1976' has day 30 (expected 1 to 29: February 1976 has 29 days)"},
      {{{"--date", "1976-04-07"},
        {"--time", "99.00"},
        {"--ampm", "AM"},
        {"--tz", "America/New_York"}},
       "'99.00' is out of range (expected 0.00 to 23.59, HH.MM)"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}, {"--tz", "UTC"}, {"--fold", "both"}},
       "expected earlier or later"},
      {{{"--date", "1976-04-07"}, {"--time", "12:00"}, {"--zone", "5"}, {"--pick", "2"}},
       "--pick needs --place"},
  };
  for (const auto& [values, message] : cases) {
    auto parsed = Args(values);
    try {
      ResolveBirthOptions(parsed);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "accepted; expected: " << message;
    } catch (const UsageError& error) {
      EXPECT_NE(error.message.find(message), std::string::npos) << error.message;
    }
  }
}

TEST(ResolveBirthOptions, ZoneFromTheTimeZoneIncludesSummerTime) {
  struct Case {
    const char* date;
    const char* time;
    const char* fold;
    const char* zone;
    bool summer;
  };
  // In both clock changes "earlier" selects the offset in force before the change and "later" the
  // one after it. For the skipped 02:30 in March that is 5.00 and then 4.00; for the repeated
  // 01:30 in November it is 4.00 and then 5.00.
  const Case cases[] = {
      {"1976-04-07", "15:30", "", "5.00", false},
      {"1976-07-04", "15:30", "", "4.00", true},
      {"2021-11-07", "01:30", "earlier", "4.00", true},  // the first pass of the repeated hour
      {"2021-11-07", "01:30", "later", "5.00", false},
      {"2021-03-14", "02:30", "earlier", "5.00", false},  // skipped: read at the old offset
      {"2021-03-14", "02:30", "later", "4.00", true},
      {"1976-04-07", "15:30", "later", "5.00", false},  // --fold changes nothing elsewhere
      {"1850-01-01", "12:00", "", "4.56", false},       // local mean time
  };
  for (const auto& c : cases) {
    auto parsed = Args({{"--date", c.date},
                        {"--time", c.time},
                        {"--tz", "America/New_York"},
                        {"--long", "74.00"},
                        {"--lat", "40.43"}});
    // The option is left out altogether when the row has none, since an empty value would be a
    // different input from no --fold.
    if (*c.fold != '\0') parsed.values["--fold"] = c.fold;
    auto resolved = ResolveBirthOptions(parsed);
    EXPECT_EQ(parsed.values["--zone"], c.zone) << c.date << " " << c.time << " " << c.fold;
    EXPECT_EQ(resolved.zoneName, "America/New_York");
    EXPECT_EQ(resolved.offset.summer, c.summer) << c.date << " " << c.time << " " << c.fold;
  }
}

TEST(ResolveBirthOptions, RepeatedAndSkippedHoursNeedFoldAndGiveBothOffsets) {
  // The expected texts give the offsets in the order the clocks went through them, each with the
  // --zone value that would select it by hand.
  const std::pair<const char*, const char*> cases[] = {
      {"2021-11-07",
       "happens twice, first at UT-4 (EDT, summer time, --zone 4.00), then at "
       "UT-5 (EST, --zone 5.00)"},
      {"2021-03-14",
       "does not exist: the clocks went from UT-5 (EST, --zone 5.00) to UT-4 "
       "(EDT, summer time, --zone 4.00)"},
  };
  for (const auto& [date, message] : cases) {
    // The time has to fall inside the affected hour: 01:30 lies in the hour repeated in November,
    // 02:30 in the one skipped in March.
    auto parsed = Args({{"--date", date},
                        {"--time", std::string(date) == "2021-11-07" ? "01:30" : "02:30"},
                        {"--tz", "America/New_York"}});
    try {
      ResolveBirthOptions(parsed);
      ADD_FAILURE() << date;
    } catch (const UsageError& error) {
      EXPECT_NE(error.message.find(message), std::string::npos) << error.message;
      // The message must also name the option that settles the question.
      EXPECT_NE(error.message.find("--fold"), std::string::npos) << error.message;
    }
  }
}

TEST(ResolveBirthOptions, PlaceFillsWhatIsNotTypedAndTypedValuesWin) {
  auto parsed =
      Args({{"--date", "1976-04-07"}, {"--time", "15:30"}, {"--place", "New York City, NY"}});
  auto resolved = ResolveBirthOptions(parsed);
  // Fatal on failure, because the next line dereferences the place.
  ASSERT_TRUE(resolved.place);
  EXPECT_EQ(resolved.place->name, "New York City");
  // The place's -74.00597 and 40.71427 degrees arrive in typed form, and its time zone gives 5.00
  // because New York was still on standard time on 7 April 1976.
  EXPECT_EQ(parsed.values["--long"], "74.00");
  EXPECT_EQ(parsed.values["--lat"], "40.43");
  EXPECT_EQ(parsed.values["--zone"], "5.00");
  EXPECT_EQ(resolved.offset.abbreviation, "EST");

  // Typed --long, --lat and --zone win; --tz wins over the place's zone.
  auto typed = Args({{"--date", "1976-04-07"},
                     {"--time", "15:30"},
                     {"--place", "New York City"},
                     {"--long", "73.59"},
                     {"--lat", "40.45"},
                     {"--tz", "Europe/London"}});
  resolved = ResolveBirthOptions(typed);
  EXPECT_EQ(typed.values["--long"], "73.59");
  EXPECT_EQ(typed.values["--lat"], "40.45");
  EXPECT_EQ(typed.values["--zone"], "-1.00");  // British Summer Time from 21 March 1976
  EXPECT_EQ(resolved.zoneName, "Europe/London");
  auto zoneTyped = Args({{"--date", "1976-07-04"},
                         {"--time", "15:30"},
                         {"--place", "New York City"},
                         {"--zone", "5"}});
  resolved = ResolveBirthOptions(zoneTyped);
  // The typed zone stays exactly "5", neither reformatted to "5.00" nor replaced by the 4.00 that
  // New York's summer time would give in July. No time zone is consulted, so its name stays empty.
  EXPECT_EQ(zoneTyped.values["--zone"], "5");
  EXPECT_TRUE(resolved.zoneName.empty());
}

TEST(ResolveBirthOptions, AmbiguousAndUnknownPlaces) {
  // --pick must be a whole number from 1 up to the number of candidates, and a query such as ",
  // US" has a qualifier but no place name.
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{{"--place", "Springfield"}}, "ambiguous"},
      {{{"--place", "Springfield"}, {"--pick", "0"}}, "bad value for --pick"},
      {{{"--place", "Springfield"}, {"--pick", "1.5"}}, "bad value for --pick"},
      {{{"--place", "Springfield"}, {"--pick", "9999"}}, "expected 1 to"},
      {{{"--place", "Qwxzyville"}}, "no place is called 'Qwxzyville'"},
      {{{"--place", ", US"}}, "bad value for --place"},
      {{{"--place", std::string(300, 'x')}}, "longer than"},
  };
  for (const auto& [values, message] : cases) {
    auto parsed = Args(values);
    // A valid date and time are added to every row so that the place options are the only thing
    // left to refuse.
    parsed.values["--date"] = "1976-04-07";
    parsed.values["--time"] = "15:30";
    try {
      ResolveBirthOptions(parsed);
      ADD_FAILURE() << "accepted; expected: " << message;
    } catch (const UsageError& error) {
      EXPECT_NE(error.message.find(message), std::string::npos) << error.message;
    }
  }
  // The candidates are listed, and --pick takes them in that order.
  auto parsed = Args({{"--place", "Springfield"}});
  try {
    // ChoosePlace is called on its own here, so no date or time is needed.
    ChoosePlace(parsed);
    ADD_FAILURE();
  } catch (const UsageError& error) {
    // The leading line break and the number pin each candidate to its own line and position; the
    // larger Springfield comes first.
    EXPECT_NE(error.message.find("\n  1  Springfield, Missouri"), std::string::npos)
        << error.message;
    EXPECT_NE(error.message.find("\n  2  Springfield, Massachusetts"), std::string::npos)
        << error.message;
  }
  // The same query with --pick 2 must return the place listed second, so the list and the choice
  // have to share one order.
  parsed.values["--pick"] = "2";
  EXPECT_EQ(ChoosePlace(parsed).regionCode, "MA");
  auto unique = Args({{"--place", "Springfield, IL"}});
  // A region in the query leaves a single match, so no --pick is needed.
  EXPECT_EQ(ChoosePlace(unique).regionCode, "IL");
}

}  // namespace
}  // namespace celestra::app
