// `celestra db import` through the program: charts saved through the dialogue come back byte for
// byte from their export, bad rows save nothing (or are skipped when asked), the database is
// changed all at once or not at all whatever fails or is killed, and imported charts can be
// searched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/db_command.hpp"
#include "chart/chart_json.hpp"
#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"
#include "tests/support/generated_charts.hpp"

namespace celestra::testing {
namespace {

const std::string kHeader =
    "firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,remarks\n";

// Charts saved through the dialogue: a name longer than its field, a remark, AM and PM, east
// longitude confirmed at the sign question, a quoted name with a comma.
const char* const kSaves[] = {
    "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nMaximiliana\nDoe\nm\nfirst one\ny8\n",
    "2\n1.2.1950\nam\n10.15\n-1\n-13.24\n52.31\nyn6\nJane\n\"Roe, Jr\"\nf\n\ny8\n",
    "2\n12.31.1899\np\n12.00\n0\n0.10\n51.29\nyn6\nAnn\nPoe\n\n\ny8\n",
};

std::map<std::string, std::string> DatabaseOf(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"CHART.ZOD", "POINTER.ZOD"})
    if (dir.Exists(name)) files[name] = dir.Read(name);
  return files;
}

void SaveThroughDialogue(const ScratchDir& dir) {
  for (const char* keys : kSaves) RunHeadless(dir, keys);
  ASSERT_EQ(dir.Read("CHART.ZOD").size(), 3u * 256);
}

