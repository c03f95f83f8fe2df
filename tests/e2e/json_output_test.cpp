// --json on the batch commands through the real program: every output validates against its
// schema in docs/schema, and the values agree with the text reports they stand behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/e2e/headless_run.hpp"
#include "tests/support/generated_charts.hpp"

namespace celestra::testing {
namespace {

using nlohmann::json;

// Arguments are typed with minutes after the point, so "3.30" is half past three and a latitude of
// "40.45" is 40 degrees 45 minutes. The date is month, day, year, and zone and longitude count
// west of Greenwich as positive. Several expected numbers below, such as 102.961754 and 20:30 UTC,
// follow from these values, so a change here breaks them.
const std::vector<std::string> kJohnDoe = {"--date", "7.4.1976", "--time", "3.30",    "--ampm",
                                           "PM",     "--zone",   "5",      "--long",  "74.00",
                                           "--lat",  "40.45",    "--name", "JOHN DOE"};

// The extra arguments go last, which lets a test use args.back() to tell one chart case from
// another in its failure messages.
std::vector<std::string> ChartArgs(std::vector<std::string> extra) {
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), kJohnDoe.begin(), kJohnDoe.end());
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Eight calculated charts, with the names index the program would have written for them.
void WriteDatabase(const ScratchDir& dir) {
  const auto records = compare::testing::GeneratedChartRecords(8, 17);
  dir.Write("CHART.ZOD", compare::testing::ChartFileBytes(records));
  std::string index;
  // Records are numbered from 1 and the last name comes first, so record 3 gets the line "L3,F3, 3
  // " ended by CR LF. Later tests look for these names, as "F2 L2" and "L3".
  for (std::size_t n = 1; n <= records.size(); ++n)
    index +=
        "L" + std::to_string(n) + ",F" + std::to_string(n) + ", " + std::to_string(n) + " \r\n";
  dir.Write("POINTER.ZOD", index);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline gives no extra empty line, so the line counts the tests compare are those of
  // the printed lines. A carriage return, if there is one, stays in the line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

json Parsed(const RunResult& run) {
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value. After a bad status parsing still goes ahead, and output that isn't JSON throws, which
  // fails the calling test.
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out);
}

TEST(JsonOutput, EveryCommandValidatesAgainstItsSchema) {
  ScratchDir dir;
  WriteDatabase(dir);
  struct Case {
    std::string schema;
    std::vector<std::string> args;
  } cases[] = {
      {"chart.json", ChartArgs({"--json"})},
      {"chart.json", ChartArgs({"--report", "aspects", "--json"})},
      {"chart.json", ChartArgs({"--report", "midpoints", "--json"})},
      {"chart.json",
       ChartArgs({"--report", "supplemental", "--json", "--custom", "2,1,-1,56,1111"})},
      {"transits.json",
       {"transits", "1", "--start", "1.1.2027", "--long", "74", "--months", "2", "--json"}},
      {"compare.json", {"compare", "1", "2", "--json"}},
      {"compare.json", {"compare", "1", "2", "--transits", "--json"}},
      {"search.json", {"search", "--all", "--json"}},
      {"search.json", {"search", "--records", "1,3", "--against-all", "--json"}},
      {"search.json", {"search", "--all", "--shard", "2/3", "--json"}},
      {"db-list.json", {"db", "list", "--json"}},
      {"db-show.json", {"db", "show", "3", "--json"}},
      {"db-export.json", {"db", "export", "--json"}},
      {"parmedit.json", {"parmedit", "--show", "--json"}},
      {"place.json", {"place", "Springfield", "--json", "--limit", "3"}},
  };
  // Numbers the output files, since several cases share a schema and would otherwise overwrite one
  // another's output.
  int n = 0;
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    ASSERT_EQ(run.status, 0) << c.args[0] << " " << run.err;
    const std::string file = "out" + std::to_string(++n) + ".json";
    dir.Write(file, run.out);
    // The shell joins the validator's messages and its exit status in one text. A silent run that
    // ends with status 0 gives exactly "0\n", so a complaint or a non-zero status both show up in
    // the comparison below.
    const std::string command = std::string("python3 ") + CELESTRA_SOURCE_DIR +
                                "/tools/validate_json.py " + CELESTRA_SOURCE_DIR + "/docs/schema " +
                                c.schema + " " + dir.path() + "/" + file + " 2>&1; echo $?";
    const std::string result = Capture(command);
    EXPECT_EQ(result, "0\n") << c.schema << " " << c.args[0] << " " << c.args.back() << "\n"
                             << result;
  }
}

