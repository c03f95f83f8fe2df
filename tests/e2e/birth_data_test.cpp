// Birth data given to the batch commands: names in any European letters come through in the
// PC character set, and values out of their range are refused with the range.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

const std::vector<std::string> kBirth = {"chart",  "--date", "04.07.1976", "--time", "3.30",
                                         "--ampm", "PM",     "--zone",     "5",      "--long",
                                         "74.00",  "--lat",  "40.43"};

std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> args = kBirth;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(BatchNames, NamesComeThroughInTheReportTheJsonAndTheWheel) {
  ScratchDir dir;
  auto text = RunProgram(dir, With({"--name", "José Müller"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("José Müller\n", 0), 0u) << text.out;
  EXPECT_EQ(text.err, "");  // nothing was written otherwise
  auto json = RunProgram(dir, With({"--name", "José Müller", "--json"}));
  EXPECT_NE(json.out.find("\"name\": \"José Müller\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"lastName\": \"Müller\""), std::string::npos) << json.out;
  // The wheel draws the same CP437 text: the same picture as a name typed in the dialogue.
  auto wheel = RunProgram(dir, With({"--name", "José Müller", "--wheel", "w.png"}));
  ASSERT_EQ(wheel.status, 0) << wheel.err;
  auto decomposed =
      RunProgram(dir, With({"--name", "Jose\xCC\x81 Mu\xCC\x88ller", "--wheel", "d.png"}));
  ASSERT_EQ(decomposed.status, 0) << decomposed.err;
  EXPECT_TRUE(dir.Read("w.png") == dir.Read("d.png"));  // decomposed accents: the same letters

  auto other = RunProgram(dir, With({"--name", "Łukasz Şule", "--quiet"}));
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out.rfind("Lukasz Sule\n", 0), 0u) << other.out;
  EXPECT_EQ(other.err,
            "celestra chart: --name 'Łukasz Şule' is written 'Lukasz Sule' (the PC character "
            "set has no Ł, Ş)\n");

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
    EXPECT_TRUE(run.out.empty());
  }
  auto strictOwn = RunProgram(dir, With({"--name", "José Müller", "--strict-names"}));
  EXPECT_EQ(strictOwn.status, 0) << strictOwn.err;

  // Remarks of a saved chart come the same way.
  auto saved = RunProgram(dir, With({"--save", "--remarks", "born in Łódź", "--quiet"}));
  ASSERT_EQ(saved.status, 0) << saved.err;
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
  EXPECT_NE(list.out.find("MüLLER"), std::string::npos) << list.out;
}

}  // namespace
}  // namespace celestra::testing
