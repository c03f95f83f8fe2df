// Birth data by place name and IANA time zone through the real program: `celestra place`,
// and charts by --place/--tz/ISO date/24-hour time against the same charts typed.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// Drops each carriage return and keeps the line feeds. The ASCII file the dialogue writes can then
// be compared byte for byte with what the chart command prints.
std::string WithoutCr(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// The chart's JSON up to its last member of the typed form, without what --place adds.
std::string ChartMembers(const std::string& json) {
  // Both sides of a comparison must be cut at the same key. Without the key find gives npos, and
  // substr then returns the whole text.
  return json.substr(0, json.find("\"ascText\""));
}

// Puts the subcommand first, then birth, then more. Both vectors come by value, so birth can be
// built up in place while the constants passed in stay unchanged. Tests also use more for birth
// options that several runs share.
std::vector<std::string> Chart(std::vector<std::string> birth, std::vector<std::string> more = {}) {
  birth.insert(birth.begin(), "chart");
  birth.insert(birth.end(), more.begin(), more.end());
  return birth;
}

// The same birth as kNewYorkTyped: 1976-04-07 is 04.07.1976 with the month first, and 15:30 is
// 3.30 PM.
const std::vector<std::string> kNewYorkByPlace = {"--place",    "New York City", "--date",
                                                  "1976-04-07", "--time",        "15:30"};
// Typed coordinates are degrees and minutes, not decimals: 40.71427 N is 40 degrees and 0.71427 *
// 60 = 42.9 minutes, hence 40.43. West longitudes and zones west of Greenwich are positive.
const std::vector<std::string> kNewYorkTyped = {"--date", "04.07.1976", "--time", "3.30",
                                                "--ampm", "PM",         "--zone", "5",
                                                "--long", "74.00",      "--lat",  "40.43"};

TEST(PlaceCommand, ListsPlacesWithTheirTypedCoordinatesAndZone) {
  ScratchDir dir;
  auto run = RunProgram(dir, {"place", "Springfield, IL"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, so a second Springfield or a closing "more" line would fail
  // here. The minutes are rounded to the nearest: 0.64371 * 60 = 38.6 gives LONG 89.39.
  EXPECT_EQ(run.out,
            "1  Springfield, Illinois, United States of America\n"
            "   39.80172 N  89.64371 W   LAT 39.48  LONG 89.39   population 116565   "
            "America/Chicago\n");
  // Unquoted words are one query; accents and case do not matter.
  auto sao = RunProgram(dir, {"place", "sao", "PAULO", "--limit", "4"});
  ASSERT_EQ(sao.status, 0) << sao.err;
  // rfind with position 0 can match at the start only, so this checks a prefix. South comes out
  // negative in the typed form: 23.54750 S is 32.85 minutes past 23 degrees, hence -23.33.
  EXPECT_EQ(
      sao.out.rfind("1  São Paulo, Brazil\n   23.54750 S  46.63611 W   LAT -23.33  LONG 46.38", 0),
      0u)
      << sao.out;
  // Whole names, the places' own or other ones, come before the beginnings of names.
  EXPECT_NE(sao.out.find("\n2  Frei Paulo, Sergipe, Brazil  (also called Sao Paulo)\n"),
            std::string::npos)
      << sao.out;
  // With --limit 4 the last entry shown is already a longer name that merely begins with the
  // query, which proves the order of the two groups.
  EXPECT_NE(sao.out.find("\n4  São Paulo de "), std::string::npos) << sao.out;
  EXPECT_NE(sao.out.find("more; --limit N shows more)\n"), std::string::npos) << sao.out;

  auto json = RunProgram(dir, {"place", "Paris, FR", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"query\": \"Paris, FR\""), std::string::npos) << json.out;
  // The two longitudes have opposite signs: the decimal one counts east as positive, the typed one
  // counts east as negative. 2.34880 is 2 degrees 20.9 minutes east, so "long" is -2.21.
  EXPECT_NE(json.out.find("{\"name\": \"Paris\", \"region\": \"Île-de-France\", \"regionCode\": "
                          "\"11\", \"country\": \"France\", \"countryCode\": \"FR\", \"latitude\": "
                          "48.85341, \"longitude\": 2.34880, \"lat\": \"48.51\", \"long\": "
                          "\"-2.21\", \"population\": 2138551, \"timeZone\": \"Europe/Paris\", "
                          "\"exact\": true}"),
            std::string::npos)
      << json.out;
}

TEST(PlaceCommand, ShowsWhichOtherNameMatched) {
  ScratchDir dir;
  auto bombay = RunProgram(dir, {"place", "Bombay", "--limit", "1"});
  ASSERT_EQ(bombay.status, 0) << bombay.err;
  // The place is listed under its own name, and the name that was asked for appears in the note
  // after it.
  EXPECT_EQ(bombay.out.rfind("1  Mumbai, Maharashtra, India  (also called Bombay)\n", 0), 0u)
      << bombay.out;
  // The two escaped bytes are the UTF-8 form of o with an umlaut. The n after them is no
  // hexadecimal digit, so it ends the escape.
  auto json = RunProgram(dir, {"place", "K\xC3\xB6nigsberg", "--json", "--limit", "1"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("{\"name\": \"Kaliningrad\", "), std::string::npos) << json.out;
  // The closing brace in the pattern pins alternateName as the last member of the entry. It
  // repeats the name in its own spelling, umlaut included.
  EXPECT_NE(json.out.find("\"exact\": true, \"alternateName\": \"K\xC3\xB6nigsberg\"}"),
            std::string::npos)
      << json.out;
  // A place found by its own name says nothing more.
  auto ulm = RunProgram(dir, {"place", "Ulm", "--json", "--limit", "1"});
  EXPECT_EQ(ulm.out.find("alternateName"), std::string::npos) << ulm.out;
}

TEST(PlaceCommand, BadQueriesAndOptionsExitTwo) {
  ScratchDir dir;
  // Each query is paired with a piece of the message expected on standard error. The query ", FR"
  // has a country but nothing before the comma, so it fails differently from a name that is not
  // found.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"place"}, "missing QUERY"},
      {{"place", "Qwxzyville"}, "no place is called 'Qwxzyville'"},
      {{"place", ", FR"}, "names no place"},
      {{"place", "Paris", "--limit", "0"}, "--limit"},
      {{"place", "Paris", "--limit", "x"}, "--limit"},
      {{"place", "Paris", "--frob"}, "--frob"},
      {{"place", std::string(250, 'a')}, "longer than"},
  };
  for (const auto& [args, message] : cases) {
    auto run = RunProgram(dir, args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // Scripts read standard output, so a refused query must leave nothing there that could pass
    // for a result.
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST(PlaceCommand, ADamagedGazetteerIsReportedNotSearched) {
  ScratchDir dir;
  // A gazetteer.bin in the directory of the run is the one the program reads. This one has a
  // heading line but no usable data after it.
  dir.Write("gazetteer.bin", "CELESTRA GAZETTEER 1\n\x10\0\0\0");
  auto run = RunProgram(dir, {"place", "Paris"});
  // Status 6 sets unreadable data apart from a bad query, which exits with 2. The chart command
  // below must report it the same way and print no chart.
  EXPECT_EQ(run.status, 6);
  EXPECT_NE(run.err.find("cannot read the gazetteer"), std::string::npos) << run.err;
  auto chart = RunProgram(dir, Chart(kNewYorkByPlace));
  EXPECT_EQ(chart.status, 6);
  EXPECT_NE(chart.err.find("cannot read the gazetteer"), std::string::npos) << chart.err;
  EXPECT_TRUE(chart.out.empty());
}

TEST(ChartByPlace, NewYorkGivesTheChartOfTheTypedValues) {
  ScratchDir dir;
  // All runs of this test share one directory and so one set-up. The chart command and the
  // dialogue must work from the same settings for their tables to be equal.
  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
  for (const char* report : {"table", "aspects", "midpoints", "supplemental"}) {
    auto byPlace = RunProgram(dir, Chart(kNewYorkByPlace, {"--report", report}));
    auto typed = RunProgram(dir, Chart(kNewYorkTyped, {"--report", report}));
    ASSERT_EQ(byPlace.status, 0) << byPlace.err;
    ASSERT_EQ(typed.status, 0) << typed.err;
    // Standard output alone is compared, because the run by place also explains its values on
    // standard error.
    EXPECT_EQ(byPlace.out, typed.out) << report;
  }
  // The dialogue, typed the same, writes the same table to its ASCII file.
  RunHeadless(dir, "2\n04.07.1976\npm\n3.30\n5\n74.00\n40.43\nyyCHART1.TXT\n");
  ASSERT_TRUE(dir.Exists("CHART1.TXT"));
  auto byPlace = RunProgram(dir, Chart(kNewYorkByPlace));
  // The file is compared with the run that names no --report, so this also ties the default report
  // to the dialogue's table.
  EXPECT_EQ(byPlace.out, WithoutCr(dir.Read("CHART1.TXT")));
  EXPECT_NE(byPlace.out.find("TIME ZONE: 5  LONG: 74  LAT: 40.43"), std::string::npos);
  // What the place and zone gave is said on standard error, unless --quiet.
  EXPECT_EQ(byPlace.err,
            "celestra chart: 1976-04-07 15:30 local time; New York City, New York, United States "
            "of America (40.71427 N 74.00597 W): --long 74.00 --lat 40.43; America/New_York EST "
            "UT-5: --zone 5.00\n");
  // --quiet may silence the explanation but must not change a byte of the chart.
  auto quiet = RunProgram(dir, Chart(kNewYorkByPlace, {"--quiet"}));
  EXPECT_EQ(quiet.out, byPlace.out);
  EXPECT_EQ(quiet.err, "");

  auto json = RunProgram(dir, Chart(kNewYorkByPlace, {"--json"}));
  auto typedJson = RunProgram(dir, Chart(kNewYorkTyped, {"--json"}));
  // The run by place adds birthData after the common members, so the two texts can be equal only
  // up to the cut.
  EXPECT_EQ(ChartMembers(json.out), ChartMembers(typedJson.out));
  EXPECT_EQ(typedJson.out.find("birthData"), std::string::npos);
  // The pieces are searched one by one, which leaves the members between them free to change. The
  // offset is in seconds east of Greenwich: UT-5 is -5 * 3600 = -18000, while the typed zone is
  // 5.00.
  for (const char* member :
       {"\"birthData\": {\"date\": \"04.07.1976\", \"time\": \"3.30\", \"ampm\": \"PM\", \"zone\": "
        "\"5.00\", \"long\": \"74.00\", \"lat\": \"40.43\"",
        "\"place\": {\"name\": \"New York City\", \"region\": \"New York\", \"country\": \"United "
        "States of America\", \"countryCode\": \"US\", \"latitude\": 40.71427, \"longitude\": "
        "-74.00597",
        "\"timeZone\": {\"name\": \"America/New_York\", \"abbreviation\": \"EST\", \"offset\": "
        "\"UT-5\", \"offsetSeconds\": -18000, \"summerTime\": false, \"placeMeanTime\": false}"})
    EXPECT_NE(json.out.find(member), std::string::npos) << json.out;
  // The last two braces close the inner object and the whole document, so the added members must
  // leave the JSON properly ended.
  EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n}\n");
}

TEST(ChartByPlace, SummerTimeRepeatedAndSkippedHours) {
  ScratchDir dir;
  // By --tz America/New_York, and typed as the dialogue takes them.
  struct Case {
    const char* date;
    const char* time;
    // Empty means that no --fold option is passed.
    const char* fold;
    const char* typedDate;
    const char* typedTime;
    const char* ampm;
    // Hours west of Greenwich: 4 is New York's summer time, 5 its standard time.
    const char* typedZone;
  };
  // On 2021-11-07 the hour from 01:00 runs twice: the earlier 01:30 is at UT-4 (05:30 UT), the
  // later at UT-5 (06:30 UT). On 2021-03-14 the time 02:30 is skipped, and the words choose the
  // offset in force before or after the change. There "earlier" takes UT-5 (07:30 UT) and "later"
  // UT-4 (06:30 UT), so the order of the instants is reversed.
  const Case cases[] = {
      {"1976-07-04", "15:30", "", "07.04.1976", "3.30", "PM", "4"},  // summer time
      {"2021-11-07", "01:30", "earlier", "11.07.2021", "1.30", "AM", "4"},
      {"2021-11-07", "01:30", "later", "11.07.2021", "1.30", "AM", "5"},
      {"2021-03-14", "02:30", "earlier", "03.14.2021", "2.30", "AM", "5"},
      {"2021-03-14", "02:30", "later", "03.14.2021", "2.30", "AM", "4"},
  };
  for (const auto& c : cases) {
    // A zone name gives no position, so --long and --lat go with --tz. They are the same as on the
    // typed side, which leaves the zone as the thing under test.
    std::vector<std::string> byZone = {"--date",           c.date,   "--time", c.time,  "--tz",
                                       "America/New_York", "--long", "74",     "--lat", "40.43"};
    if (*c.fold != '\0') byZone.insert(byZone.end(), {"--fold", c.fold});
    auto zoned = RunProgram(dir, Chart(byZone));
    auto typed =
        RunProgram(dir, Chart({"--date", c.typedDate, "--time", c.typedTime, "--ampm", c.ampm,
                               "--zone", c.typedZone, "--long", "74", "--lat", "40.43"}));
    ASSERT_EQ(zoned.status, 0) << zoned.err;
    EXPECT_EQ(zoned.out, typed.out) << c.date << " " << c.time << " " << c.fold;
  }
  auto summer = RunProgram(dir, Chart({"--place", "New York City", "--date", "1976-07-04", "--time",
                                       "15:30", "--json"}));
  // Here the offset comes from the place's zone on that date: four hours west is -4 * 3600 =
  // -14400 seconds.
  EXPECT_NE(summer.out.find("\"abbreviation\": \"EDT\", \"offset\": \"UT-4\", \"offsetSeconds\": "
                            "-14400, \"summerTime\": true"),
            std::string::npos)
      << summer.out;

  // The same repeated and skipped hours as above, now without --fold. The program must refuse to
  // guess, and the message gives the offsets needed to choose.
  const std::pair<std::vector<std::string>, const char*> unresolved[] = {
      {{"--date", "2021-11-07", "--time", "01:30"},
       "01:30 on 2021-11-07 in America/New_York happens twice, first at UT-4"},
      {{"--date", "2021-03-14", "--time", "02:30"},
       "02:30 on 2021-03-14 in America/New_York does not exist: the clocks went from UT-5"},
  };
  for (const auto& [args, message] : unresolved) {
    auto run = RunProgram(dir, Chart(args, {"--place", "New York City"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(ChartByPlace, BeforeStandardTimeABirthKeepsThePlacesOwnMeanTime) {
  ScratchDir dir;
  // The zone's local mean time is that of its reference city (Berlin +0:53:28, New York
  // -4:56:02, Rome +0:49:56); the birth's is its own longitude / 15.
  struct Case {
    // The time must be the last value, because the typed form below takes it with back().
    std::vector<std::string> birth;
    // Hours and minutes, negative to the east: -0.40 is 40 minutes ahead of Greenwich.
    const char* typedZone;
    const char* typedLong;
    const char* typedLat;
  };
  // Ulm at 9 degrees 59 minutes east is 9.983 / 15 = 0.666 hours, rounded to 40 minutes, not
  // Berlin's 53. Cincinnati at 84 degrees 31 minutes west gives 84.517 / 15 = 5.634 hours, hence
  // 5.38. The second case gives Ulm's longitude by hand with --tz and must reach the same zone.
  const Case cases[] = {
      {{"--place", "Ulm, DE", "--date", "1879-03-14", "--time", "11:30"},
       "-0.40",
       "-9.59",
       "48.24"},
      {{"--tz", "Europe/Berlin", "--long", "-9.59", "--lat", "48.24", "--date", "1879-03-14",
        "--time", "11:30"},
       "-0.40",
       "-9.59",
       "48.24"},
      {{"--place", "Cincinnati", "--date", "1875-06-01", "--time", "12:00"},
       "5.38",
       "84.31",
       "39.08"},
      {{"--place", "Turin", "--date", "1860-06-01", "--time", "12:00"}, "-0.31", "-7.41", "45.04"},
  };
  for (const auto& c : cases) {
    auto run = RunProgram(dir, Chart(c.birth));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("local mean time of the place"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--zone " + std::string(c.typedZone)), std::string::npos) << run.err;
    // The typed run gets the expected zone and coordinates as plain numbers, so it needs neither
    // the gazetteer nor a time zone name.
    std::vector<std::string> typed = {"--time", c.birth.back(), "--zone", c.typedZone,
                                      "--long", c.typedLong,    "--lat",  c.typedLat};
    // The date stands at a different index in the --place and --tz cases, so it is looked up by
    // its option. The bound i + 1 keeps the value after it inside the vector.
    for (std::size_t i = 0; i + 1 < c.birth.size(); ++i)
      if (c.birth[i] == "--date") typed.insert(typed.end(), {"--date", c.birth[i + 1]});
    auto byTyping = RunProgram(dir, Chart(typed));
    ASSERT_EQ(byTyping.status, 0) << byTyping.err;
    EXPECT_EQ(run.out, byTyping.out) << c.birth[1];
  }
  auto ulm = RunProgram(dir, Chart(cases[0].birth, {"--json"}));
  EXPECT_NE(ulm.out.find("\"ascText\": \"11Can38\""), std::string::npos) << ulm.out;
  // The offset is held to whole minutes, as the typed zone is: 40 * 60 = 2400 seconds.
  EXPECT_NE(ulm.out.find("\"offsetSeconds\": 2400, \"summerTime\": false, \"placeMeanTime\": true"),
            std::string::npos)
      << ulm.out;
  // From the zone's first change on, its own offsets.
  auto later = RunProgram(
      dir, Chart({"--place", "Ulm, DE", "--date", "1900-03-14", "--time", "11:30", "--json"}));
  // By 1900 the zone has a standard time, so the place's longitude no longer sets the offset and
  // the note about mean time must be gone.
  EXPECT_NE(later.out.find("\"abbreviation\": \"CET\", \"offset\": \"UT+1\""), std::string::npos)
      << later.out;
  EXPECT_EQ(later.err.find("local mean time"), std::string::npos) << later.err;
}

TEST(ChartByPlace, BadPlacesDatesTimesAndZonesExitTwo) {
  ScratchDir dir;
  // 1976 is a leap year, yet February ends at 29, so day 30 is refused. The hour 24:00 is refused
  // as well, not carried into the next day.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--place", "Paris, FR", "--date", "1976-02-30", "--time", "12:00"}, "no day 30"},
      {{"--place", "Paris, FR", "--date", "1976-13-01", "--time", "12:00"}, "no month 13"},
      {{"--place", "Paris, FR", "--date", "1976-01-01", "--time", "24:00"}, "--time"},
      {{"--tz", "Nowhere/Town", "--date", "1976-01-01", "--time", "12:00", "--long", "0", "--lat",
        "0"},
       "unknown time zone 'Nowhere/Town'"},
      {{"--place", "Qwxzyville", "--date", "1976-01-01", "--time", "12:00"},
       "no place is called 'Qwxzyville'"},
      {{"--place", "Springfield", "--date", "1976-01-01", "--time", "12:00"},
       "place 'Springfield' is ambiguous"},
      {{"--place", "Paris, FR", "--date", "1976-01-01", "--time", "12:00", "--fold", "sideways"},
       "--fold"},
  };
  for (const auto& [args, message] : cases) {
    auto run = RunProgram(dir, Chart(args));
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  // The candidates of an ambiguous name are numbered for --pick.
  auto ambiguous =
      RunProgram(dir, Chart({"--place", "Springfield", "--date", "1976-01-01", "--time", "12:00"}));
  // The number in front is the value --pick takes. The run below relies on Massachusetts being
  // second, so a new order of the candidates would break both checks.
  EXPECT_NE(ambiguous.err.find(
                "\n  2  Springfield, Massachusetts, United States of America  (America/New_York"),
            std::string::npos)
      << ambiguous.err;
  auto picked = RunProgram(dir, Chart({"--place", "Springfield", "--pick", "2", "--date",
                                       "1976-01-01", "--time", "12:00"}));
  auto massachusetts = RunProgram(
      dir, Chart({"--place", "Springfield, MA", "--date", "1976-01-01", "--time", "12:00"}));
  ASSERT_EQ(picked.status, 0) << picked.err;
  // Picking by number and naming the state must lead to the same place and so to the same chart.
  EXPECT_EQ(picked.out, massachusetts.out);
}

TEST(ChartByPlace, ADominantPlaceIsTakenAndSaidSoStrictRefusesIt) {
  ScratchDir dir;
  // Passed as the second argument of Chart, so that each run differs in its place options alone.
  const std::vector<std::string> birth = {"--date", "1976-01-01", "--time", "12:00"};
  auto paris = RunProgram(dir, Chart({"--place", "Paris"}, birth));
  auto france = RunProgram(dir, Chart({"--place", "Paris, FR"}, birth));
  ASSERT_EQ(paris.status, 0) << paris.err;
  EXPECT_EQ(paris.out, france.out);
  // The leading semicolon shows that the note follows the date and time on the same line. It names
  // the choice, its population and the number of places passed over, so that a wrong guess can be
  // noticed.
  EXPECT_NE(paris.err.find("; took Paris, \xC3\x8Ele-de-France, France (population "
                           "2138551) for 'Paris': 11 other places share the name (--pick N "
                           "chooses one of them, --strict refuses); Paris, "),
            std::string::npos)
      << paris.err;
  auto strict = RunProgram(dir, Chart({"--place", "Paris", "--strict"}, birth));
  EXPECT_EQ(strict.status, 2);
  EXPECT_NE(strict.err.find("place 'Paris' is ambiguous"), std::string::npos) << strict.err;
  // The place that was taken without --strict heads the list of candidates here.
  EXPECT_NE(strict.err.find("\n  1  Paris, \xC3\x8Ele-de-France, France  (Europe/Paris"),
            std::string::npos)
      << strict.err;
  EXPECT_TRUE(strict.out.empty());
  // Another name of one place only: taken under --strict too, and said so.
  auto bombay = RunProgram(dir, Chart({"--place", "Bombay", "--strict"}, birth));
  ASSERT_EQ(bombay.status, 0) << bombay.err;
  // Being found by another name is no ambiguity, so --strict lets it through, but the substitution
  // must still be announced.
  EXPECT_NE(bombay.err.find("; took Mumbai, Maharashtra, India for 'Bombay', "
                            "another of its names; Mumbai, "),
            std::string::npos)
      << bombay.err;
  // A real tie stays refused, with its candidates.
  auto tie = RunProgram(dir, Chart({"--place", "Springfield"}, birth));
  // Refused without --strict: none of the Springfields stands out enough to be taken, unlike Paris
  // above.
  EXPECT_EQ(tie.status, 2);
  EXPECT_NE(tie.err.find("\n  3  Springfield, Illinois"), std::string::npos) << tie.err;
}

}  // namespace
}  // namespace celestra::testing