TEST(JsonOutput, AValueOfTheWrongKindFailsItsSchema) {
  ScratchDir dir;
  // Starts from real output and spoils two fields, so the complaints looked for can be put down to
  // these edits. One has a string where a number belongs, the other a report name the schema must
  // refuse.
  json chart = Parsed(RunProgram(dir, ChartArgs({"--json"})));
  chart["points"][0]["longitude"] = "102.96";
  chart["report"] = "wheel";
  dir.Write("bad.json", chart.dump());
  const std::string result =
      Capture(std::string("python3 ") + CELESTRA_SOURCE_DIR + "/tools/validate_json.py " +
              CELESTRA_SOURCE_DIR + "/docs/schema chart.json " + dir.path() + "/bad.json 2>&1");
  // Both faults have to be reported, so a validator that stopped at the first one would fail here.
  // The first is found by its path inside the document, the second by the quoted field name.
  EXPECT_NE(result.find("points/0/longitude"), std::string::npos) << result;
  EXPECT_NE(result.find("'report'"), std::string::npos) << result;
}

TEST(JsonOutput, ChartObjectCarriesTheBirthDataAndTheInstantInDegrees) {
  ScratchDir dir;
  const json chart = Parsed(RunProgram(dir, ChartArgs({"--json"})));
  EXPECT_EQ(chart["name"], "JOHN DOE");
  EXPECT_EQ(chart["report"], "table");
  const json& birth = chart["birth"];
  EXPECT_EQ(birth["birthDate"], "7.4.1976");
  EXPECT_EQ(birth["amPm"], "PM");
  // The birth block keeps the typed notation as a number: 3.30 reads as 3.3, not as 3.5 hours. The
  // latitude likewise stays 40.45 here, while northLatitudeDegrees below is converted: 40 + 45/60
  // = 40.75.
  EXPECT_DOUBLE_EQ(birth["birthTime"].get<double>(), 3.3);
  EXPECT_DOUBLE_EQ(birth["latitude"].get<double>(), 40.45);
  EXPECT_DOUBLE_EQ(chart["northLatitudeDegrees"].get<double>(), 40.75);
  // 3:30 PM in zone 5 is 20:30 universal time.
  EXPECT_DOUBLE_EQ(chart["julianDay"].get<double>(), 2442963.5);
  // julianDay is the day's midnight, hence the .5. The birth instant adds 20.5 hours, or 0.854167
  // of a day, giving 2442964.354167.
  EXPECT_NEAR(chart["julianDayOfBirth"].get<double>(), 2442963.5 + 20.5 / 24, 1e-6);
  // Centuries are counted in units of 36525 days from Julian Day 2415020. The wider tolerance is
  // about nine seconds of time.
  EXPECT_NEAR(chart["julianDayOfBirth"].get<double>(),
              2415020 + 36525 * chart["centuries"].get<double>(), 1e-4);
  EXPECT_NEAR(chart["obliquityDegrees"].get<double>(), 23.442, 1e-3);
  // ramc is in radians, and the second field is the same angle in degrees.
  EXPECT_NEAR(chart["ramcDegrees"].get<double>(), chart["ramc"].get<double>() * 180 / M_PI, 1e-4);
  ASSERT_EQ(chart["points"].size(), 15u);
  // The Sun's longitude of 102.96 is 12.96 degrees into Cancer, which starts at 90, and 0.96 of a
  // degree rounds to 58 minutes.
  EXPECT_EQ(chart["points"][0]["text"], "SUN 12Can58");
  EXPECT_FALSE(chart["motionUnit"].get<std::string>().empty());
  // A longitude keeps the digits of its single-precision value, no more.
  EXPECT_NE(RunProgram(dir, ChartArgs({"--json"})).out.find("\"longitude\": 102.961754,"),
            std::string::npos);
}

