// Birth data given to the batch commands: names in any European letters come through in the
// PC character set, and values out of their range are refused with the range.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// Runs the chart, transits and db commands in a scratch directory and checks their exit status,
// standard output and standard error. Most cases start from this one complete birth and append
// options or swap a single value, so a refusal can come only from what the case changed. Letters
// outside the PC character set are replaced and reported, or refused under --strict-names. Birth
// values out of range end with status 2 and an empty output. Runs that share a directory also
// share its chart database, so a later export or list sees what an earlier run stored.
const std::vector<std::string> kBirth = {"chart",  "--date", "04.07.1976", "--time", "3.30",
                                         "--ampm", "PM",     "--zone",     "5",      "--long",
                                         "74.00",  "--lat",  "40.43"};

// Appends without looking for duplicates: an option that kBirth already holds would stand twice in
// the result. To change such a value, use Replaced.
std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> args = kBirth;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(BatchNames, NamesComeThroughInTheReportTheJsonAndTheWheel) {
  ScratchDir dir;
  auto text = RunProgram(dir, With({"--name", "José Müller"}));
  ASSERT_EQ(text.status, 0) << text.err;
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
  // the name must be the first line of the report.
  EXPECT_EQ(text.out.rfind("José Müller\n", 0), 0u) << text.out;
  EXPECT_EQ(text.err, "");  // nothing was written otherwise
  auto json = RunProgram(dir, With({"--name", "José Müller", "--json"}));
  EXPECT_NE(json.out.find("\"name\": \"José Müller\""), std::string::npos) << json.out;
  // The single --name value is split for the JSON, and the last word becomes the last name.
  EXPECT_NE(json.out.find("\"lastName\": \"Müller\""), std::string::npos) << json.out;
  // The wheel draws the same CP437 text: the same picture as a name typed in the dialogue.
  auto wheel = RunProgram(dir, With({"--name", "José Müller", "--wheel", "w.png"}));
  ASSERT_EQ(wheel.status, 0) << wheel.err;
  // Here é is e followed by U+0301 (bytes CC 81) and ü is u followed by U+0308 (CC 88). The hex
  // escapes end where they should because a space and an l are not hexadecimal digits.
  auto decomposed =
      RunProgram(dir, With({"--name", "Jose\xCC\x81 Mu\xCC\x88ller", "--wheel", "d.png"}));
  ASSERT_EQ(decomposed.status, 0) << decomposed.err;
  // Comparing inside EXPECT_TRUE keeps the bytes of the two pictures out of a failure message.
  EXPECT_TRUE(dir.Read("w.png") == dir.Read("d.png"));  // decomposed accents: the same letters

  // Neither Ł nor Ş is in CP437, so both fall back to their base letters. The run still succeeds,
  // because --strict-names is not given.
  auto other = RunProgram(dir, With({"--name", "Łukasz Şule", "--quiet"}));
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out.rfind("Lukasz Sule\n", 0), 0u) << other.out;
  // The whole of standard error is compared: --quiet drops the summary line but not the notice
  // that a name was changed.
  EXPECT_EQ(other.err,
            "celestra chart: --name 'Łukasz Şule' is written 'Lukasz Sule' (the PC character "
            "set has no Ł, Ş)\n");

  // Three different reasons for a refusal. Ł and Ş have replacements and fail only under
  // --strict-names. The second name is valid UTF-8 but has no replacement, so it fails without
  // that option. The byte FF cannot occur in UTF-8 at all.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--name", "Łukasz Şule", "--strict-names"},
       "bad value for --name: 'Łukasz Şule' holds Ł, Ş, which the PC character set lacks"},
      {{"--name", "\xE4\xB8\xAD"}, "holds a character the program cannot show"},
      {{"--name", "Jo\xFF"}, "is not valid UTF-8"},
  };
  for (const auto& [args, message] : refused) {
    auto run = RunProgram(dir, With(args));
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The refusal comes before any part of the report is written.
    EXPECT_TRUE(run.out.empty());
  }
  // Strict mode refuses replacements, not accents: é and ü exist in CP437 and pass unchanged.
  auto strictOwn = RunProgram(dir, With({"--name", "José Müller", "--strict-names"}));
  EXPECT_EQ(strictOwn.status, 0) << strictOwn.err;

  // Remarks of a saved chart come the same way.
  auto saved = RunProgram(dir, With({"--save", "--remarks", "born in Łódź", "--quiet"}));
  ASSERT_EQ(saved.status, 0) << saved.err;
  // The ó is in CP437 and stays, so the notice names only Ł and ź.
  EXPECT_NE(saved.err.find("--remarks 'born in Łódź' is written 'born in Lódz' (the PC "
                           "character set has no Ł, ź)\n"),
            std::string::npos)
      << saved.err;
  auto strictRemarks =
      RunProgram(dir, With({"--save", "--remarks", "born in Łódź", "--strict-names"}));
  EXPECT_EQ(strictRemarks.status, 2);
  EXPECT_NE(strictRemarks.err.find("bad value for --remarks: 'born in Łódź' holds Ł, ź"),
            std::string::npos)
      << strictRemarks.err;
  // Reads back the chart saved by the first --save run, since the strict one was refused. The
  // stored remarks are in capitals except for ó, which keeps its small form.
  auto exported = RunProgram(dir, {"db", "export"});
  EXPECT_NE(exported.out.find("BORN IN LóDZ"), std::string::npos) << exported.out;
}