TEST(DbImport, ExportedChartsComeBackByteForByte) {
  // With the default parameters, and with Koch houses in the sidereal zodiac.
  for (const std::vector<std::string>& settings :
       {std::vector<std::string>{}, {"--set", "house=koch", "--set", "zodiac=sidereal"}}) {
    ScratchDir saved;
    if (!settings.empty()) {
      std::vector<std::string> args = {"parmedit"};
      args.insert(args.end(), settings.begin(), settings.end());
      ASSERT_EQ(RunProgram(saved, args).status, 0);
    }
    SaveThroughDialogue(saved);
    const RunResult exported = RunProgram(saved, {"db", "export"});
    ASSERT_EQ(exported.status, 0) << exported.err;

    ScratchDir empty;
    if (saved.Exists("CUSTOM.ZOD")) empty.Write("CUSTOM.ZOD", saved.Read("CUSTOM.ZOD"));
    empty.Write("export.csv", exported.out);
    const RunResult imported = RunProgram(empty, {"db", "import", "export.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 3 charts as records 1 to 3.\n");
    EXPECT_EQ(empty.Read("CHART.ZOD"), saved.Read("CHART.ZOD"));
    // The index holds the names as the records do: the long first name cut to its field.
    EXPECT_EQ(empty.Read("POINTER.ZOD"),
              "DOE,MAXIMILIAN, 1 \r\n\"ROE, JR\",JANE, 2 \r\nPOE,ANN, 3 \r\n");
    EXPECT_EQ(CheckDatabaseInvariant(empty.path()), "");
    EXPECT_EQ(RunProgram(empty, {"db", "export"}).out, exported.out);
  }
}

TEST(DbImport, TheJsonOutputComesBackByteForByte) {
  ScratchDir saved;
  SaveThroughDialogue(saved);
  const RunResult exported = RunProgram(saved, {"db", "export", "--json"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const chart::Json document = chart::Json::parse(exported.out);
  std::string lines;
  chart::Json array = chart::Json::array();
  for (const auto& item : document.at("charts")) {
    lines += item.dump() + "\n";
    array.push_back(item);
  }
  // The export as written, its chart objects a line each, and an array of them, pretty.
  for (const std::string& text : {exported.out, lines, array.dump(2)}) {
    ScratchDir empty;
    const RunResult imported = RunProgram(empty, {"db", "import", "-"}, text);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 3 charts as records 1 to 3.\n");
    EXPECT_EQ(empty.Read("CHART.ZOD"), saved.Read("CHART.ZOD"));
    EXPECT_EQ(RunProgram(empty, {"db", "export", "--json"}).out, exported.out);
  }
  // A chart as the chart command prints it, pretty.
  const std::vector<std::string> birth = {
      "--date", "7.4.1976", "--time", "3.30",  "--ampm", "pm",     "--zone",
      "5",      "--long",   "74.00",  "--lat", "40.45",  "--name", "Maximiliana Doe"};
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), birth.begin(), birth.end());
  args.push_back("--json");
  const RunResult chart = RunProgram(saved, args);
  ASSERT_EQ(chart.status, 0) << chart.err;
  ScratchDir one;
  const RunResult imported = RunProgram(one, {"db", "import", "-"}, chart.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(one.Read("POINTER.ZOD"), "DOE,MAXIMILIANA, 1 \r\n");
  // The record of the dialogue's save but for the sex, which the chart command does not give.
  std::string record = saved.Read("CHART.ZOD").substr(0, 256);
  record[22] = ' ';
  EXPECT_EQ(one.Read("CHART.ZOD").substr(0, 206), record.substr(0, 206));
}

// Rows by place, ISO date and 24-hour time make the charts that `chart --place ... --save` makes;
// a row that cannot be resolved is named with the resolution's own words.
TEST(DbImport, RowsByPlaceAreTheChartsOfTheChartCommand) {
  ScratchDir direct;
  const std::vector<std::vector<std::string>> charts = {
      {"--place", "Springfield, Illinois", "--date", "1990-06-15", "--time", "14:30", "--name",
       "Ann Alpha", "--sex", "F"},
      {"--place", "Paris", "--pick", "1", "--date", "1969-07-20", "--time", "02:56", "--name",
       "Bob Beta", "--sex", "M"},
      {"--tz", "America/New_York", "--long", "74.00", "--lat", "40.45", "--date", "2021-11-07",
       "--time", "01:30", "--fold", "later", "--name", "Cat Gamma"},
  };
  for (const auto& options : charts) {
    std::vector<std::string> args = {"chart"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--save", "--quiet"});
    const RunResult saved = RunProgram(direct, args);
    ASSERT_EQ(saved.status, 0) << saved.err;
  }
  ScratchDir imported;
  imported.Write("clients.csv",
                 "firstName,lastName,sex,date,time,place,pick,tz,fold,longitude,latitude\n"
                 "Ann,Alpha,F,1990-06-15,14:30,\"Springfield, Illinois\",,,,,\n"
                 "Bob,Beta,M,1969-07-20,02:56,Paris,1,,,,\n"
                 "Cat,Gamma,,2021-11-07,01:30,,,America/New_York,later,74.00,40.45\n");
  const RunResult run = RunProgram(imported, {"db", "import", "clients.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(imported.Read("CHART.ZOD"), direct.Read("CHART.ZOD"));
  EXPECT_EQ(imported.Read("POINTER.ZOD"), direct.Read("POINTER.ZOD"));

  imported.Write("bad.csv",
                 "firstName,lastName,date,time,place\n"
                 "Dan,Delta,1990-02-30,14:30,Paris\n"
                 "Eve,Eps,1990-06-15,14:30,Springfield\n"
                 "Fay,Zeta,1990-06-15,25:00,\"Springfield, Illinois\"\n");
  const RunResult bad = RunProgram(imported, {"db", "import", "bad.csv"});
  EXPECT_EQ(bad.status, 6);
  EXPECT_NE(bad.err.find("line 2: bad value for date: '1990-02-30' is not a date"),
            std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("line 3: place 'Springfield' is ambiguous"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("choose one with pick N"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("line 4: bad value for time: '25:00' is not a time of day"),
            std::string::npos)
      << bad.err;
  EXPECT_EQ(imported.Read("CHART.ZOD"), direct.Read("CHART.ZOD"));

  // A name one place dominates is taken, as by the chart command, unless --strict.
  imported.Write("dominant.csv", "firstName,date,time,place\nGus,1990-06-15,14:30,London\n");
  const RunResult strict = RunProgram(imported, {"db", "import", "dominant.csv", "--strict"});
  EXPECT_EQ(strict.status, 6);
  EXPECT_NE(strict.err.find("line 2: place 'London' is ambiguous"), std::string::npos)
      << strict.err;
  EXPECT_EQ(imported.Read("CHART.ZOD"), direct.Read("CHART.ZOD"));
  const RunResult taken = RunProgram(imported, {"db", "import", "dominant.csv"});
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_NE(taken.err.find("line 2: took London, England, United Kingdom (population 7556900) "
                           "for 'London': 7 other places share the name"),
            std::string::npos)
      << taken.err;
}

// Many bad rows: the first twenty are listed, then how many more and the totals.
TEST(DbImport, ManyBadRowsAreListedUpToTwenty) {
  std::string rows = kHeader + "ann,alpha,f,1.1.1901,10.30,am,5,74.00,40.45,\n";
  for (int n = 0; n < 500; ++n) rows += "bad,row,m,1901,10.30,am,5,74.00,40.45,\n";
  rows += "cat,gamma,f,3.3.1903,10.30,pm,5,74.00,40.45,\n";
  for (const bool skip : {false, true}) {
    ScratchDir dir;
    dir.Write("rows.csv", rows);
    std::vector<std::string> args = {"db", "import", "rows.csv"};
    if (skip) args.push_back("--skip-bad");
    const RunResult run = RunProgram(dir, args);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = run.err.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(run.err.substr(start, end - start));
    ASSERT_EQ(lines.size(), skip ? 22u : 23u) << run.err;
    EXPECT_EQ(lines[0], "celestra db import: line 3: bad date '1901' (expected MM.DD.YYYY)" +
                            std::string(skip ? " (skipped)" : ""));
    EXPECT_EQ(lines[19].substr(0, 28), "celestra db import: line 22:");
    EXPECT_EQ(lines[20], "celestra db import: ... and 480 more rows with errors");
    EXPECT_EQ(lines[21], "celestra db import: 500 of 502 rows have errors, 2 are good");
    if (skip) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, "Imported 2 charts as records 1 to 2; 500 rows skipped.\n");
    } else {
      EXPECT_EQ(run.status, 6);
      EXPECT_EQ(lines[22],
                "celestra db import: nothing was imported (--skip-bad imports the other rows)");
      EXPECT_FALSE(dir.Exists("CHART.ZOD"));
    }
  }
}

TEST(DbImport, JsonLinesFromStandardInputAsTheDialogueSavesThem) {
  ScratchDir saved;
  RunHeadless(saved, kSaves[0]);
  ScratchDir dir;
  const RunResult imported = RunProgram(
      dir, {"db", "import", "-"},
      "{\"firstName\": \"Maximiliana\", \"lastName\": \"Doe\", \"sex\": \"m\", \"birthDate\": "
      "\"7.4.1976\", \"birthTime\": 3.30, \"amPm\": \"pm\", \"timeZone\": \"5\", \"longitude\": "
      "74.00, \"latitude\": \"40.45\", \"remarks\": \"first one\"}\n");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(dir.Read("CHART.ZOD"), saved.Read("CHART.ZOD"));
  // The save keeps the whole typed name in the index.
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "DOE,MAXIMILIANA, 1 \r\n");
}

// Two good rows among bad ones, imported after a chart already saved.
const std::string kMixed = kHeader +
                           "ann,alpha,f,1.1.1901,10.30,am,5,74.00,40.45,\n"
                           "x,beta,m,1.1.1902,10.30,am,5,74.00,40.45,\n"
                           "cat,gamma,f,3.3.1903,10.30,pm,5,74.00,40.45,third\n"
                           "dan,delta,m,4.4.1904,10.30,am,5,74.00,80.00,\n";

TEST(DbImport, BadRowsSaveNothingUnlessSkipped) {
  ScratchDir dir;
  RunHeadless(dir, kSaves[0]);
  const auto before = DatabaseOf(dir);
  dir.Write("mixed.csv", kMixed);
  const RunResult refused = RunProgram(dir, {"db", "import", "mixed.csv"});
  EXPECT_EQ(refused.status, 6);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "celestra db import: line 3: a first name of X cannot be saved (it leaves the save "
            "dialogue)\n"
            "celestra db import: line 5: ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE GREATER "
            "THAN 66 DEGREES\n"
            "celestra db import: nothing was imported (--skip-bad imports the other rows)\n");
  EXPECT_EQ(DatabaseOf(dir), before);

  const RunResult skipped = RunProgram(dir, {"db", "import", "--skip-bad", "mixed.csv"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.out, "Imported 2 charts as records 2 to 3; 2 rows skipped.\n");
  EXPECT_NE(skipped.err.find("line 3: a first name of X cannot be saved"), std::string::npos);
  EXPECT_NE(skipped.err.find("(skipped)"), std::string::npos);
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            before.at("POINTER.ZOD") + "ALPHA,ANN, 2 \r\nGAMMA,CAT, 3 \r\n");
  EXPECT_EQ(dir.Read("CHART.ZOD").substr(0, 256), before.at("CHART.ZOD"));
  EXPECT_EQ(CheckDatabaseInvariant(dir.path()), "");

  // Every row skipped: nothing imported is a failure, not success; an empty file is neither.
  dir.Write("bad.csv", std::string(kHeader) + "X,ONE,M,1.2.1950,9.00,AM,5,74.00,40.45,\n");
  const RunResult none = RunProgram(dir, {"db", "import", "--skip-bad", "bad.csv"});
  EXPECT_EQ(none.status, 6) << none.err;
  EXPECT_EQ(none.out, "No charts imported.\n");
  dir.Write("empty.csv", kHeader);
  EXPECT_EQ(RunProgram(dir, {"db", "import", "--skip-bad", "empty.csv"}).status, 0);
}

TEST(DbImport, RefusesWhatItCannotUse) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // in the directory before the import
    std::vector<std::string> args;
    int status;
    std::string message;  // part of standard error
  } cases[] = {
      {"no file named", {}, {"db", "import"}, 2, "missing FILE"},
      {"two files", {}, {"db", "import", "a.csv", "b.csv"}, 2, "unexpected argument 'b.csv'"},
      {"unknown option", {}, {"db", "import", "--fast", "a.csv"}, 2, "unknown option '--fast'"},
      {"bad parameters",
       {{"a.csv", kMixed}},
       {"db", "import", "a.csv", "--custom", "1,1,1,9999999999"},
       2,
       "bad value for --custom"},
      {"missing file", {}, {"db", "import", "a.csv"}, 6, "cannot read a.csv"},
      {"unknown column",
       {{"a.csv", "name,date\n"}},
       {"db", "import", "a.csv"},
       6,
       "line 1: unknown column 'name'"},
      {"index without charts",
       {{"a.csv", kMixed}, {"POINTER.ZOD", "DOE,JOHN, 1 \r\n"}},
       {"db", "import", "--skip-bad", "a.csv"},
       6,
       "POINTER.ZOD file present, but no CHART.ZOD file"},
      {"charts without index",
       {{"a.csv", kMixed}, {"CHART.ZOD", std::string(256, 'A')}},
       {"db", "import", "--skip-bad", "a.csv"},
       6,
       "POINTER.ZOD file missing"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    for (const auto& [name, content] : c.files) dir.Write(name, content);
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    for (const auto& [name, content] : c.files) EXPECT_EQ(dir.Read(name), content) << c.name;
    for (const char* name : {"CHART.ZOD", "POINTER.ZOD"})
      if (c.files.count(name) == 0) {
        EXPECT_FALSE(dir.Exists(name)) << c.name << " " << name;
      }
  }
}

// A names index of one line per record, as the rebuild writes it.
std::string IndexOf(std::size_t count) {
  std::string index;
  for (std::size_t n = 1; n <= count; ++n)
    index +=
        "L" + std::to_string(n) + ",F" + std::to_string(n) + ", " + std::to_string(n) + " \r\n";
  return index;
}

// A failure or a kill at any file operation of an import leaves the database as it was or with
// every chart imported, once the next use of the database (a listing) has completed what a
// journal holds. Thousands of charts on both sides: the journal is many times longer than a
// change of a few records.
TEST(DbImport, AllOrNothingAtEveryFault) {
  constexpr int kCharts = 2000;
  const auto records = compare::testing::GeneratedChartRecords(kCharts, 11);
  const std::map<std::string, std::string> before = {
      {"CHART.ZOD", compare::testing::ChartFileBytes(records)}, {"POINTER.ZOD", IndexOf(kCharts)}};
  const std::string rows = app::ExportCsv(
      compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(kCharts, 12)));
  auto prepare = [&](const ScratchDir& dir) {
    for (const auto& [name, content] : before) dir.Write(name, content);
    dir.Write("rows.csv", rows);
  };
  std::map<std::string, std::string> after;
  long operations = 0;
  {
    ScratchDir dir;
    prepare(dir);
    const std::string counts = dir.path() + "/counts";
    setenv("CELESTRA_FAULT_COUNTS", counts.c_str(), 1);
    const RunResult run = RunProgram(dir, {"db", "import", "rows.csv"});
    unsetenv("CELESTRA_FAULT_COUNTS");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out, "Imported 2000 charts as records 2001 to 4000.\n");
    after = DatabaseOf(dir);
    const std::string text = dir.Read("counts");
    operations = std::atol(text.substr(text.find("any=") + 4).c_str());
  }
  ASSERT_GT(operations, 5);
  std::size_t longestJournal = 0;
  for (const char* code : {"61", "72", "9"}) {
    for (long n = 1; n <= operations; ++n) {
      ScratchDir dir;
      prepare(dir);
      const std::string fault = "any:" + std::to_string(n) + ":" + code;
      setenv("CELESTRA_FAULT", fault.c_str(), 1);
      const RunResult run = RunProgram(dir, {"db", "import", "rows.csv"});
      unsetenv("CELESTRA_FAULT");
      const bool killed = std::string(code) == "9";
      if (killed) {
        EXPECT_EQ(run.status, 128 + 9) << fault;
      } else if (run.status == 0) {
        // Failed after the journal was written and completed at once.
        EXPECT_EQ(DatabaseOf(dir), after) << fault;
      } else {
        EXPECT_EQ(run.status, 4) << fault;
        EXPECT_NE(run.err.find("Nothing was imported."), std::string::npos) << fault << run.err;
        EXPECT_EQ(DatabaseOf(dir), before) << fault;
      }
      if (dir.Exists("JOURNAL.ZOD"))
        longestJournal = std::max(longestJournal, dir.Read("JOURNAL.ZOD").size());
      // The next use of the database completes whatever a journal holds.
      const RunResult list = RunProgram(dir, {"db", "list"});
      EXPECT_EQ(list.status, 0) << fault << list.err;
      const auto now = DatabaseOf(dir);
      EXPECT_TRUE(now == before || now == after) << fault;
      if (run.status == 0) {
        EXPECT_EQ(now, after) << fault;
      }
      // The listing shows the index as the use left it.
      EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'),
                std::count(now.at("POINTER.ZOD").begin(), now.at("POINTER.ZOD").end(), '\n'))
          << fault;
      EXPECT_EQ(CheckDatabaseInvariant(dir.path()), "") << fault;
      EXPECT_FALSE(dir.Exists("JOURNAL.ZOD")) << fault;
      // The next change clears away the working files of an import that never reached its
      // journal.
      EXPECT_EQ(RunProgram(dir, {"db", "recover"}).status, 0) << fault;
      EXPECT_EQ(DatabaseOf(dir), now) << fault;
      for (const char* left : {"JOURNAL.TMP", "TEMP1.ZOD"})
        EXPECT_FALSE(dir.Exists(left)) << fault << " left " << left;
    }
  }
  // Some kill left the whole change in a journal for the listing to complete.
  EXPECT_GT(longestJournal, std::size_t{kCharts} * 256);
}

