// The derived charts through the real program: returns, progressions, composite and Davison
// charts and birth-time sensitivity, each checked against the program's own charts at the
// moments it claims, and their JSON against the schemas in docs/schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

using nlohmann::json;

using Args = std::vector<std::string>;

// Three births far apart in time and place.
const Args kNewYork = {"--date", "07.04.1976", "--time", "10.30", "--ampm", "AM",     "--zone",
                       "5.00",   "--long",     "74.00",  "--lat", "40.43",  "--name", "JOHN DOE"};
// Zones and longitudes are typed positive to the west, so this place east of Greenwich has minus
// signs. Coordinates are degrees and minutes: -151.12 is 151 degrees 12 minutes east, or 151.2 in
// decimals.
const Args kSydney = {"--date", "11.23.1990", "--time",  "9.05",  "--ampm", "PM",     "--zone",
                      "-11.00", "--long",     "-151.12", "--lat", "-33.52", "--name", "ANN SMITH"};
// One minute past midnight in a zone an hour ahead of universal time: the universal moment is
// 23:01 on 28 February, so the universal date differs from the typed one, and the typed one is a
// leap day.
const Args kParis = {"--date", "02.29.1952", "--time", "12.01", "--ampm", "AM",     "--zone",
                     "-1.00",  "--long",     "-2.21",  "--lat", "48.51",  "--name", "JEAN DUPONT"};