TEST(JsonOutput, ReportValuesStandBehindTheReportText) {
  ScratchDir dir;
  const std::string custom = "0,0,0,0,1111";  // with the Moon's nodes and the Part of Fortune
  const json aspects =
      Parsed(RunProgram(dir, ChartArgs({"--report", "aspects", "--json", "--custom", custom})));
  const auto aspectText =
      Lines(RunProgram(dir, ChartArgs({"--report", "aspects", "--custom", custom})).out);
  ASSERT_EQ(aspects["report"], "aspects");
  // Three lines stand before the aspects and three after them, which is why line i + 3 is matched
  // with aspect i below. ASSERT stops the test before a wrong count could lead to reading past the
  // end.
  ASSERT_EQ(aspectText.size(), aspects["aspects"].size() + 6);
  double sum = 0;
  for (std::size_t i = 0; i < aspects["aspects"].size(); ++i) {
    const json& a = aspects["aspects"][i];
    EXPECT_EQ(aspectText[i + 3], a["text"]);
    EXPECT_LT(a["orb"].get<double>(), a["orbAllowed"].get<double>());
    // The orb is the distance from the exact angle: a separation of 118 against an aspect of 120
    // gives an orb of 2.
    EXPECT_NEAR(std::fabs(a["separation"].get<double>() - a["aspectAngle"].get<double>()),
                a["orb"].get<double>(), 1e-4);
    // An aspect adds the part of its allowance it doesn't use up, so one allowed 8 degrees with an
    // orb of 3 adds 5. The total must match the index sum reported.
    sum += a["orbAllowed"].get<double>() - a["orb"].get<double>();
  }
  EXPECT_NEAR(aspects["communicationIndexSum"].get<double>(), sum, 1e-3);
  const int index = aspects["communicationIndex"].get<int>();
  // The index stands on the second line from the end. A number that isn't negative has a blank
  // where the minus sign would be, so 12 and -12 take up the same width.
  EXPECT_EQ(aspectText[aspectText.size() - 2],
            "Internal Communication Index:  " + std::string(index >= 0 ? " " : "") +
                std::to_string(index) + " ");

  const json midpoints =
      Parsed(RunProgram(dir, ChartArgs({"--report", "midpoints", "--json", "--custom", custom})));
  // Unordered pairs without a point paired with itself: 14 * 13 / 2 = 91.
  ASSERT_EQ(midpoints["midpoints"].size(), 91u);  // every pair of 14 points
  // Lower than any longitude, so the first midpoint passes and the rest must come in rising order.
  double previous = -1;
  for (const json& m : midpoints["midpoints"]) {
    EXPECT_GE(m["longitude"].get<double>(), previous);
    previous = m["longitude"].get<double>();
    const std::string names =
        m["points"][0]["name"].get<std::string>() + "/" + m["points"][1]["name"].get<std::string>();
    EXPECT_NE(m["text"].get<std::string>().find(names), std::string::npos) << m["text"];
  }
  const std::string midpointText =
      RunProgram(dir, ChartArgs({"--report", "midpoints", "--custom", custom})).out;
  for (const json& c : midpoints["conjunctions"]) {
    EXPECT_LT(c["separation"].get<double>(), 1.0);
    EXPECT_NE(midpointText.find(c["text"].get<std::string>()), std::string::npos) << c["text"];
  }

  const json supplemental =
      Parsed(RunProgram(dir, ChartArgs({"--report", "supplemental", "--json"})));
  // Noon is half a day after the midnight value 2442963.5.
  EXPECT_DOUBLE_EQ(supplemental["julianDayAtNoon"].get<double>(), 2442964.0);
  EXPECT_NE(RunProgram(dir, ChartArgs({"--report", "supplemental"}))
                .out.find(supplemental["siderealTimeText"].get<std::string>()),
            std::string::npos);
}

