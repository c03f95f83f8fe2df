// The search report as shards and as one stream: each shard report names itself in a header
// line, --merge (text and JSON) joins the shards of one search in the order of their headers
// into the one-run report and refuses anything else, and the text report is written while the
// search runs, in bounded memory, ending soon after its reader goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"
#include "tests/support/generated_charts.hpp"

extern char** environ;

namespace celestra::testing {
namespace {

void WriteGeneratedCharts(const ScratchDir& dir, int count, std::uint32_t seed) {
  dir.Write("CHART.ZOD",
            compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(count, seed)));
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Runs every shard of a search into files shard1.<ext> .. shardN.<ext>; their names in the
// order a shell's glob gives them (1, 10, 11, 2, ...).
std::vector<std::string> RunShards(const ScratchDir& dir, const std::vector<std::string>& search,
                                   int shards, const std::string& ext) {
  std::vector<std::string> names;
  for (int i = 1; i <= shards; ++i) {
    const std::string name = "shard" + std::to_string(i) + "." + ext;
    const RunResult run = RunProgram(
        dir, With(search, {"--shard", std::to_string(i) + "/" + std::to_string(shards)}));
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    dir.Write(name, run.out);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SearchShards, MergedInTheOrderOfTheirHeadersTheyAreTheOneRunReport) {
  ScratchDir dir;
  WriteGeneratedCharts(dir, 70, 21);
  struct Case {
    std::vector<std::string> search;
    int shards;
  };
  const Case cases[] = {
      {{"search", "--all", "--min-harmonious", "3000", "--min-total", "3500", "--quiet"}, 12},
      {{"search", "--records", "3,9,9,40,12,66", "--against-all", "--min-total", "2500", "--custom",
        "0,0,0,0,11111", "--quiet"},
       4},
      // More shards than primaries: some shards report nothing.
      {{"search", "--records", "5,17", "--among", "--quiet"}, 3},
  };
  for (const Case& c : cases) {
    for (const std::string ext : {"txt", "json"}) {
      const bool json = ext == "json";
      const std::vector<std::string> search = json ? With(c.search, {"--json"}) : c.search;
      const RunResult whole = RunProgram(dir, search);
      ASSERT_EQ(whole.status, 0) << whole.err;
      const std::vector<std::string> names = RunShards(dir, search, c.shards, ext);
      std::string concatenated;
      for (const std::string& name : names) {
        const std::string report = dir.Read(name);
        concatenated += report;
        const std::string shard = name.substr(5, name.find('.') - 5);
        const std::string start =
            json ? "{\"shard\": {\"index\":" + shard + ",\"of\":" + std::to_string(c.shards) +
                       ",\"search\":\""
                 : "CELESTRA SEARCH SHARD " + shard + " OF " + std::to_string(c.shards) + ": ";
        EXPECT_EQ(FirstLine(report).rfind(start, 0), 0u) << FirstLine(report);
      }
      EXPECT_NE(concatenated, whole.out) << "a plain concatenation is not the one-run report";
      const RunResult merged =
          RunProgram(dir, With(json ? std::vector<std::string>{"search", "--merge", "--json"}
                                    : std::vector<std::string>{"search", "--merge"},
                               names));
      ASSERT_EQ(merged.status, 0) << merged.err;
      EXPECT_EQ(merged.out, whole.out) << c.search[1] << " " << ext;
    }
  }
}

TEST(SearchShards, MergeRefusesWhatIsNotEveryShardOfOneSearchOnce) {
  ScratchDir dir;
  WriteGeneratedCharts(dir, 40, 5);
  const std::vector<std::string> search = {"search", "--all", "--min-total", "3000", "--quiet"};
  auto shard = [&](const std::vector<std::string>& args, const std::string& name) {
    const RunResult run = RunProgram(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    dir.Write(name, run.out);
  };
  for (int i = 1; i <= 3; ++i) {
    shard(With(search, {"--shard", std::to_string(i) + "/3"}), std::to_string(i) + ".txt");
    shard(With(search, {"--shard", std::to_string(i) + "/3", "--json"}),
          std::to_string(i) + ".json");
  }
  shard(With(search, {"--shard", "2/4"}), "2of4.txt");
  shard({"search", "--all", "--min-total", "2900", "--shard", "2/3"}, "other.txt");
  shard(With(search, {"--shard", "2/3", "--opposite-sex"}), "opposite.txt");
  shard(With(search, {"--shard", "2/3", "--custom", "0,0,0,0,11111"}), "nodes.txt");
  shard(search, "plain.txt");
  {
    // The same search over a chart file with one chart more.
    ScratchDir bigger;
    bigger.Write("CHART.ZOD",
                 compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(41, 5)));
    const RunResult run = RunProgram(bigger, With(search, {"--shard", "2/3"}));
    ASSERT_EQ(run.status, 0) << run.err;
    dir.Write("otherfile.txt", run.out);
  }
  const std::string first = dir.Read("1.txt");
  dir.Write("noheader.txt", first.substr(first.find('\n') + 1));
  dir.Write("badheader.txt", "CELESTRA SEARCH SHARD 0 OF 3: x\n");
  struct Case {
    std::vector<std::string> merge;
    const char* says;
  };
  const Case cases[] = {
      {{"--merge", "1.txt", "2.txt", "2.txt", "3.txt"}, "duplicate shard"},
      {{"--merge", "3.txt", "1.txt"}, "shards missing: 1 of the 3"},
      {{"--merge", "1.txt", "3.txt", "2of4.txt"}, "mixed shard counts"},
      {{"--merge", "1.txt", "other.txt", "3.txt"}, "mixed criteria"},
      {{"--merge", "1.txt", "opposite.txt", "3.txt"}, "mixed criteria"},
      {{"--merge", "1.txt", "nodes.txt", "3.txt"}, "mixed criteria"},
      {{"--merge", "1.txt", "otherfile.txt", "3.txt"}, "mixed criteria"},
      {{"--merge", "plain.txt"}, "no shard report header"},
      {{"--merge", "noheader.txt", "2.txt", "3.txt"}, "no shard report header"},
      {{"--merge", "badheader.txt", "2.txt", "3.txt"}, "no shard report header"},
      {{"--merge", "1.json", "2.json", "3.json"}, "merge it with --merge --json"},
      {{"--merge", "--json", "1.txt", "2.txt", "3.txt"}, "merge it without --json"},
      {{"--merge", "--json", "1.json", "2.json", "2.json"}, "duplicate shard"},
      {{"--merge", "--json", "1.json", "3.json"}, "shards missing"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, With({"search"}, c.merge));
    std::string what;
    for (const std::string& arg : c.merge) what += " " + arg;
    EXPECT_EQ(run.status, 6) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
  }
  EXPECT_EQ(RunProgram(dir, {"search", "--merge", "2.txt", "3.txt", "1.txt"}).status, 0);
}

// A JSON shard cut or changed inside its list of pairs is refused.
TEST(SearchShards, MergeRefusesAJsonShardThatIsNotWhole) {
  ScratchDir dir;
  WriteGeneratedCharts(dir, 40, 5);
  const RunResult run = RunProgram(
      dir, {"search", "--all", "--min-total", "2500", "--shard", "1/1", "--json", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = run.out;
  const std::size_t second = report.find("\"number\":2,");
  ASSERT_NE(second, std::string::npos) << "too few matches";
  const std::size_t secondLine = report.rfind('\n', second) + 1;
  const std::size_t thirdLine = report.find('\n', second) + 1;
  const std::string cases[] = {
      report.substr(0, report.size() - 3),                      // no end
      report.substr(0, secondLine) + report.substr(thirdLine),  // a match left out
      report.substr(0, secondLine) + "{\"x\":1},\n" + report.substr(thirdLine),
      report + "{}\n",
  };
  for (const std::string& text : cases) {
    dir.Write("cut.json", text);
    const RunResult merged = RunProgram(dir, {"search", "--merge", "--json", "cut.json"});
    EXPECT_EQ(merged.status, 6) << merged.err;
    EXPECT_EQ(merged.out, "");
  }
}

// The peak resident memory of `celestra <args>` run in dir with standard output to /dev/null,
// in kilobytes; -1 when it could not be run or failed.
long PeakMemoryKb(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {CELESTRA_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string cwd = dir.path();
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// 500 charts of which every pair matches: a report of about 120 MB, which the program must
// not hold. Held whole it would take several times that.
TEST(SearchReportStream, TheTextReportIsWrittenInBoundedMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "memory is measured without AddressSanitizer";
  ScratchDir dir;
  WriteGeneratedCharts(dir, 500, 13);
  const std::vector<std::string> every = {"search",           "--all",        "--quiet",
                                          "--min-harmonious", "-100000",      "--min-total",
                                          "-100000",          "--min-compat", "-100000"};
  for (const std::string threads : {"1", "4"}) {
    const long kb = PeakMemoryKb(dir, With(every, {"--threads", threads}));
    ASSERT_GT(kb, 0) << threads << " threads";
    EXPECT_LT(kb, 150 * 1024) << threads << " threads";
  }
}

// The reader of a long report goes away after its first kilobyte: the program ends soon after
// rather than when the report would have been done (about 4 million pairs).
TEST(SearchReportStream, TheSearchEndsSoonAfterItsReaderGoesAway) {
  ScratchDir dir;
  WriteGeneratedCharts(dir, 2000, 17);
  for (const std::string form : {"", " --json"}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string out =
        Capture("cd '" + dir.path() + "' && '" + CELESTRA_BINARY +
                "' search --all --quiet --min-total -100000 --min-harmonious -100000" + form +
                " | head -c 1000 | wc -c");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out, "1000\n") << form;
    EXPECT_LT(seconds, 3.0) << form;
  }
}

}  // namespace
}  // namespace celestra::testing