// The first list is taken by value and extended, so the shared birth constants stay unchanged
// however deeply the calls are nested. Order is kept: the command word must come first, then the
// birth data, then the options of the case.
Args Join(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A function that returns a value cannot use a fatal assertion, so a failed run is recorded here
// and an empty object goes back to the caller. Where the status matters before anything is read,
// the tests call RunProgram themselves and assert on it.
json Parsed(const RunResult& run) {
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? json::parse(run.out) : json::object();
}

// Validates a document against a schema of docs/schema; "" when it is valid.
std::string SchemaErrors(const ScratchDir& dir, const std::string& schema,
                         const std::string& text) {
  // The counter lives as long as the process, so several documents checked in one scratch
  // directory get separate files: doc1.json, doc2.json and so on.
  static int n = 0;
  const std::string file = "doc" + std::to_string(++n) + ".json";
  dir.Write(file, text);
  // The shell merges the validator's error output into the text and prints its exit status last. A
  // valid document therefore gives exactly "0" and a newline. Whatever else is printed, or another
  // status, comes back whole, so the failing expectation shows the reason.
  const std::string out =
      Capture(std::string("python3 ") + CELESTRA_SOURCE_DIR + "/tools/validate_json.py " +
              CELESTRA_SOURCE_DIR + "/docs/schema " + schema + " " + dir.path() + "/" + file +
              " 2>&1; echo $?");
  return out == "0\n" ? "" : out;
}

// Signed difference of two longitudes in (-180, 180].
double Separation(double a, double b) {
  // fmod keeps the sign of the difference, so d starts within (-360, 360) and one correction is
  // enough. For 1 and 359 it is -358, which becomes 2. The first test includes -180 itself, so
  // opposite points give +180 whichever comes first.
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

// "2027-07-04T23:16:32Z" as seconds from 2000-01-01 00:00 UTC (proleptic Gregorian).
long long IsoSeconds(const std::string& iso) {
  // The fields are read at fixed positions, so the text must have a four-digit year and two-digit
  // month, day, hour and minute. ChartAtSeconds is the inverse, down to the minute.
  const int y = std::stoi(iso.substr(0, 4)), m = std::stoi(iso.substr(5, 2)),
            d = std::stoi(iso.substr(8, 2));
  // The year is counted from March, which puts the leap day at its very end. January and February
  // therefore belong to the year before.
  const int yy = m <= 2 ? y - 1 : y;
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
  // 306. The integer division reproduces the pattern of 30 and 31 day months.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days. For 2000-01-01 the year is 1999, era 4, year 399 of it and
  // day 306, so doe is 146037, and 584388 + 146037 - 730425 = 0.
  const long long days = era * 146097LL + doe - 730425;  // 2000-03-01 is day 60
  long long seconds =
      days * 86400 + std::stoi(iso.substr(11, 2)) * 3600LL + std::stoi(iso.substr(14, 2)) * 60LL;
  // Seconds are optional: "2027-01-01T00:00Z" has 17 characters and Z at index 16, so it counts as
  // zero seconds. The size test comes first and keeps the index within the text.
  if (iso.size() > 17 && iso[16] == ':') seconds += std::stoi(iso.substr(17, 2));
  return seconds;
}

// The ISO instant of seconds from 2000-01-01 as chart options in universal time at a place.
Args ChartAtSeconds(long long seconds, const std::string& longitude, const std::string& latitude) {
  // Division rounded down, which plain integer division does not do below zero. One minute before
  // 2000, -60 seconds, gives day -1 and a rest of 86340, which is 23:59. Without it the time of
  // day would be negative for births before 2000.
  long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const long long rest = seconds - days * 86400;
  days += 730425;
  const long long era = days / 146097;
  const long long doe = days - era * 146097;
  // Takes the leap days out of the day count before dividing by 365. The last term matters only on
  // the last day of an era: for 146096 the sum is 145999, which gives year 399 and not 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March as 0, so 10 and 11 are January and February. The two lines below
  // turn them into 1 and 2, and the year then moves on by one, undoing the shift made in
  // IsoSeconds.
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char date[64], time[48];
  std::snprintf(date, sizeof date, "%04lld-%02lld-%02lld", y, m, d);
  // Seconds are dropped, not rounded: 23:16:32 becomes 23:16. Callers that need the closest minute
  // pass the moment through NearestMinute first.
  std::snprintf(time, sizeof time, "%02lld:%02lld", rest / 3600, rest / 60 % 60);
  // Other tests pick the date and the time out of this list as elements 2 and 4, so the order of
  // the first five entries must stay. The coordinates go through in the typed form, west positive,
  // degrees and minutes.
  return {"chart", "--date", date,      "--time", time,     "--zone",
          "0",     "--long", longitude, "--lat",  latitude, "--json"};
}

// Points are numbered from 1 while the array starts at 0. The tests use 1 for the Sun, 2 for the
// Moon, 1 to 10 for the planets, 11 for the ascendant and 12 for the MC, which is why the MC is
// also read as points[11].
double PointLongitude(const json& chart, int index) {
  return chart["points"][index - 1]["longitude"].get<double>();
}

// The natal longitude comes from a separate run of the chart command, so the return is not judged
// by its own figures alone. The search must find the first return strictly after the date, hence
// both a lower and an upper bound on the wait.
TEST(Returns, TheSunOrMoonIsBackAtItsNatalLongitudeAtTheFirstMomentAfterTheDate) {
  ScratchDir dir;
  struct Case {
    Args birth;
    std::string kind;
    std::string after;
    int body;
    double maxDays;  // the longest a first return can lie after the date
  } cases[] = {
      {kNewYork, "--solar", "2027-01-01", 1, 366},
      {kSydney, "--solar", "2031-11-23", 1, 366},
      {kParis, "--lunar", "1999-12-31", 2, 27.6},
      {kSydney, "--lunar", "2026-03-15", 2, 27.6},
  };
  for (const Case& c : cases) {
    const json natal = Parsed(RunProgram(dir, Join({"chart"}, Join(c.birth, {"--json"}))));
    const RunResult run =
        RunProgram(dir, Join({"return"}, Join(c.birth, {c.kind, "--after", c.after, "--json"})));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SchemaErrors(dir, "return.json", run.out), "");
    const json ret = json::parse(run.out);
    const std::string at = ret["returnUtc"];
    SCOPED_TRACE(c.kind + " " + c.after + " " + at);
    EXPECT_EQ(ret["utc"], at);  // the chart is the chart of that moment
    const double natalLongitude = PointLongitude(natal, c.body);
    EXPECT_DOUBLE_EQ(ret["natalLongitude"].get<double>(), natalLongitude);
    // One second of arc. The Moon moves about half of that in a second of time, so a moment given
    // to the second can meet this limit for the Moon, and easily for the Sun.
    EXPECT_LT(std::fabs(Separation(PointLongitude(ret, c.body), natalLongitude)), 1.0 / 3600);
    const long long after = IsoSeconds(c.after + "T00:00Z");
    const long long moment = IsoSeconds(at);
    EXPECT_GT(moment, after);
    EXPECT_LT(moment - after, c.maxDays * 86400);
    // The chart command's own charts a minute before and after straddle the natal longitude.
    const std::string lon = ret["birth"]["typed"]["longitude"],
                      lat = ret["birth"]["typed"]["latitude"];
    // ChartAtSeconds drops the seconds, so the two charts do not lie evenly about the moment. For
    // a return at 23:16:32 they are made for 23:15 and 23:17, 92 seconds before and 28 seconds
    // after, still one on each side.
    const json before = Parsed(RunProgram(dir, ChartAtSeconds(moment - 60, lon, lat)));
    const json later = Parsed(RunProgram(dir, ChartAtSeconds(moment + 60, lon, lat)));
    // The Sun and the Moon never move backwards, so the signed distance must go from negative to
    // positive. A moment found at a wrong crossing or beside the longitude fails one of the two
    // lines.
    EXPECT_LT(Separation(PointLongitude(before, c.body), natalLongitude), 0);
    EXPECT_GT(Separation(PointLongitude(later, c.body), natalLongitude), 0);
  }
}

// Each return asked for from the day after the last one is the next one: a sidereal month or a
// year later, through year ends and a leap day, so no return is ever stepped over.
TEST(Returns, ReturnsAskedForInTurnFollowOneAnotherWithNoneSkipped) {
  ScratchDir dir;
  struct Case {
    Args birth;
    std::string kind;
    std::string after;
    int count;
    double minDays, maxDays;  // between one return and the next
  } cases[] = {
      {kSydney, "--lunar", "2026-12-01", 14, 27.0, 27.8},
      {kParis, "--solar", "2027-02-01", 4, 365.2, 365.3},
  };
  // Each answer gives the start of the next search. A skipped lunar return would show as a gap of
  // some 55 days against the limit of 27.8, a skipped solar one as two years.
  for (const Case& c : cases) {
    std::string after = c.after;
    long long last = 0;
    for (int k = 0; k < c.count; ++k) {
      const json ret = Parsed(
          RunProgram(dir, Join({"return"}, Join(c.birth, {c.kind, "--after", after, "--json"}))));
      // After a failed run Parsed gives an empty object, and the default text then leads to the
      // assertion below, which names the date that was asked for.
      const std::string at = ret.value("returnUtc", "");
      ASSERT_FALSE(at.empty()) << c.kind << " after " << after;
      const long long moment = IsoSeconds(at);
      // The first return has no predecessor, so its distance is not checked.
      if (k > 0) {
        EXPECT_GT(moment - last, c.minDays * 86400) << c.kind << " " << at;
        EXPECT_LT(moment - last, c.maxDays * 86400) << c.kind << " " << at;
      }
      last = moment;
      // ChartAtSeconds serves only as a date formatter here: element 2 is the date, and the
      // coordinates play no part. A return at 18:00 on the 5th makes the next search start at
      // midnight of the 6th, past the return already found but within a day of it.
      after = ChartAtSeconds(moment + 86400, "0.00", "0.00")[2];
    }
  }
}

// The saved chart becomes record 1 of the scratch directory and the returns below refer to it by
// that number. Without place options the return is cast for the natal place.
TEST(Returns, ASavedChartsReturnIsMadeForTheGivenPlaceAndTheTextNamesTheMoment) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  const json home =
      Parsed(RunProgram(dir, {"return", "1", "--solar", "--after", "2030-05-01", "--json"}));
  const json away =
      Parsed(RunProgram(dir, {"return", "1", "--solar", "--after", "2030-05-01", "--long",
                              "-139.45", "--lat", "35.41", "--zone", "-9.00", "--json"}));
  EXPECT_EQ(home["returnUtc"], away["returnUtc"]);  // the same moment, another place
  EXPECT_EQ(home["natal"]["record"], 1);
  EXPECT_DOUBLE_EQ(home["longitudeEast"].get<double>(), -74.0);
  // The typed -139.45 is 139 degrees 45 minutes east: 45 / 60 = 0.75, and the sign turns because
  // the JSON counts east as positive.
  EXPECT_NEAR(away["longitudeEast"].get<double>(), 139.75, 1e-4);
  // The place must not shift the moment but has to turn the houses, so the first cusp differs
  // between the two charts.
  EXPECT_NE(home["cusps"][0]["longitude"], away["cusps"][0]["longitude"]);
  EXPECT_EQ(away["birth"]["typed"]["timeZone"], "-9.00");
  // By name: the place's coordinates and its own zone at the moment of the return.
  const RunResult named = RunProgram(
      dir, {"return", "1", "--solar", "--after", "2030-05-01", "--place", "Tokyo", "--json"});
  ASSERT_EQ(named.status, 0) << named.err;
  const json tokyo = json::parse(named.out);
  EXPECT_EQ(tokyo["returnUtc"], home["returnUtc"]);
  EXPECT_EQ(tokyo["birth"]["typed"]["timeZone"], "-9.00");
  EXPECT_NEAR(tokyo["longitudeEast"].get<double>(), 139.7, 0.2);
  const RunResult text = RunProgram(dir, {"return", "1", "--solar", "--after", "2030-05-01"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Only the first line is compared whole. The moment in it comes from the JSON run of the same
  // command, so the two outputs cannot disagree about it.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
            "SOLAR RETURN AFTER 2030-05-01: " + home["returnUtc"].get<std::string>() +
                " (SUN BACK AT 12Can46)");
  EXPECT_NE(text.out.find("PLACIDUS HOUSE CUSPS"), std::string::npos);
}

// Status 2 stands for a bad command line and 6 for a chart that cannot be found. No chart is saved
// in this directory, so the cases naming record 1 also show that the options are checked before
// the chart file is looked at.
TEST(Returns, BadCommandLinesAndMissingChartsAreRefused) {
  ScratchDir dir;
  struct Case {
    Args args;
    int status;
    std::string message;
  } cases[] = {
      {Join({"return"}, Join(kNewYork, {"--after", "2027-01-01"})), 2,
       "missing --solar or --lunar"},
      {Join({"return"}, Join(kNewYork, {"--solar", "--lunar", "--after", "2027-01-01"})), 2,
       "exclude each other"},
      {Join({"return"}, Join(kNewYork, {"--solar"})), 2, "missing --after"},
      {Join({"return"}, Join(kNewYork, {"--solar", "--after", "2027-02-30"})), 2,
       "bad value for --after"},
      {{"return", "1", "--solar", "--after", "2027-01-01", "--date", "1.1.2000"},
       2,
       "--date does not go with a record number"},
      {{"return", "1", "--solar", "--after", "2027-01-01", "--long", "74.00"},
       2,
       "--long needs --lat"},
      {{"return", "3", "--solar", "--after", "2027-01-01"}, 6, "CHART.ZOD"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Seconds from 2000-01-01 to the nearest whole minute.
long long NearestMinute(long long seconds) {
  // Adds half a minute and cuts down to the minute. The double remainder keeps the cut part within
  // 0 to 59 below zero too: 32 gives 62 - 2 = 60, and -31 gives -1 - 59 = -60.
  return (seconds + 30 - ((seconds + 30) % 60 + 60) % 60);
}

// Holds for a point on the ecliptic, with no latitude, which suits the Sun and the MC, the two it
// is used for. atan2 keeps the quadrant, and a negative angle is raised by 360, so the result is
// not below 0.
double RightAscensionDegrees(double longitude, double obliquityDegrees) {
  const double l = longitude * M_PI / 180, e = obliquityDegrees * M_PI / 180;
  double ra = std::atan2(std::sin(l) * std::cos(e), std::cos(l)) * 180 / M_PI;
  return ra < 0 ? ra + 360 : ra;
}

// The expected moment, arc and angles are worked out here from the natal chart and compared with
// what the program reports. The planets are checked against an ordinary chart of the progressed
// moment, the angles against the solar arc, since they do not follow that moment's clock.
TEST(Progressions, SecondaryIsTheChartADayPerYearAfterBirthWithAnglesBySolarArcInRa) {
  ScratchDir dir;
  struct Case {
    Args birth;
    std::string to;
  } cases[] = {{kNewYork, "2027-01-01"}, {kSydney, "2000-06-15"}, {kParis, "2052-02-29"}};
  for (const Case& c : cases) {
    const json natal = Parsed(RunProgram(dir, Join({"chart"}, Join(c.birth, {"--json"}))));
    const RunResult run =
        RunProgram(dir, Join({"progress"}, Join(c.birth, {"--to", c.to, "--json"})));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SchemaErrors(dir, "progress.json", run.out), "");
    const json p = json::parse(run.out);
    SCOPED_TRACE(c.to + " " + p["progressedUtc"].get<std::string>());
    // A day per tropical year of age after the birth.
    const long long birth = IsoSeconds(natal["utc"]);
    // Age in tropical years, counted from the birth in universal time to midnight of the target
    // date. As a day stands for a year, an age of 30.5 puts the progressed moment 30.5 days after
    // the birth.
    const double years = (IsoSeconds(c.to + "T00:00Z") - birth) / (86400 * 365.24219);
    const long long moment = IsoSeconds(p["progressedUtc"]);
    EXPECT_NEAR(static_cast<double>(moment - birth), years * 86400, 1.0);
    EXPECT_NEAR(p["ageYears"].get<double>(), years, 1e-6);
    EXPECT_EQ(p["utc"], p["progressedUtc"]);
    // The planets are the chart command's at that moment (to the minute, so within what the
    // Moon moves in half a minute).
    const std::string lon = natal["birth"]["typed"]["longitude"],
                      lat = natal["birth"]["typed"]["latitude"];
    const json plain = Parsed(RunProgram(dir, ChartAtSeconds(NearestMinute(moment), lon, lat)));
    // Points 11 and 12 are left out because the plain chart has the angles of the moment itself.
    // In half a minute the Moon moves about 0.0046 degrees and the Sun about 0.00034, hence the
    // two limits.
    for (int i = 1; i <= 10; ++i)
      EXPECT_LT(std::fabs(Separation(PointLongitude(p, i), PointLongitude(plain, i))),
                i == 2 ? 0.005 : 0.0005)
          << i;
    // The RAMC is the natal one plus the Sun's progressed arc in right ascension, and the MC
    // is the RAMC's.
    const double e = natal["obliquityDegrees"].get<double>();
    // Each Sun is converted with the obliquity of its own chart. The difference can be off by a
    // full turn when the Sun passes 0 Aries in between, for instance 10 - 350 = -340 for an arc of
    // 20. The comparisons below go through Separation, which removes the turn.
    const double arc = RightAscensionDegrees(PointLongitude(p, 1), p["obliquityDegrees"]) -
                       RightAscensionDegrees(PointLongitude(natal, 1), e);
    EXPECT_NEAR(
        Separation(p["ramcDegrees"].get<double>(), natal["ramcDegrees"].get<double>() + arc), 0,
        1e-4);
    EXPECT_NEAR(Separation(p["solarArcDegrees"].get<double>(), arc), 0, 1e-4);
    // The way back: the progressed MC, converted with the natal obliquity e and not the progressed
    // one, must give the progressed RAMC.
    EXPECT_NEAR(
        Separation(RightAscensionDegrees(PointLongitude(p, 12), e), p["ramcDegrees"].get<double>()),
        0, 2e-3);
    EXPECT_EQ(p["cusps"][9]["longitude"], p["points"][11]["longitude"]);  // Placidus: C10 = MC
  }
}

// The arc is taken from two other runs, the natal chart and the secondary progression to the same
// date, and each point listed below must have moved by it. A solar-arc chart keeps the natal
// moment as its own and reports the progressed one separately.
TEST(Progressions, SolarArcMovesEveryNatalPointByTheProgressedSunsArc) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--save"}))).status, 0);
  const json natal = Parsed(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--json"}))));
  const json secondary = Parsed(RunProgram(dir, {"progress", "1", "--to", "2040-01-01", "--json"}));
  const RunResult run =
      RunProgram(dir, {"progress", "1", "--to", "2040-01-01", "--method", "solar-arc", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SchemaErrors(dir, "progress.json", run.out), "");
  const json d = json::parse(run.out);
  EXPECT_EQ(d["natal"]["record"], 1);
  EXPECT_EQ(d["utc"], natal["utc"]);  // the natal birth data
  EXPECT_EQ(d["progressedUtc"], secondary["progressedUtc"]);
  // About 49 years of age mean about 49 days of solar motion, an arc near 50 degrees. It stays
  // well under 180, so Separation gives it whole and with the right sign.
  const double arc = Separation(PointLongitude(secondary, 1), PointLongitude(natal, 1));
  EXPECT_NEAR(d["solarArcDegrees"].get<double>(), arc, 1e-4);
  // The list goes from 10 to 12, so the ascendant is not held to the arc here, while the MC is.
  // The tenth cusp is then tied to the MC below.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
    EXPECT_NEAR(Separation(PointLongitude(d, i), PointLongitude(natal, i) + arc), 0, 2e-4) << i;
  EXPECT_EQ(d["cusps"][9]["longitude"], d["points"][11]["longitude"]);
  const RunResult text = RunProgram(dir, {"progress", "1", "--to", "2040-01-01"});
  EXPECT_EQ(text.out.substr(0, 36), "SECONDARY PROGRESSION TO 2040-01-01 ");
  EXPECT_NE(text.out.find("IN RIGHT ASCENSION"), std::string::npos);
  // No target date, a date before the birth in 1990, and an unknown method. All three are
  // command-line errors.
  for (const Args& bad : {Args{"progress", "1"}, Args{"progress", "1", "--to", "1980-01-01"},
                          Args{"progress", "1", "--to", "2040-01-01", "--method", "tertiary"}})
    EXPECT_EQ(RunProgram(dir, bad).status, 2) << bad.back();
}

TEST(CompositeAndDavison, PointsAreTheNearerMidpointsAndDavisonIsTheMiddleMomentsChart) {
  ScratchDir dir;
  // The order of saving fixes the record numbers. It must match the order of the natal array
  // below, where record a is read as natal[a - 1].
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--save"}))).status, 0);
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kParis, {"--save"}))).status, 0);
  const json natal[] = {Parsed(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--json"})))),
                        Parsed(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--json"})))),
                        Parsed(RunProgram(dir, Join({"chart"}, Join(kParis, {"--json"}))))};
  // Each birth takes part twice, and one pair names the higher record first, so the midpoints are
  // tried with the records in either order.
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{3, 1}, std::pair{2, 3}}) {
    const json& na = natal[a - 1];
    const json& nb = natal[b - 1];
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    const RunResult run =
        RunProgram(dir, {"compare", std::to_string(a), std::to_string(b), "--composite", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SchemaErrors(dir, "compare-chart.json", run.out), "");
    const json c = json::parse(run.out);
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
      const double x = PointLongitude(na, i), y = PointLongitude(nb, i);
      // Half the signed shorter way from x to y. For 350 and 20 the separation is 30 and the
      // midpoint 365, which Separation then treats as 5. A plain average would give 185, the far
      // midpoint.
      const double mid = x + Separation(y, x) / 2;
      EXPECT_NEAR(Separation(PointLongitude(c, i), mid), 0, 2e-3) << i;
      // The nearer midpoint: no farther than 90 degrees from either point.
      EXPECT_LE(std::fabs(Separation(PointLongitude(c, i), x)), 90.0001) << i;
    }
    EXPECT_EQ(c["cusps"][9]["longitude"], c["points"][11]["longitude"]);

    const RunResult davisonRun =
        RunProgram(dir, {"compare", std::to_string(a), std::to_string(b), "--davison", "--json"});
    ASSERT_EQ(davisonRun.status, 0) << davisonRun.err;
    EXPECT_EQ(SchemaErrors(dir, "compare-chart.json", davisonRun.out), "");
    const json d = json::parse(davisonRun.out);
    // Whole seconds, so an odd sum loses half a second in the division. The check below allows one
    // second for it.
    const long long middle = (IsoSeconds(na["utc"]) + IsoSeconds(nb["utc"])) / 2;
    EXPECT_LE(std::llabs(IsoSeconds(d["utc"]) - middle), 1);
    EXPECT_EQ(d["middleUtc"], d["utc"]);
    // The composite chart has no moment of its own and carries the same middle moment as the
    // Davison chart.
    EXPECT_EQ(c["utc"], d["utc"]);
    EXPECT_NEAR(d["latitudeNorth"].get<double>(),
                (na["latitudeNorth"].get<double>() + nb["latitudeNorth"].get<double>()) / 2,
                1.0 / 60);
    // The middle place also lies on the shorter way round. New York at -74 and Sydney at 151.2 are
    // 225.2 apart eastwards, so the separation is -134.8 and the middle -141.4, in the Pacific,
    // not 38.6.
    const double ea = na["longitudeEast"], eb = nb["longitudeEast"];
    EXPECT_NEAR(Separation(d["longitudeEast"].get<double>(), ea + Separation(eb, ea) / 2), 0,
                1.0 / 60);
    // The Davison chart is the chart command's chart of that moment and place.
    const json plain = Parsed(RunProgram(
        dir, ChartAtSeconds(NearestMinute(IsoSeconds(d["utc"])), d["birth"]["typed"]["longitude"],
                            d["birth"]["typed"]["latitude"])));
    for (int i = 1; i <= 10; ++i)
      EXPECT_LT(std::fabs(Separation(PointLongitude(d, i), PointLongitude(plain, i))),
                i == 2 ? 0.005 : 0.0005)
          << i;
  }
  const RunResult text = RunProgram(dir, {"compare", "1", "2", "--davison"});
  EXPECT_EQ(text.out.substr(0, 34), "DAVISON CHART OF RECORDS 1 AND 2: ");
  EXPECT_NE(text.out.find("JOHN DOE & ANN SMITH"), std::string::npos);
  // The two chart kinds exclude each other, status 2. A record that does not exist gives 6, as for
  // the other commands.
  EXPECT_EQ(RunProgram(dir, {"compare", "1", "2", "--composite", "--davison"}).status, 2);
  EXPECT_EQ(RunProgram(dir, {"compare", "1", "9", "--composite"}).status, 6);
  // The comparison listing is as it was without the new options.
  EXPECT_NE(RunProgram(dir, {"compare", "1", "2"}).out.find("JOHN DOE"), std::string::npos);
}