// Every reader refuses a names index longer than 64 MiB, so a change that would write one is
// refused and nothing changes. Here the lines after an end mark, which a change keeps as they
// stand, bring the index to a few bytes under that.
TEST(DbImport, RefusesAnIndexLongerThanTheReadersTake) {
  ScratchDir dir;
  dir.Write("CHART.ZOD",
            compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(1, 11)));
  std::string index = "L1,F1, 1 \r\n\x1A";
  index += std::string((std::size_t{64} << 20) - index.size() - 8, 'x');
  dir.Write("POINTER.ZOD", index);
  const auto before = DatabaseOf(dir);
  ASSERT_EQ(RunProgram(dir, {"db", "list"}).status, 0);
  dir.Write("rows.csv", kHeader + "Ann,Poe,F,7.4.1976,3.30,PM,5,74.00,40.45,\n");
  const RunResult run = RunProgram(dir, {"db", "import", "rows.csv"});
  EXPECT_EQ(run.status, 6);
  EXPECT_NE(run.err.find("the names index POINTER.ZOD would be longer than 67108864 bytes"),
            std::string::npos)
      << run.err;
  const RunResult save =
      RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM", "--zone",
                       "5", "--long", "74.00", "--lat", "40.45", "--name", "Ann Poe", "--save"});
  EXPECT_EQ(save.status, 6) << save.err;
  EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
  // The dialogue's save finds the index full, as it finds a full chart file (its keys up to
  // the last answer, so that the error stays on the screen).
  const std::string keys = kSaves[0];
  const RunResult dialogue = RunHeadless(dir, keys.substr(0, keys.size() - 2));
  EXPECT_NE(dialogue.out.find("ERROR - DISK FULL"), std::string::npos) << dialogue.out;
  EXPECT_EQ(DatabaseOf(dir), before);
  // Its working copy goes at the next change.
  EXPECT_EQ(RunProgram(dir, {"db", "recover"}).status, 0);
  EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
  EXPECT_EQ(RunProgram(dir, {"db", "list"}).status, 0);
}

