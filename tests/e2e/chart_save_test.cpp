// `celestra chart ... --save`: the chart of the command line saved as the dialogue saves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"

namespace celestra::testing {
namespace {

// One chart entered by two routes: the keys go to RunHeadless, and the options go through
// ChartArgs to RunProgram. Both halves of an entry must describe the same chart, since the files
// they leave are compared byte for byte.
struct Saved {
  const char* keys;  // the dialogue's chart and save
  std::vector<std::string> args;
};

// East longitude confirmed at the sign question, a name with a comma (quoted in the dialogue), no
// sex.
const Saved kSaved[] = {
    {"2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nMaximiliana\nDoe\nm\nfirst one\ny8\n",
     {"--date", "7.4.1976", "--ampm", "pm", "--time", "3.30", "--zone", "5", "--long", "74.00",
      "--lat", "40.45", "--name", "Maximiliana Doe", "--sex", "m", "--remarks", "first one"}},
    {"2\n1.2.1950\nam\n10.15\n-1\n-13.24\n52.31\nyn6\nJane\n\"Roe, Jr\"\nf\n\ny8\n",
     {"--date", "1.2.1950", "--ampm", "am", "--time", "10.15", "--zone", "-1", "--long", "-13.24",
      "--lat", "52.31", "--name", "Jane Roe, Jr", "--sex", "F"}},
    {"2\n12.31.1899\np\n12.00\n0\n0.10\n51.29\nyn6\nAnn\nPoe\n\n\ny8\n",
     {"--date", "12.31.1899", "--ampm", "PM", "--time", "12.00", "--zone", "0", "--long", "0.10",
      "--lat", "51.29", "--name", "Ann Poe"}},
};

std::vector<std::string> ChartArgs(const Saved& saved, std::vector<std::string> more) {
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), saved.args.begin(), saved.args.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(ChartSave, SavesWhatTheDialogueSavesAndSaysTheRecordNumber) {
  // Each route keeps one directory for all its charts, so records pile up in the order of kSaved.
  // Both loops must keep that order or the files differ.
  ScratchDir dialogue;
  for (const auto& saved : kSaved) RunHeadless(dialogue, saved.keys);
  ScratchDir command;
  int record = 0;
  for (const auto& saved : kSaved) {
    std::vector<std::string> unsaved = ChartArgs(saved, {});
    // Without --save these two options are refused, as the next test shows, so the plain run drops
    // each one together with its value, hence at + 2.
    for (const char* option : {"--sex", "--remarks"}) {
      auto at = std::find(unsaved.begin(), unsaved.end(), option);
      if (at != unsaved.end()) unsaved.erase(at, at + 2);
    }
    const RunResult plain = RunProgram(command, unsaved);
    const RunResult run = RunProgram(command, ChartArgs(saved, {"--save"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The number goes up before it is used, so the charts expect records 1, 2 and 3. A plain run
    // that saved something would push the numbers ahead.
    EXPECT_EQ(run.err, "celestra chart: saved as record " + std::to_string(++record) + "\n");
    EXPECT_EQ(run.out, plain.out) << "the report is the one without --save";
  }
  for (const char* name : {"CHART.ZOD", "POINTER.ZOD"})
    EXPECT_EQ(command.Read(name), dialogue.Read(name)) << name;
  // Two equal files could still be wrong in the same way, so the database is also checked by
  // itself; an empty string means no complaint.
  EXPECT_EQ(CheckDatabaseInvariant(command.path()), "");
}

TEST(ChartSave, RefusesWhatItCannotSaveAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> more;
    std::map<std::string, std::string> files;
    int status;
    std::string message;
  } cases[] = {
      {"sex without save", {"--sex", "m"}, {}, 2, "--sex goes with --save"},
      {"remarks without save", {"--remarks", "x"}, {}, 2, "--remarks goes with --save"},
      {"a sex other than M or F", {"--save", "--sex", "x"}, {}, 2, "bad value for --sex: 'x'"},
      {"a long remark",
       {"--save", "--remarks", "twenty-one characters"},
       {},
       2,
       "longer than 20 characters"},
      {"a name of X", {"--save", "--name", "X Y"}, {}, 2, "a first name of X cannot be saved"},
      {"an index without its chart file",
       {"--save"},
       {{"POINTER.ZOD", "DOE,JOHN, 1 \r\n"}},
       6,
       "POINTER.ZOD file present, but no CHART.ZOD file"},
  };
  // Every case gets a fresh directory, so no file left by one case can decide the outcome of the
  // next. The remark "twenty-one characters" is 21 long, one past the limit of 20.
  for (const auto& c : cases) {
    ScratchDir dir;
    for (const auto& [name, content] : c.files) dir.Write(name, content);
    std::vector<std::string> args = {"chart",  "--date", "7.4.1976", "--time", "3.30",
                                     "--ampm", "PM",     "--zone",   "5",      "--long",
                                     "74",     "--lat",  "40.45"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const RunResult run = RunProgram(dir, args);
    EXPECT_EQ(run.status, c.status) << c.what << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    // Files that were there must keep their exact bytes; a case that began with none must not have
    // made a chart file.
    for (const auto& [name, content] : c.files) EXPECT_EQ(dir.Read(name), content) << c.what;
    if (c.files.empty()) {
      EXPECT_FALSE(dir.Exists("CHART.ZOD")) << c.what;
    }
  }
}

}  // namespace
}  // namespace celestra::testing