// The watched values of a chart as the chart command's JSON gives them, by name: the signs of
// the ASC, the MC, the Moon and the cusps, the houses of the other points.
std::map<std::string, json> WatchedValues(const json& chart) {
  std::map<std::string, json> values;
  for (const json& point : chart["points"]) {
    const int index = point["index"];
    std::string name = point["name"];
    // The Moon passes both tests and yields a sign and a house. The ascendant and the MC yield
    // only a sign, and the other points only a house.
    if (index == 2 || index == 11 || index == 12) values[name + " sign"] = point["sign"];
    if (index != 11 && index != 12) values[name + " house"] = point["house"];
  }
  for (const json& cusp : chart["cusps"])
    values["C" + std::to_string(cusp["house"].get<int>()) + " sign"] = cusp["sign"];
  return values;
}

// Two independent routes to the same changes: the command's own search, and a chart for each of
// the 181 minutes of the window compared with its neighbour. They must agree as multisets, so
// neither an extra change nor a lost one passes, even where an item changes more than once.
TEST(Sensitivity, EveryChangeIsRealAMinuteEitherSideAndNoneIsMissedByAMinuteScan) {
  ScratchDir dir;
  const int window = 90;
  for (const Args& birth : {kNewYork, kSydney}) {
    const json natal = Parsed(RunProgram(dir, Join({"chart"}, Join(birth, {"--json"}))));
    const RunResult run = RunProgram(
        dir, Join({"sensitivity"}, Join(birth, {"--window", std::to_string(window), "--json"})));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SchemaErrors(dir, "sensitivity.json", run.out), "");
    const json s = json::parse(run.out);
    // The chart command's chart of every minute of the window, in one batch.
    const long long t0 = IsoSeconds(natal["utc"]);
    const std::string lon = natal["birth"]["typed"]["longitude"],
                      lat = natal["birth"]["typed"]["latitude"];
    // One row for each minute in universal time, hence zone 0, all run as one batch instead of 181
    // program starts. The output lines come in the order of the rows, which the scan below relies
    // on.
    std::string rows = "date,time,zone,longitude,latitude\n";
    for (int m = -window; m <= window; ++m) {
      const Args a = ChartAtSeconds(t0 + 60LL * m, lon, lat);
      rows += a[2] + "," + a[4] + ",0," + lon + "," + lat + "\n";
    }
    dir.Write("minutes.csv", rows);
    const RunResult batch = RunProgram(dir, {"chart", "--batch", "minutes.csv", "--json"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::vector<std::map<std::string, json>> scan;
    std::istringstream lines(batch.out);
    for (std::string line; std::getline(lines, line);)
      scan.push_back(WatchedValues(json::parse(line)));
    ASSERT_EQ(scan.size(), static_cast<std::size_t>(2 * window + 1));
    // Entry 0 of the scan is minute -window, so the offset shifts minute 0 to the middle. The map
    // is returned as a copy, so the lookups with [] below cannot add keys to the scan.
    auto at = [&](long long minutes) { return scan[static_cast<std::size_t>(minutes + window)]; };
    // Every change the scan shows between two minutes is reported, at one of them.
    std::multiset<std::pair<std::string, long long>> expected, reported;
    // A change is filed under the later of the two minutes it lies between, so the loop starts one
    // after the first minute.
    for (long long m = -window + 1; m <= window; ++m)
      for (const auto& [key, value] : at(m))
        if (at(m - 1)[key] != value) expected.insert({key, m});
    for (const json& change : s["changes"]) {
      const std::string key =
          change["point"].get<std::string>() + " " + change["kind"].get<std::string>();
      const long long m = change["minutes"];
      EXPECT_NEAR(change["seconds"].get<double>() / 60.0, static_cast<double>(m), 0.5);
      // Checked before the lookups, because [] on an unknown key would give a null value and a
      // misleading comparison.
      ASSERT_TRUE(at(0).count(key)) << key;
      // The command rounds to the nearest minute while the scan names the minute after the change.
      // A change at 12.3 minutes is reported as 12 and expected at 13, so m + 1 is tried first.
      // One at 12.7 is reported as 13 and stays there.
      reported.insert({key, expected.count({key, m + 1}) ? m + 1 : m});
      // Real a minute either side.
      if (m - 1 >= -window) {
        EXPECT_EQ(at(m - 1)[key], change["from"]) << key << " " << m;
      }
      if (m + 1 <= window) {
        EXPECT_EQ(at(m + 1)[key], change["to"]) << key << " " << m;
      }
    }
    EXPECT_EQ(reported, expected);
    EXPECT_GT(expected.size(), 20u);  // a window with something to find
    // The stretches join up from one end of the window to the other for every item.
    std::map<std::string, long long> reach;
    for (const json& stretch : s["stretches"]) {
      const std::string key =
          stretch["point"].get<std::string>() + " " + stretch["kind"].get<std::string>();
      const long long from = stretch["fromMinutes"];
      // reach holds where the last stretch of each item ended. The first must start at -window and
      // each later one where the one before it stopped, so gaps, overlaps and a wrong order all
      // fail.
      EXPECT_EQ(reach.count(key) ? reach[key] : -window, from) << key;
      reach[key] = stretch["toMinutes"];
    }
    for (const auto& [key, end] : reach) EXPECT_EQ(end, window) << key;
    // An item that never changes still needs its one stretch over the whole window, so the number
    // of items equals the number of watched values.
    EXPECT_EQ(reach.size(), at(0).size());
  }
}

// The birth is a minute past midnight, so 180 minutes either side run across a change of date. The
// limit of half a second is on the time of the whole program run.
TEST(Sensitivity, ASixHourWindowAnswersWellUnderASecondAndTheTextShowsTheStretches) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kParis, {"--save"}))).status, 0);
  const RunResult run = RunProgram(dir, {"sensitivity", "1", "--window", "180"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.seconds, 0.5);
  EXPECT_NE(run.out.find("BIRTH-TIME SENSITIVITY WITHIN 180 MINUTES EITHER SIDE OF"),
            std::string::npos);
  EXPECT_NE(run.out.find("\nASC  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" from -180 to "), std::string::npos) << run.out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // A missing window, zero, one minute more than a day, and a fraction of a minute are all refused
  // as command-line errors.
  for (const Args& bad :
       {Args{"sensitivity", "1"}, Args{"sensitivity", "1", "--window", "0"},
        Args{"sensitivity", "1", "--window", "1441"}, Args{"sensitivity", "1", "--window", "2.5"}})
    EXPECT_EQ(RunProgram(dir, bad).status, 2) << bad.back();
}

// A change within the last half minute at either end of the window leaves a stretch that rounds
// to no time ("from +36 to +36"): it is not shown, and the stretch before it reaches the end.
TEST(Sensitivity, NoStretchThatRoundsToNothingAtAnEndOfTheWindowIsShown) {
  ScratchDir dir;
  const json wide =
      Parsed(RunProgram(dir, Join({"sensitivity"}, Join(kNewYork, {"--window", "90", "--json"}))));
  // Multiplying by side makes the changes before the birth positive too, so the same search serves
  // both ends.
  for (const int side : {1, -1}) {
    // The nearest change on that side more than half a minute past a whole minute outwards: the
    // window that ends at the next whole minute has it in its last half minute.
    long long seconds = 0;
    for (const json& change : wide["changes"]) {
      const long long s = change["seconds"].get<long long>() * side;
      // Keeps the smallest fitting value, with 0 meaning none found yet. A change at 2145 seconds
      // has 45 left over after 35 minutes, so it fits, and the window becomes 36. It rounds to
      // minute 36, the very end.
      if (s > 0 && s % 60 > 30 && (seconds == 0 || s < seconds)) seconds = s;
    }
    ASSERT_GT(seconds, 0) << side;
    const long long window = seconds / 60 + 1;
    SCOPED_TRACE("window " + std::to_string(window) + ", change at " +
                 std::to_string(side * seconds) + " s");
    const Args args = Join({"sensitivity"}, Join(kNewYork, {"--window", std::to_string(window)}));
    const RunResult run = RunProgram(dir, Join(args, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SchemaErrors(dir, "sensitivity.json", run.out), "");
    const json s = json::parse(run.out);
    bool changed = false;
    // The change must still be listed, with the rounded minute equal to the end of the window on
    // the side looked at.
    for (const json& change : s["changes"]) changed = changed || change["minutes"] == side * window;
    EXPECT_TRUE(changed);  // the change itself is listed
    std::map<std::string, long long> reach;
    for (const json& stretch : s["stretches"]) {
      const std::string key =
          stretch["point"].get<std::string>() + " " + stretch["kind"].get<std::string>();
      const long long from = stretch["fromMinutes"], to = stretch["toMinutes"];
      // Only an empty stretch at an end of the window is refused. One between two changes in the
      // same minute may stand, since dropping it would hide a step between two values.
      EXPECT_FALSE(from == to && (to == window || from == -window)) << key;
      // With the empty piece left out, the stretches must still join, and the loop below requires
      // each item to reach the end of the window.
      EXPECT_EQ(reach.count(key) ? reach[key] : -window, from) << key;
      reach[key] = to;
    }
    for (const auto& [key, end] : reach) EXPECT_EQ(end, window) << key;
    const std::string edge = (side > 0 ? "+" : "-") + std::to_string(window);
    const RunResult text = RunProgram(dir, args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find(" from " + edge + " to " + edge), std::string::npos) << text.out;
  }
}

// The chart command's chart of a whole minute, `offset` minutes after an ISO instant.
json ChartAtMinute(const ScratchDir& dir, const std::string& iso, long long offset) {
  return Parsed(RunProgram(dir, ChartAtSeconds(IsoSeconds(iso) + 60 * offset, "74.00", "40.43")));
}

TEST(TransitTimes, ExactHitsStandAtTheSensitiveLongitudeNearTheirHalfDay) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  const Args list = {"transits", "1", "--start",        "2027-01-01",
                     "--months", "2", "--start-planet", "1"};
  const RunResult run = RunProgram(dir, Join(list, {"--exact", "--json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SchemaErrors(dir, "transits.json", run.out), "");
  const json t = json::parse(run.out);
  ASSERT_GT(t["hits"].size(), 100u);
  int checked = 0;
  for (const json& hit : t["hits"]) {
    // The counter goes up for each hit, since it stands first in the condition. Every seventh hit
    // is checked, plus all of Saturn's, as each check costs one or two program runs.
    if (++checked % 7 != 0 && hit["planet"]["index"] != 7) continue;  // a sample, and Saturn's
    ASSERT_TRUE(hit["exactUtc"].is_string()) << hit["text"];
    const std::string at = hit["exactUtc"];
    const int planet = hit["planet"]["index"];
    const double target = hit["sensitiveLongitude"];
    SCOPED_TRACE(hit["text"].get<std::string>() + " " + at);
    // Within a day of the half day it is dated by (06:00 or 18:00 local mean time at 74 W).
    const long long dated = IsoSeconds(hit["date"].get<std::string>() + "T00:00Z") +
                            (hit["halfDay"] == "AM" ? 6 * 3600 : 18 * 3600) + 74 * 240;
    // Local mean time lags four minutes for each degree west, or 240 seconds, so 74 degrees make
    // 17760 seconds. The morning half day, 06:00 there, is 10:56 universal time. The exact moment
    // may lie up to a day from that.
    EXPECT_LE(std::llabs(IsoSeconds(at) - dated), 86400);
    if (planet <= 5) {  // fast enough to pass the longitude within a minute either side
      // The product of the two distances is negative only if they have opposite signs, so the
      // passage counts whether the planet moves forwards or backwards.
      const double before = Separation(PointLongitude(ChartAtMinute(dir, at, -1), planet), target);
      const double after = Separation(PointLongitude(ChartAtMinute(dir, at, 1), planet), target);
      EXPECT_LT(before * after, 0) << before << " " << after;
    } else {
      EXPECT_LT(std::fabs(Separation(PointLongitude(ChartAtMinute(dir, at, 0), planet), target)),
                1e-3);
    }
  }
  // The text: the half-day list's own lines, each followed by its moments.
  const RunResult plain = RunProgram(dir, list);
  const RunResult exact = RunProgram(dir, Join(list, {"--exact"}));
  std::istringstream a(plain.out), b(exact.out);
  std::string line, other;
  std::getline(a, line);
  std::getline(b, other);
  EXPECT_EQ(line, other);
  // The exact list has one heading line more than the plain one. It is read here on its own, so
  // that the loop below sees matching lines of both lists.
  std::getline(b, other);
  EXPECT_EQ(other, "Exact times in universal time and in local mean time of longitude  74.00 W");
  std::size_t i = 0;
  while (std::getline(a, line) && std::getline(b, other)) {
    // The exact line may only add to the end of the plain one. Trailing blanks are trimmed first,
    // since the moments can take their place.
    EXPECT_EQ(other.substr(0, TrimRight(line).size()), TrimRight(line));
    // The first line after the headings has no moment to show, so the check for a time starts with
    // the second.
    if (i++ > 0) {
      EXPECT_NE(other.find(" UT"), std::string::npos) << other;
    }
    EXPECT_LE(other.size(), 80u) << other;
  }
}

TEST(TransitTimes, IngressesFallOnSignBoundariesAndStationsWhereTheMotionTurns) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  const RunResult run = RunProgram(dir, {"transits", "1", "--start", "2027-01-01", "--years", "2",
                                         "--start-planet", "1", "--events", "--json", "--major"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SchemaErrors(dir, "transits.json", run.out), "");
  const json t = json::parse(run.out);
  EXPECT_EQ(t["years"], 2);
  // A year counts as 365 days here: two of them make 730, although 2028 has 366.
  EXPECT_EQ(t["days"], 730);
  std::map<int, int> ingresses, stations;
  const char* signs[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                         "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
  std::string previous;
  for (const json& e : t["events"]) {
    const std::string at = e["exactUtc"];
    // Text in ISO form with fixed widths sorts in the order of time, so comparing strings is
    // enough. Equal moments are allowed.
    EXPECT_GE(at, previous);  // in time order
    previous = at;
    const int planet = e["planet"]["index"];
    if (e["kind"] == "ingress") {
      ++ingresses[planet];
      // Comes after the counting, so the totals checked at the end are complete even though only
      // the first three ingresses of the Sun and of the Moon are verified by charts.
      if (ingresses[planet] > 3 && planet <= 2) continue;  // a few of the many
      // The slower planets may move too little in a minute to show a new sign in the charts, so
      // they are compared a day before and after.
      const long long margin = planet <= 5 ? 1 : 1440;     // minutes either side
      const json before = ChartAtMinute(dir, at, -margin), after = ChartAtMinute(dir, at, margin);
      EXPECT_EQ(after["points"][planet - 1]["sign"], e["sign"]) << planet << " " << at;
      EXPECT_NE(before["points"][planet - 1]["sign"], e["sign"]) << planet << " " << at;
      const double boundary =
          30.0 * static_cast<double>(
                     std::find(std::begin(signs), std::end(signs), e["sign"].get<std::string>()) -
                     std::begin(signs));
      const double x = PointLongitude(ChartAtMinute(dir, at, 0), planet);
      // A planet moving backwards enters a sign from its end. Going direct into Aries it stands at
      // 0, going back into it at 30, so the nearer of the two boundaries counts.
      EXPECT_LT(
          std::min(std::fabs(Separation(x, boundary)), std::fabs(Separation(x, boundary + 30))),
          0.02)
          << planet << " " << at;
    } else {
      ++stations[planet];
      // The motion by the longitudes themselves, a while before and after.
      const long long m = (planet == 3 ? 1 : 4) * 1440;
      // The way covered in m minutes from the given offset, negative when the planet moves
      // backwards.
      auto motion = [&](long long from) {
        return Separation(PointLongitude(ChartAtMinute(dir, at, from + m), planet),
                          PointLongitude(ChartAtMinute(dir, at, from), planet));
      };
      const bool retro = e["direction"] == "retrograde";
      // Measured from -2m to -m and from m to 2m, so the stretch around the station, where the
      // motion is nearly nothing, is left out. For Mercury that is one day on either side, for the
      // others four. Turning retrograde means forwards before and backwards after.
      EXPECT_EQ(motion(-2 * m) < 0, !retro) << planet << " " << at;
      EXPECT_EQ(motion(m) < 0, retro) << planet << " " << at;
    }
  }
  EXPECT_EQ(ingresses[1], 24);                           // the Sun enters each sign once a year
  EXPECT_GT(ingresses[2], 300);                          // the Moon every two or three days
  EXPECT_EQ(stations.count(1) + stations.count(2), 0u);  // the lights never turn
  EXPECT_GE(stations[3], 10);                            // Mercury three or four times a year
  // Each of these turns twice in about a year, so two years hold around four stations. Three
  // allows for one falling just outside.
  for (int planet = 6; planet <= 10; ++planet) EXPECT_GE(stations[planet], 3) << planet;
  const RunResult text = RunProgram(
      dir, {"transits", "1", "--start", "2027-01-01", "--years", "1", "--events", "--major"});
  EXPECT_EQ(text.out.substr(0, 47), "Transits for  1  year starting  01.01.2027  for");
  EXPECT_NE(text.out.find("MAR  TURNS   RETROGRADE"), std::string::npos);
}

// The file is read line by line as a calendar reader would, with a stack for the nested
// components. The start times are then compared as a multiset with the moments of the JSON from
// the same run, since several hits can share one minute.
TEST(TransitTimes, TheCalendarFileHoldsOneWellFormedEventForEachHitAndEvent) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--save"}))).status, 0);
  const RunResult run = RunProgram(dir, {"transits", "1", "--start", "2030-03-01", "--months", "4",
                                         "--exact", "--events", "--ics", "sky.ics", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json t = json::parse(run.out);
  const std::string ics = dir.Read("sky.ics");
  // Lines end in CR LF and hold at most 75 octets; every event has its four properties.
  std::size_t events = 0, start = 0;
  std::multiset<std::string> starts;
  std::set<std::string> uids;
  std::vector<std::string> open;          // the components begun and not yet ended
  std::set<std::string> eventProperties;  // those of the event being read
  while (start < ics.size()) {
    const std::size_t end = ics.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = ics.substr(start, end - start);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // A property name ends at the colon, or at a semicolon when parameters follow.
    const std::string name = line.substr(0, line.find_first_of(":;"));
    if (name == "BEGIN") {
      open.push_back(line.substr(6));
      if (open.back() == "VEVENT") {
        ++events;
        eventProperties.clear();
      }
    } else if (name == "END") {
      // Fatal, because the lines below read the last element of the stack.
      ASSERT_FALSE(open.empty());
      EXPECT_EQ(open.back(), line.substr(4));
      if (open.back() == "VEVENT") {
        // Equality with the whole set: a property too many fails as well as a missing one. The set
        // is emptied at each BEGIN, so nothing carries over from the event before.
        EXPECT_EQ(eventProperties,
                  (std::set<std::string>{"UID", "DTSTAMP", "DTSTART", "SUMMARY", "TRANSP"}));
      }
      open.pop_back();
    } else if (!open.empty() && open.back() == "VEVENT") {
      EXPECT_TRUE(eventProperties.insert(name).second) << line;  // each property once
    }
    if (name == "UID") {
      // Each event needs an identifier of its own, as calendar programs take two events with the
      // same one for the same event.
      EXPECT_TRUE(uids.insert(line).second) << line;
    }
    if (name == "DTSTART") {
      EXPECT_EQ(line.size(), 24u) << line;  // DTSTART:YYYYMMDDTHHMMSSZ, universal time
      starts.insert(line.substr(8));
    }
    start = end + 2;
  }
  EXPECT_TRUE(open.empty());
  EXPECT_EQ(ics.substr(0, 36), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID");
  EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
  EXPECT_EQ(events, t["hits"].size() + t["events"].size());
  std::multiset<std::string> expected;
  // The JSON gives these moments to the minute, so the seconds are always written as 00.
  auto stamp = [](const std::string& iso) {  // 2030-03-01T12:34Z -> 20300301T123400Z
    return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "T" + iso.substr(11, 2) +
           iso.substr(14, 2) + "00Z";
  };
  for (const json& hit : t["hits"]) expected.insert(stamp(hit["exactUtc"]));
  for (const json& e : t["events"]) expected.insert(stamp(e["exactUtc"]));
  EXPECT_EQ(starts, expected);
  EXPECT_NE(ics.find("SUMMARY:Mars "), std::string::npos);
  EXPECT_NE(ics.find("ANN SMITH's"), std::string::npos);
}

// Every refusal is status 2 with a message naming the option at fault. The last case would replace
// the saved charts themselves with the calendar, so the program must stop before writing.
TEST(TransitTimes, TheNewOptionsAreCheckedAndTheListStaysAsItWasWithoutThem) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  const Args list = {"transits", "1", "--start", "2027-01-01"};
  struct Case {
    Args extra;
    std::string message;
  } cases[] = {
      {{"--years", "2", "--months", "3"}, "--years and --months exclude each other"},
      {{"--years", "101"}, "bad value for --years"},
      {{"--years", "0"}, "bad value for --years"},
      {{"--ics", "CHART.ZOD"}, "would write over"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, Join(list, c.extra));
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const RunResult wheelOnly =
      RunProgram(dir, {"transits", "1", "--wheel", "w.svg", "--on", "2027-01-01", "--exact"});
  EXPECT_EQ(wheelOnly.status, 2);
  EXPECT_NE(wheelOnly.err.find("--exact goes with --start"), std::string::npos);
  const RunResult plain = RunProgram(dir, Join(list, {"--months", "2"}));
  // Without --exact no moments appear in the text, and the title line keeps its exact spacing.
  EXPECT_EQ(plain.out.find(" UT"), std::string::npos);
  EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')),
            "Transits for  2  months starting  01.01.2027  for  JOHN DOE");
  // The directory does not exist, so the calendar cannot be written: status 4, apart from the 2
  // for bad options.
  EXPECT_EQ(RunProgram(dir, Join(list, {"--ics", "dir/none.ics"})).status, 4);
}

// Moments published in almanacs for 2024, which the program's ephemeris meets within a quarter
// of an hour: the Sun's ingresses at the equinoxes and solstices, Mercury's stations.
TEST(TransitTimes, PublishedIngressesAndStationsOf2024) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kParis, {"--save"}))).status, 0);
  // The list of transits starts from planet 2, yet the Sun's ingresses are looked for below: the
  // test expects the option to leave the events of planet 1 in place.
  const json t = Parsed(RunProgram(dir, {"transits", "1", "--start", "2024-01-01", "--years", "1",
                                         "--start-planet", "2", "--major", "--events", "--json"}));
  struct Published {
    int planet;
    std::string what;  // the sign entered or the direction turned to
    std::string utc;
  } cases[] = {
      {1, "Ari", "2024-03-20T03:06Z"},        {1, "Can", "2024-06-20T20:51Z"},
      {1, "Lib", "2024-09-22T12:44Z"},        {1, "Cap", "2024-12-21T09:20Z"},
      {3, "retrograde", "2024-04-01T22:14Z"}, {3, "direct", "2024-04-25T12:54Z"},
      {3, "retrograde", "2024-08-05T04:56Z"}, {3, "direct", "2024-08-28T21:14Z"},
      {3, "retrograde", "2024-11-26T02:42Z"}, {3, "direct", "2024-12-15T20:56Z"},
  };
  for (const Published& c : cases) {
    bool found = false;
    for (const json& e : t["events"]) {
      const std::string what = e["kind"] == "ingress" ? e["sign"] : e["direction"];
      if (e["planet"]["index"] != c.planet || what != c.what) continue;
      const long long off = IsoSeconds(e["exactUtc"]) - IsoSeconds(c.utc);
      // Mercury turns retrograde three times in this year and direct three times, so planet and
      // direction alone do not single out an event. Only the one within five days of the published
      // moment is held to the quarter hour, and found makes sure there is one.
      if (std::llabs(off) > 5 * 86400) continue;
      found = true;
      EXPECT_LE(std::llabs(off), 15 * 60) << c.what << " " << c.utc << " " << e["exactUtc"];
    }
    EXPECT_TRUE(found) << c.what << " " << c.utc;
  }
}

TEST(DerivedCharts, EachDrawsItsWheelAsTheChartCommandDoes) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--save"}))).status, 0);
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kParis, {"--save"}))).status, 0);
  struct Case {
    Args args;
    std::string file;
    std::string starts;
  } cases[] = {
      {{"progress", "1", "--to", "2027-01-01", "--wheel", "p.svg"}, "p.svg", "<?xml"},
      {{"return", "2", "--lunar", "--after", "2027-01-01", "--wheel", "r.png"}, "r.png", "\x89PNG"},
      {{"compare", "1", "2", "--composite", "--wheel", "c.pdf"}, "c.pdf", "%PDF"},
      {{"compare", "1", "2", "--davison", "--wheel", "d.svg", "--theme", "dark"}, "d.svg", "<?xml"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    ASSERT_EQ(run.status, 0) << c.file << " " << run.err;
    ASSERT_TRUE(dir.Exists(c.file)) << c.file;
    // The first bytes show that the file really has the format its extension asks for: SVG, PNG or
    // PDF.
    EXPECT_EQ(dir.Read(c.file).substr(0, c.starts.size()), c.starts) << c.file;
    EXPECT_NE(run.out.find("HOUSE CUSPS"), std::string::npos) << c.file;  // the chart as well
  }
  // A wheel named like the chart file would destroy the saved charts, so it is refused as a
  // command-line error.
  EXPECT_EQ(RunProgram(dir, {"progress", "1", "--to", "2027-01-01", "--wheel", "CHART.ZOD"}).status,
            2);
}