// The exit status of `celestra <args>` run in `dir` (output to /dev/null) with at most
// `dataBytes` of data memory (the heap and every private writable mapping).
int StatusWithin(const ScratchDir& dir, const std::vector<std::string>& args, rlim_t dataBytes) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // Under AddressSanitizer the runs still check what is written, without the limit.
    const struct rlimit limit = {dataBytes, dataBytes};
    if (!kAddressSanitizer && setrlimit(RLIMIT_DATA, &limit) != 0) _exit(126);
    ExecProgram(args);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An import reads its rows and writes its journal piece by piece: its memory does not grow
// with the number of charts (the limits are far below what the text would take whole), for a CSV of
// 100,000 rows or a JSON export read as one document; nor does the export of those charts.
TEST(DbImport, MemoryStaysSmallWhateverTheNumberOfCharts) {
  ScratchDir dir;
  std::string csv = kHeader;
  for (int n = 0; n < 100000; ++n)
    csv += "F" + std::to_string(n) + ",L,M," + std::to_string(n % 12 + 1) + "." +
           std::to_string(n % 28 + 1) + "." + std::to_string(1900 + n % 120) +
           ",10.30,AM,5,74.00,40.45,\n";
  dir.Write("big.csv", csv);
  EXPECT_EQ(StatusWithin(dir, {"db", "import", "big.csv", "--quiet"}, 64 << 20), 0);
  EXPECT_EQ(dir.Read("CHART.ZOD").size(), 100000u * 256);
  // Their export, some 450 MB of JSON, is written a chart at a time.
  EXPECT_EQ(StatusWithin(dir, {"db", "export", "--json"}, 64 << 20), 0);
  EXPECT_EQ(StatusWithin(dir, {"db", "export"}, 64 << 20), 0);

  // The export of 10,000 charts, some 27 MB of JSON in one document.
  ScratchDir other;
  other.Write("CHART.ZOD",
              compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(10000, 3)));
  const std::string json = app::ExportJson(other.Read("CHART.ZOD"));
  ASSERT_GT(json.size(), 20u << 20);
  ScratchDir empty;
  empty.Write("charts.json", json);
  EXPECT_EQ(StatusWithin(empty, {"db", "import", "charts.json", "--quiet"}, 20 << 20), 0);
  EXPECT_EQ(empty.Read("CHART.ZOD"), other.Read("CHART.ZOD"));
}