TEST(JsonOutput, SavedChartsAsDataAgreeWithTheirTextListings) {
  ScratchDir dir;
  WriteDatabase(dir);
  const json transits = Parsed(RunProgram(
      dir, {"transits", "2", "--start", "1.1.2027", "--long", "74", "--months", "3", "--json"}));
  const auto transitText = Lines(
      RunProgram(dir, {"transits", "2", "--start", "1.1.2027", "--long", "74", "--months", "3"})
          .out);
  // Checked first because the date of hits[0] is read below, and an empty list would also let the
  // loop pass without comparing anything.
  ASSERT_FALSE(transits["hits"].empty());
  // Two heading lines come before the hits, so hit i is on line i + 2. Trailing blanks are cut
  // from the listing before it is compared with the JSON text.
  ASSERT_EQ(transitText.size(), transits["hits"].size() + 2);
  for (std::size_t i = 0; i < transits["hits"].size(); ++i)
    EXPECT_EQ(TrimRight(transitText[i + 2]), transits["hits"][i]["text"]);
  // The JSON date puts the year first, unlike the month-first form typed for --start.
  EXPECT_EQ(transits["hits"][0]["date"].get<std::string>().substr(0, 5), "2027-");

  const json compare = Parsed(RunProgram(dir, {"compare", "1", "2", "--json"}));
  const auto compareText = Lines(RunProgram(dir, {"compare", "1", "2"}).out);
  // Three lines come before the compared lines and six after them.
  ASSERT_EQ(compareText.size(), compare["lines"].size() + 9);
  double harmonious = 0;
  for (std::size_t i = 0; i < compare["lines"].size(); ++i) {
    const json& line = compare["lines"][i];
    EXPECT_EQ(TrimRight(compareText[i + 3]), line["text"]);
    if (line["value"].get<double>() > 0) harmonious += line["value"].get<double>();
  }
  // The index is the sum of the positive values alone. The tolerance of 0.5 leaves room for an
  // index rounded to a whole number.
  EXPECT_NEAR(compare["indexes"]["harmonious"].get<double>(), harmonious, 0.5);
  EXPECT_EQ(compare["chart1"]["record"], 1);
  EXPECT_EQ(compare["chart2"]["name"], "F2 L2");

  const json search = Parsed(RunProgram(dir, {"search", "--all", "--json"}));
  const std::string searchText = RunProgram(dir, {"search", "--all"}).out;
  std::size_t totals = 0;
  // The text report prints this phrase once for a pair, so counting it counts the pairs. Searching
  // again from at + 1 moves past the match just found.
  for (std::size_t at = searchText.find("Total Communication Index"); at != std::string::npos;
       at = searchText.find("Total Communication Index", at + 1))
    ++totals;
  EXPECT_EQ(search["pairs"].size(), totals);
  // Order matters, so 1 with 2 and 2 with 1 are two pairs, and 8 charts give 56.
  EXPECT_EQ(search["pairs"].size(), 8u * 7u);  // no minimum: every ordered pair
  EXPECT_EQ(search["pairs"][0]["strongestAspects"].size(), 3u);

  const json list = Parsed(RunProgram(dir, {"db", "list", "--json"}));
  ASSERT_EQ(list["entries"].size(), 8u);
  // Entries count from 0 and records from 1, so entry 2 is record 3.
  EXPECT_EQ(list["entries"][2]["record"], 3);
  EXPECT_EQ(list["entries"][2]["lastName"], "L3");

  // One record shown is the same object the export holds for it, and its birth fields are the
  // export's CSV columns.
  const json shown = Parsed(RunProgram(dir, {"db", "show", "3", "--json"}));
  const json exported = Parsed(RunProgram(dir, {"db", "export", "--json"}));
  ASSERT_EQ(exported["charts"].size(), 8u);
  EXPECT_EQ(exported["charts"][2], shown);
  EXPECT_TRUE(shown["points"][0]["motion"].is_null());
  const auto csv = Lines(RunProgram(dir, {"db", "export"}).out);
  const json& birth = shown["birth"];
  // A heading row takes index 0, so index 3 is the row of record 3.
  const std::string row = csv[3];
  // The 7 is the length of ",F3,L3,", so the piece cut out runs from the row's start through the
  // last name, and nothing but the record number may come before the names. If the names are
  // missing, npos + 7 wraps round to 6, and a piece that short can't equal the 8 characters
  // expected.
  EXPECT_EQ(row.substr(0, row.find(",F3,L3,") + 7), "3,F3,L3,") << row;
  // The commas on both sides make the date match a whole column rather than part of one.
  EXPECT_NE(row.find("," + birth["birthDate"].get<std::string>() + ","), std::string::npos) << row;
}

}  // namespace
}  // namespace celestra::testing