TEST(BatchNames, ImportWritesEachNameOtherwiseOnceAndStrictRefuses) {
  ScratchDir dir;
  const std::string csv =
      "firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,remarks\n"
      "Łukasz,Nowak,M,1.2.1950,10.15,AM,-1,-21.00,52.14,\n"
      "Łukasz,Wiśniewski,M,3.4.1960,10.15,AM,-1,-21.00,52.14,\n"
      "José,Müller,M,5.6.1970,10.15,AM,-1,-9.59,48.24,\n";
  dir.Write("in.csv", csv);
  auto strict = RunProgram(dir, {"db", "import", "in.csv", "--strict-names"});
  EXPECT_NE(strict.status, 0);
  EXPECT_NE(strict.err.find("line 2: the first name holds Ł, which the PC character set lacks"),
            std::string::npos)
      << strict.err;
  // One refused name stops the import before the database file is created, although the José
  // Müller row is acceptable. The second import below therefore starts from nothing.
  EXPECT_FALSE(dir.Exists("CHART.ZOD"));

  auto run = RunProgram(dir, {"db", "import", "in.csv", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "celestra db import: line 2: first name 'Łukasz' is written 'Lukasz' (the PC "
            "character set has no Ł)\n"
            "celestra db import: line 3: last name 'Wiśniewski' is written 'Wisniewski' (the PC "
            "character set has no ś)\n");
  auto list = RunProgram(dir, {"db", "list"});
  EXPECT_NE(list.out.find("WISNIEWSKI"), std::string::npos) << list.out;
  // Names are listed in capitals, but ü keeps its small form, as ó does in exported remarks.
  EXPECT_NE(list.out.find("MüLLER"), std::string::npos) << list.out;
}

// kBirth with one option's value replaced (or added).
std::vector<std::string> Replaced(const std::string& option, const std::string& value) {
  std::vector<std::string> args = kBirth;
  // Starts at 1 to skip the command word and stops one short of the end, so args[i + 1] exists.
  // With the 13 entries of kBirth the last index tried is 11, --lat, whose value is at 12. The
  // step of one also compares values with the option, which is harmless while no value looks like
  // an option name.
  for (std::size_t i = 1; i + 1 < args.size(); ++i)
    if (args[i] == option) {
      args[i + 1] = value;
      return args;
    }
  args.insert(args.end(), {option, value});
  return args;
}

TEST(BatchBirthData, ValuesOutOfTheirRangeExitTwoNamingTheRange) {
  ScratchDir dir;
  // Digits after the point are minutes, not decimals: 40.75 means 40 degrees 75 minutes and is
  // refused, though 40.75 as a decimal would be an ordinary latitude. -90.01 is one minute past
  // the limit, and 15.30 has valid minutes but lies beyond 15 hours. Dates are month first, so
  // 13.01.1990 has month 13. The expected texts are fragments, some cut off before their closing
  // bracket.
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"--lat", "91.00"}, "--lat: '91.00' is out of range (expected -90.00 to 90.00 degrees"},
      {{"--lat", "-90.01"}, "--lat: '-90.01' is out of range"},
      {{"--lat", "40.75"}, "--lat: '40.75' has 75 minutes (expected 0 to 59 after the point"},
      {{"--long", "181"}, "--long: '181' is out of range (expected -180.00 to 180.00 degrees"},
      {{"--long", "74.60"}, "--long: '74.60' has 60 minutes"},
      {{"--zone", "15.30"}, "--zone: '15.30' is out of range (expected -15.00 to 15.00 hours"},
      {{"--zone", "-16"}, "--zone: '-16' is out of range"},
      {{"--zone", "5.60"}, "--zone: '5.60' has 60 minutes"},
      {{"--time", "3.60"}, "--time: '3.60' has 60 minutes"},
      {{"--time", "24.00"}, "--time: '24.00' is out of range (expected 0.00 to 23.59, HH.MM)"},
      {{"--time", "-1"}, "--time: '-1' is out of range"},
      {{"--date", "13.01.1990"}, "--date: '13.01.1990' has month 13 (expected 1 to 12"},
      {{"--date", "0.01.1990"}, "has month 0"},
      {{"--date", "02.29.1990"}, "has day 29 (expected 1 to 28: February 1990 has 28 days)"},
      {{"--date", "04.31.1990"}, "has day 31 (expected 1 to 30: April 1990 has 30 days)"},
      {{"--date", "10.10.1582"}, "the calendar went from 4 to 15 October 1582"},
      {{"--date", "7.4.76"}, "has year 76, in the 1st century A.D."},
      {{"--date", "1.1.12000"}, "has year 12000 (expected -9999 to 9999)"},
      {{"--ampm", "noon"}, "--ampm: 'noon' (expected AM or PM, or a form the dialogue reads"},
      {{"--ampm", "MM"}, "--ampm: 'MM'"},  // the dialogue keeps these as typed: not PM
      {{"--ampm", "M.P"}, "--ampm: 'M.P'"},
      {{"--ampm", ""}, "--ampm: ''"},
  };
  for (const auto& [option, message] : cases) {
    auto run = RunProgram(dir, Replaced(option.first, option.second));
    // The label carries both option and value, because several cases share an option.
    EXPECT_EQ(run.status, 2) << option.first << " " << option.second << ": " << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // At the ends of the ranges, and the Julian leap day, the chart is made.
  for (const auto& [option, value] :
       std::vector<std::pair<const char*, const char*>>{{"--lat", "-60.59"},
                                                        {"--long", "-180.00"},
                                                        {"--zone", "-15"},
                                                        {"--time", "23.59"},
                                                        {"--date", "02.29.1500"},
                                                        {"--date", "7.4.0076"},
                                                        {"--date", "1.1.-500"}}) {
    // -60.59 has the largest minutes allowed. 1500 is a leap year only in the Julian calendar,
    // being divisible by 100 but not by 400. The year 0076 written with four digits is accepted
    // where 76 was refused.
    auto run = RunProgram(dir, Replaced(option, value));
    EXPECT_EQ(run.status, 0) << option << " " << value << ": " << run.err;
  }
  // The dialogue takes a high latitude and fails in the houses; so does the command (status 3).
  auto polar = RunProgram(dir, Replaced("--lat", "80"));
  // 80 lies within -90 to 90, so the range check passes and the failure comes from the
  // calculation; hence status 3 and not 2.
  EXPECT_EQ(polar.status, 3) << polar.err;
  // --start of a transits list is a date too.
  auto start = RunProgram(dir, {"transits", "1", "--start", "13.01.2020", "--long", "74"});
  EXPECT_EQ(start.status, 2);
  EXPECT_NE(start.err.find("--start: '13.01.2020' has month 13"), std::string::npos) << start.err;
}