TEST(DbImport, ImportedChartsAreSearched) {
  // Calculated charts, their birth data exported as CSV and imported into an empty directory:
  // the chart file is the same, and so is the compatibility search over it.
  const auto records = compare::testing::GeneratedChartRecords(60, 7);
  ScratchDir direct;
  direct.Write("CHART.ZOD", compare::testing::ChartFileBytes(records));
  const std::string index = IndexOf(records.size());
  direct.Write("POINTER.ZOD", index);

  ScratchDir imported;
  imported.Write("charts.csv", app::ExportCsv(compare::testing::ChartFileBytes(records)));
  const RunResult run = RunProgram(imported, {"db", "import", "charts.csv", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Imported 60 charts as records 1 to 60.\n");
  EXPECT_EQ(imported.Read("CHART.ZOD"), direct.Read("CHART.ZOD"));
  EXPECT_EQ(imported.Read("POINTER.ZOD"), index);

  const RunResult searched = RunProgram(imported, {"search", "--all", "--min-total", "6000"});
  ASSERT_EQ(searched.status, 0) << searched.err;
  EXPECT_NE(searched.out.find("MATCH"), std::string::npos);
  EXPECT_EQ(searched.out, RunProgram(direct, {"search", "--all", "--min-total", "6000"}).out);
}

}  // namespace
}  // namespace celestra::testing