namespace celestra::testing {
namespace {

// Where each point and cusp falls agrees with its longitude and the chart's cusps, and the
// birth instant and place are given in the ordinary forms, for computed and saved charts alike.
void ExpectPlacesAgree(const json& chart, const std::string& what) {
  // The order is that of the zodiac from 0 degrees, because signIndex is used directly as the
  // index.
  static const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                       "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
  std::vector<double> cusps;
  for (const json& cusp : chart["cusps"]) cusps.push_back(cusp["longitude"].get<double>());
  // Distance going forward round the circle, from 0 up to but not including 360. Adding 720 keeps
  // the value given to fmod positive: from 350 to 10 is 380, which becomes 20.
  auto forward = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
  // A sign spans 30 degrees, so a longitude of 102.96 gives index 3, "Can", and 12.96 degrees
  // within the sign. Longitudes must lie from 0 up to but not including 360, or the index would
  // run outside kSigns.
  auto checkSign = [&](const json& item, const std::string& name) {
    const double longitude = item["longitude"].get<double>();
    const int sign = item["signIndex"].get<int>();
    EXPECT_EQ(sign, static_cast<int>(longitude / 30)) << what << " " << name;
    EXPECT_EQ(item["sign"], kSigns[sign]) << what << " " << name;
    EXPECT_NEAR(item["degreeInSign"].get<double>(), longitude - 30 * sign, 1e-4) << what << name;
  };
  for (const json& point : chart["points"]) {
    const std::string name = point["name"].get<std::string>();
    // A point without a longitude must have neither sign nor house. The remaining checks are
    // skipped, as reading null as a number would throw.
    if (point["longitude"].is_null()) {
      EXPECT_TRUE(point["sign"].is_null() && point["house"].is_null()) << what << " " << name;
      continue;
    }
    checkSign(point, name);
    // Its house: the one from whose cusp it is less far than the next cusp is.
    const int house = point["house"].get<int>();
    const double start = cusps[static_cast<std::size_t>(house - 1)];
    // Houses count from 1, so house % 12 is the index of the following cusp, and house 12 wraps
    // round to the cusp of house 1.
    const double next = cusps[static_cast<std::size_t>(house % 12)];
    // Measuring both distances from the house's own cusp makes this work across 0 degrees: with
    // cusps at 350 and 20, a point at 5 is 15 along a house 30 wide. A point exactly on the next
    // cusp belongs to the next house.
    EXPECT_LT(forward(start, point["longitude"].get<double>()), forward(start, next))
        << what << " " << name << " in house " << house;
  }
  for (const json& cusp : chart["cusps"]) checkSign(cusp, "cusp");
  EXPECT_EQ(chart["latitudeNorth"], chart["northLatitudeDegrees"]) << what;
  // The two fields give the same longitude with opposite signs, since one counts east and the
  // other west.
  EXPECT_DOUBLE_EQ(chart["longitudeEast"].get<double>(),
                   -chart["westLongitudeDegrees"].get<double>())
      << what;
}

TEST(JsonOutput, SignsHousesAndTheInstantAgreeWithTheLongitudesAndCusps) {
  ScratchDir dir;
  // Negative zone and longitude mean east of Greenwich. The universal time is the local time plus
  // the zone: 23:45 - 1 hour = 22:45, still on the same day.
  const std::vector<std::string> lateEast = {"chart",  "--date", "12.31.1999", "--time", "11.45",
                                             "--ampm", "PM",     "--zone",     "-1",     "--long",
                                             "-13.24", "--lat",  "52.31",      "--json"};
  // The custom settings vary between the first three cases while the birth data stay the same, so
  // all three must give the same instant.
  struct Case {
    std::vector<std::string> args;
    std::string utc;
  } cases[] = {
      {ChartArgs({"--json"}), "1976-07-04T20:30:00Z"},
      {ChartArgs({"--json", "--custom", "2,2,1,-56,1111"}), "1976-07-04T20:30:00Z"},
      {ChartArgs({"--json", "--custom", "5,1"}), "1976-07-04T20:30:00Z"},
      // East of Greenwich, before midnight local time: 22:45 universal time.
      {lateEast, "1999-12-31T22:45:00Z"},
  };
  for (const auto& c : cases) {
    const json chart = Parsed(RunProgram(dir, c.args));
    ExpectPlacesAgree(chart, c.args.back());
    EXPECT_EQ(chart["utc"], c.utc);
  }
  const json east = Parsed(RunProgram(dir, lateEast));
  // 13 degrees 24 minutes is 13 + 24/60 = 13.4, with the sign turned because this field counts
  // east.
  EXPECT_NEAR(east["longitudeEast"].get<double>(), 13.4, 1e-5);
  // The typed values are strings, and the zone given as "-1" comes back as "-1.00". The
  // parentheses round the JSON value keep the macro from splitting it at its commas.
  EXPECT_EQ(east["birth"]["typed"], (json{{"birthDate", "12.31.1999"},
                                          {"birthTime", "11.45"},
                                          {"amPm", "PM"},
                                          {"timeZone", "-1.00"},
                                          {"longitude", "-13.24"},
                                          {"latitude", "52.31"}}));
  // The minutes of 3.30 and 74.00 are kept as typed, as text.
  const json john = Parsed(RunProgram(dir, ChartArgs({"--json"})));
  EXPECT_EQ(john["birth"]["typed"]["birthTime"], "3.30");
  EXPECT_EQ(john["birth"]["typed"]["longitude"], "74.00");

  WriteDatabase(dir);
  const json exported = Parsed(RunProgram(dir, {"db", "export", "--json"}));
  for (const json& chart : exported["charts"]) {
    ExpectPlacesAgree(chart, "record " + chart["record"].dump());
    // The instant is the one the Julian Day of the birth gives.
    const double jd = chart["julianDayOfBirth"].get<double>();
    const std::string utc = chart["utc"].get<std::string>();
    // In "1976-07-04T20:30:00Z" the hour starts at position 11 and the minute at 14. The seconds
    // are left out, which the tolerance of one minute below allows for.
    const int hour = std::stoi(utc.substr(11, 2)), minute = std::stoi(utc.substr(14, 2));
    const double fraction = jd + 0.5 - std::floor(jd + 0.5);
    EXPECT_NEAR(fraction * 24 * 60, hour * 60 + minute, 1.0) << utc;
  }
}

}  // namespace
}  // namespace celestra::testing