TEST(BatchBirthData, AmPmTakesTheFormsTheDialogueTakes) {
  ScratchDir dir;
  const auto pm = RunProgram(dir, kBirth);
  const auto am = RunProgram(dir, Replaced("--ampm", "AM"));
  ASSERT_EQ(pm.status, 0) << pm.err;
  // Without this the loops below would prove nothing: if AM and PM gave the same report, each form
  // would match both.
  ASSERT_NE(pm.out, am.out);
  for (const char* form : {"p", "P", "pm", "p.m.", "P.M.", ".P", ".p.", "MP"}) {
    auto run = RunProgram(dir, Replaced("--ampm", form));
    ASSERT_EQ(run.status, 0) << form << ": " << run.err;
    // The reports must be equal throughout, so no line may repeat the form as it was typed. MP
    // counts as PM here, while MM and M.P are refused in the range test.
    EXPECT_EQ(run.out, pm.out) << form;
  }
  for (const char* form : {"a", "am", "a.m.", "A.M.", ".a"}) {
    auto run = RunProgram(dir, Replaced("--ampm", form));
    ASSERT_EQ(run.status, 0) << form << ": " << run.err;
    EXPECT_EQ(run.out, am.out) << form;
  }
}

TEST(BatchBirthData, TheSummaryShowsTheDateAsUnderstood) {
  ScratchDir dir;
  // 04.07 is April 7 in the typed form MM.DD.YYYY; whoever meant July 4 sees it at once.
  auto run = RunProgram(dir, {"chart", "--date", "04.07.1976", "--time", "3.30", "--ampm", "PM",
                              "--tz", "America/New_York", "--long", "74", "--lat", "40.43"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 3.30 PM becomes 15:30. New York is still on EST on 7 April 1976, because daylight time began
  // on the last Sunday of that month.
  EXPECT_EQ(run.err.rfind("celestra chart: 1976-04-07 15:30 local time; America/New_York EST", 0),
            0u)
      << run.err;
  auto iso =
      RunProgram(dir, {"chart", "--place", "Ulm, DE", "--date", "1879-03-14", "--time", "00:05"});
  ASSERT_EQ(iso.status, 0) << iso.err;
  // A year-first date and a 24-hour time need no --ampm, and the place supplies the zone and the
  // coordinates.
  EXPECT_EQ(iso.err.rfind("celestra chart: 1879-03-14 00:05 local time; Ulm, ", 0), 0u) << iso.err;

  // Before 1970, outside the countries whose clock history is well known, the zone's rules are
  // said to be uncertain; the place's own mean time is not.
  const std::pair<std::vector<std::string>, bool> uncertain[] = {
      {{"--place", "Mumbai", "--date", "1950-06-01"}, true},
      {{"--tz", "Asia/Kolkata", "--long", "-72.53", "--lat", "19.04", "--date", "1950-06-01"},
       true},
      {{"--place", "Mumbai", "--date", "1980-06-01"}, false},
      {{"--place", "Mumbai", "--date", "1850-06-01"}, false},
      {{"--place", "Ulm, DE", "--date", "1950-06-01"}, false},
  };
  for (const auto& [birth, said] : uncertain) {
    std::vector<std::string> args = {"chart", "--time", "12:00"};
    args.insert(args.end(), birth.begin(), birth.end());
    auto note = RunProgram(dir, args);
    ASSERT_EQ(note.status, 0) << note.err;
    // Comparing the search result with the flag checks both directions: the note must appear where
    // it is expected and be absent elsewhere.
    EXPECT_EQ(note.err.find("rules before 1970 are uncertain outside well-documented countries") !=
                  std::string::npos,
              said)
        << note.err;
  }
}

}  // namespace
}  // namespace celestra::testing