// A saved chart's derived charts are made in the zodiac it was saved in, whatever CUSTOM.ZOD
// says, unless --custom or --ayanamsa choose one; birth data typed take CUSTOM.ZOD's. Of two
// records, the first one's zodiac holds for both.
TEST(DerivedCharts, ASavedChartsZodiacHoldsUnlessTheCommandLineChoosesOne) {
  ScratchDir dir;
  const Args sidereal = {"--custom", "1,2,1,30,11111,0,0,0,0,0,0"};
  // Both records are saved before CUSTOM.ZOD is written, so the first is sidereal through --custom
  // and the second tropical by default. Moving the write up would change what the second record is
  // saved under.
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kNewYork, Join(sidereal, {"--save"})))).status, 0);
  ASSERT_EQ(RunProgram(dir, Join({"chart"}, Join(kSydney, {"--save"}))).status, 0);
  dir.Write("CUSTOM.ZOD", "1,1,0,0,11111,0,0,0,0,0,0\r\n");
  const json saved =
      Parsed(RunProgram(dir, Join({"chart"}, Join(kNewYork, Join(sidereal, {"--json"})))));
  const json tropical = Parsed(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--json"}))));
  const json lahiri =
      Parsed(RunProgram(dir, Join({"chart"}, Join(kNewYork, {"--ayanamsa", "lahiri", "--json"}))));
  // Makes sure the two zodiacs are far enough apart to be told apart. If they agreed, the checks
  // of the Sun below would pass whichever one was used.
  ASSERT_GT(std::fabs(Separation(PointLongitude(saved, 1), PointLongitude(tropical, 1))), 20);
  const Args solar = {"--solar", "--after", "2030-01-01", "--json"};
  struct Case {
    Args args;
    std::string zodiac;
    const json* natal;  // the chart whose Sun the natal Sun is; none when not checked
  } cases[] = {
      {Join({"return", "1"}, solar), "SIDEREAL", &saved},
      {Join({"return", "1", "--custom", "1,1"}, solar), "TROPICAL", &tropical},
      {Join({"return", "1", "--ayanamsa", "lahiri"}, solar), "SIDEREAL", &lahiri},
      {Join({"return"}, Join(kNewYork, solar)), "TROPICAL", &tropical},
      {{"compare", "1", "1", "--composite", "--json"}, "SIDEREAL", &saved},
      {{"compare", "1", "1", "--davison", "--json"}, "SIDEREAL", &saved},
      {{"compare", "1", "2", "--composite", "--json"}, "SIDEREAL", nullptr},
      {{"compare", "2", "1", "--davison", "--json"}, "TROPICAL", nullptr},
      {{"progress", "1", "--to", "2030-01-01", "--json"}, "SIDEREAL", nullptr},
      {{"sensitivity", "1", "--window", "5", "--json"}, "SIDEREAL", nullptr},
  };
  for (const Case& c : cases) {
    const json d = Parsed(RunProgram(dir, c.args));
    // Reads the first four arguments, so each case in the table needs at least that many.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3]);
    EXPECT_EQ(d["zodiac"], c.zodiac);
    // The offset is compared only where the output has one and no ayanamsa was chosen: 1.3 for the
    // sidereal record, 0 for a tropical chart.
    if (d.contains("deltaDegMin") && !d.contains("ayanamsa")) {
      EXPECT_DOUBLE_EQ(d["deltaDegMin"].get<double>(), c.zodiac == "SIDEREAL" ? 1.3 : 0.0);
    }
    if (c.natal != nullptr) {
      // A return chart gives the natal Sun separately. The other cases checked here compare record
      // 1 with itself, so midpoint and middle moment are the natal ones, and the chart's own Sun
      // must be the natal Sun.
      const double sun =
          c.args[0] == "return" ? d["natalLongitude"].get<double>() : PointLongitude(d, 1);
      EXPECT_NEAR(Separation(sun, PointLongitude(*c.natal, 1)), 0, 1e-4);
    }
  }
}

}  // namespace
}  // namespace celestra::testing