namespace celestra::testing {
namespace {

// With --json a failure ends standard error with one JSON object: the messages and the status.
TEST(JsonOutput, FailuresAreAlsoOneJsonObjectOnStandardError) {
  // The folder stays without a CHART.ZOD throughout, because the last two cases depend on its
  // absence.
  ScratchDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"an unknown option", ChartArgs({"--json", "--bogus"}), 2, "unknown option '--bogus'"},
      {"a bad value", {"place", "--json", "--limit", "0", "Paris"}, 2, "bad value for --limit"},
      {"a calculation failure",
       {"chart", "--json", "--date", "1.4.1976", "--time", "3.30", "--ampm", "PM", "--zone", "5",
        "--long", "74", "--lat", "70"},
       3,
       "ERROR"},
      {"a wheel into a missing folder", ChartArgs({"--json", "--wheel", "no-such-dir/w.png"}), 4,
       "cannot write no-such-dir/w.png"},
      {"no chart file", {"db", "show", "1", "--json"}, 6, "CHART.ZOD file not present."},
      {"no chart file to compare", {"compare", "1", "2", "--json"}, 6, "CHART.ZOD"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.what << run.err;
    // Stops here on empty output, since lines.back() below needs at least one line.
    ASSERT_FALSE(run.err.empty()) << c.what;
    const std::vector<std::string> lines = Lines(run.err);
    // The object must fit on the last line, as that line alone is parsed.
    const json object = json::parse(lines.back());
    // Exactly two members, status and error, so an added field has to be allowed for here.
    EXPECT_EQ(object.size(), 2u) << c.what;
    EXPECT_EQ(object["status"], c.status) << c.what;
    const std::string error = object["error"].get<std::string>();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // The messages come first as they are, the object after them.
    EXPECT_EQ(run.err.substr(0, run.err.size() - lines.back().size() - 1), error + "\n") << c.what;
    // Without --json only the messages.
    std::vector<std::string> plain;
    for (const auto& arg : c.args)
      if (arg != "--json") plain.push_back(arg);
    // The same command without --json must print the same messages and nothing after them, so the
    // option adds the object without changing the wording.
    EXPECT_EQ(RunProgram(dir, plain).err, error + "\n") << c.what;
  }
  // A successful run leaves standard error empty even with --json, so the object marks a failure.
  const RunResult fine = RunProgram(dir, ChartArgs({"--json"}));
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

}  // namespace
}  // namespace celestra::testing
