// Several processes on one database: every reader and every change takes the lock, a reader
// never completes another process's change in flight, waiting is shown and can be left, a
// journal that cannot be applied is reported and can be set aside, and a read-only directory
// can still be read.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "database/chart_record.hpp"
#include "database/commit.hpp"
#include "database/names_index.hpp"
#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

const char* const kSaves[] = {
    "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nAnn\nAlpha\nf\n\ny8\n",
    "2\n1.2.1950\nam\n10.15\n5\n74.00\n40.45\nyn6\nBen\nBeta\nm\n\ny8\n",
    "2\n3.3.1933\npm\n11.45\n6\n87.38\n41.50\nyn6\nCat\nGamma\nf\n\ny8\n",
};

// The three charts saved through the program.
void SaveThree(const ScratchDir& dir) {
  for (const char* keys : kSaves) ASSERT_EQ(RunHeadless(dir, keys).status, 0);
}

std::string Record(const std::string& chart, int n) {
  return chart.substr(static_cast<std::size_t>(n - 1) * database::kRecordLength,
                      database::kRecordLength);
}

// The lock file held by this test process, as another instance would hold it.
class HeldLock {
 public:
  HeldLock(const ScratchDir& dir, int operation) {
    fd_ = open((dir.path() + "/CHART.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, operation | LOCK_NB), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Sets an environment variable for the runs of one scope.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~Environment() { unsetenv(name_); }

 private:
  const char* name_;
};

const std::vector<std::vector<std::string>>& Readers() {
  static const std::vector<std::vector<std::string>> readers = {
      {"db", "list"},      {"db", "show", "1"},
      {"db", "export"},    {"compare", "1", "2"},
      {"search", "--all"}, {"transits", "1", "--start", "03.10.2024", "--long", "74"},
  };
  return readers;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += a + " ";
  return text;
}

// A save cut short after its journal: the journal, the new index copy and the old files.
void SaveInFlight(const ScratchDir& dir) {
  const std::string chart = dir.Read("CHART.ZOD");
  const std::string index = dir.Read("POINTER.ZOD");
  database::ChartRecord added(Record(chart, 1));
  added.SetText(database::fields::kFirstName, "DAN");
  dir.Write("TEMP1.ZOD", index + database::IndexLine({"ALPHA", "DAN", 4}));
  dir.Write("JOURNAL.ZOD", database::JournalText({"TEMP1.ZOD", {{4, added}}}));
}

TEST(DatabaseLock, BatchReadersWaitForAChangeAndNeverCompleteIt) {
  ScratchDir dir;
  SaveThree(dir);
  SaveInFlight(dir);
  const std::string files[] = {"CHART.ZOD", "POINTER.ZOD", "TEMP1.ZOD", "JOURNAL.ZOD"};
  std::map<std::string, std::string> before;
  for (const auto& name : files) before[name] = dir.Read(name);
  {
    HeldLock saver(dir, LOCK_EX);
    Environment timeout("CELESTRA_LOCK_TIMEOUT", "0.3");
    for (const auto& args : Readers()) {
      const auto start = std::chrono::steady_clock::now();
      RunResult run = RunProgram(dir, args);
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(run.status, 6) << Joined(args) << run.err;
      EXPECT_NE(run.err.find("in use by another process"), std::string::npos) << run.err;
      EXPECT_GE(waited, 0.3) << Joined(args);
      EXPECT_EQ(run.out, "") << Joined(args);
      for (const auto& name : files) EXPECT_EQ(dir.Read(name), before[name]) << Joined(args);
    }
  }
  // Readers share the lock with each other.
  {
    HeldLock reader(dir, LOCK_SH);
    Environment timeout("CELESTRA_LOCK_TIMEOUT", "0");
    std::filesystem::remove(dir.path() + "/JOURNAL.ZOD");
    RunResult list = RunProgram(dir, {"db", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "ALPHA,ANN, 1 \nBETA,BEN, 2 \nGAMMA,CAT, 3 \n");
  }
  // Once the lock is free, the change is completed before anything is read.
  dir.Write("JOURNAL.ZOD", before["JOURNAL.ZOD"]);
  RunResult list = RunProgram(dir, {"db", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "ALPHA,ANN, 1 \nBETA,BEN, 2 \nGAMMA,CAT, 3 \nALPHA,DAN, 4 \n");
  EXPECT_FALSE(dir.Exists("JOURNAL.ZOD"));
  EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
}

TEST(DatabaseLock, TheProgramWaitsForTheLockAndEscLeaves) {
  ScratchDir dir;
  SaveThree(dir);
  const std::string chart = dir.Read("CHART.ZOD");
  {
    HeldLock other(dir, LOCK_EX);
    // Esc while waiting: the review goes back to the main menu, a save to the options menu,
    // and nothing is written.
    RunResult review = RunHeadless(dir, "3{ESC}");
    EXPECT_EQ(review.status, 0);
    EXPECT_EQ(review.out, RunHeadless(dir, "").out);
    RunResult save = RunHeadless(dir, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6{ESC}");
    EXPECT_EQ(save.status, 0);
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
    EXPECT_EQ(save.out, RunHeadless(dir, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn").out);
    // Keys used up during the wait end the run like any other wait, showing the wait.
    RunLimits limit;
    limit.seconds = 10;
    RunResult used = RunProgram(dir, {"--keys", "-"}, "3\n", limit);
    EXPECT_FALSE(used.killed);
    EXPECT_EQ(used.status, 0);
    EXPECT_TRUE(used.RowContains(25, "Chart file in use - waiting...")) << used.out;
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
    // Nobody presses Esc for a script: after CELESTRA_LOCK_TIMEOUT it gives up as Esc does,
    // and the run ends there with a message and the status of missing data, whatever keys
    // are left.
    Environment timeout("CELESTRA_LOCK_TIMEOUT", "0.4");
    const std::string keys = "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6";
    RunResult given = RunProgram(dir, {"--keys", "-"}, keys + "\nDan\nDelta\nm\n\ny9\n", limit);
    EXPECT_FALSE(given.killed);
    EXPECT_EQ(given.status, 6);
    EXPECT_NE(given.err.find("in use by another process; gave up after 0.4 s"), std::string::npos)
        << given.err;
    EXPECT_GE(given.seconds, 0.4);
    EXPECT_EQ(given.out, RunHeadless(dir, keys + "{ESC}").out);
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
  }
  // Without Esc the program waits until the other process lets go, then goes on.
  auto other = std::make_unique<HeldLock>(dir, LOCK_EX);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    other->Release();
  });
  const auto start = std::chrono::steady_clock::now();
  RunResult save =
      RunHeadless(dir, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nDan\nDelta\nm\n\ny8\n");
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  release.join();
  EXPECT_EQ(save.status, 0);
  EXPECT_GE(waited, 0.5);
  EXPECT_EQ(dir.Read("CHART.ZOD").size(), 4u * database::kRecordLength);
  EXPECT_EQ(RunProgram(dir, {"db", "list"}).out,
            "ALPHA,ANN, 1 \nBETA,BEN, 2 \nGAMMA,CAT, 3 \nDELTA,DAN, 4 \n");
}

// The state a delete of record 1 of three leaves when cut short after moving record 3 into
// slot 1: both slots hold the same chart until the journal is completed.
void DeleteCutShort(const ScratchDir& dir) {
  const std::string chart = dir.Read("CHART.ZOD");
  const database::ChartRecord last(Record(chart, 3));
  dir.Write("CHART.ZOD", last.bytes() + Record(chart, 2) + last.bytes());
  dir.Write("TEMP1.ZOD", "GAMMA,CAT, 1 \r\nBETA,BEN, 2 \r\n");
  dir.Write("JOURNAL.ZOD",
            database::JournalText({"TEMP1.ZOD", {{1, last}, {3, database::ChartRecord()}}}));
}

TEST(DatabaseLock, EveryReaderCompletesAnInterruptedDeleteFirst) {
  ScratchDir done;
  SaveThree(done);
  ASSERT_EQ(RunHeadless(done, "8\n2\ny1\nyn5\n").status, 0);
  const std::string searchKeys = "4\nALL\nn\n\n\n\n\n0000\n0000\n0\nF\nS.TXT\n";
  RunHeadless(done, searchKeys);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"search", "--all"},
           {"compare", "1", "3"},
           {"transits", "3", "--start", "03.10.2024", "--long", "74"},
           {"db", "export"}}) {
    ScratchDir cut;
    SaveThree(cut);
    DeleteCutShort(cut);
    RunResult expected = RunProgram(done, args);
    RunResult run = RunProgram(cut, args);
    EXPECT_EQ(run.status, expected.status) << Joined(args) << run.err;
    EXPECT_EQ(run.out, expected.out) << Joined(args);
    EXPECT_EQ(cut.Read("CHART.ZOD"), done.Read("CHART.ZOD")) << Joined(args);
    EXPECT_FALSE(cut.Exists("JOURNAL.ZOD")) << Joined(args);
  }
  // The compatibility search of the program itself.
  ScratchDir cut;
  SaveThree(cut);
  DeleteCutShort(cut);
  RunHeadless(cut, searchKeys);
  EXPECT_EQ(cut.Read("S.TXT"), done.Read("S.TXT"));
}

TEST(DatabaseRecover, AJournalThatCannotBeAppliedIsReportedAndCanBeSetAside) {
  ScratchDir dir;
  SaveThree(dir);
  const std::string chart = dir.Read("CHART.ZOD");
  const std::string journal =
      database::JournalText({"", {{9, database::ChartRecord(Record(chart, 1))}}});
  dir.Write("JOURNAL.ZOD", journal);

  RunResult list = RunProgram(dir, {"db", "list"});
  EXPECT_EQ(list.status, 6);
  EXPECT_NE(list.err.find("JOURNAL.ZOD cannot be applied: record 9 is past the end of CHART.ZOD"),
            std::string::npos)
      << list.err;
  EXPECT_NE(list.err.find("celestra db recover --discard"), std::string::npos) << list.err;
  RunResult review = RunHeadless(dir, "3\n");
  EXPECT_TRUE(review.RowContains(10, "JOURNAL.ZOD cannot be applied:")) << review.out;
  EXPECT_TRUE(review.RowContains(11, "record 9 is past the end of CHART.ZOD (3 records)"));
  EXPECT_TRUE(review.RowContains(14, "celestra db recover --discard"));
  RunResult apply = RunProgram(dir, {"db", "recover"});
  EXPECT_EQ(apply.status, 6);
  EXPECT_EQ(dir.Read("JOURNAL.ZOD"), journal);
  EXPECT_EQ(dir.Read("CHART.ZOD"), chart);

  RunResult discard = RunProgram(dir, {"db", "recover", "--discard"});
  EXPECT_EQ(discard.status, 0) << discard.err;
  EXPECT_FALSE(dir.Exists("JOURNAL.ZOD"));
  std::string copy;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("JOURNAL-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".BAD")
      copy = name;
  }
  ASSERT_NE(copy, "");
  EXPECT_NE(discard.out.find(copy), std::string::npos) << discard.out;
  EXPECT_EQ(dir.Read(copy), journal);
  EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
  EXPECT_EQ(RunProgram(dir, {"db", "list"}).status, 0);

  // A journal that can be applied is applied by `db recover`, with or without --discard.
  for (const char* discardFlag : {"", "--discard"}) {
    SaveInFlight(dir);
    std::vector<std::string> args = {"db", "recover"};
    if (*discardFlag != '\0') args.push_back(discardFlag);
    RunResult recover = RunProgram(dir, args);
    EXPECT_EQ(recover.status, 0) << recover.err;
    EXPECT_NE(recover.out.find("completed"), std::string::npos) << recover.out;
    EXPECT_FALSE(dir.Exists("JOURNAL.ZOD"));
    EXPECT_EQ(dir.Read("CHART.ZOD").size(), 4u * database::kRecordLength);
    dir.Write("CHART.ZOD", chart);
  }
  EXPECT_EQ(RunProgram(dir, {"db", "recover", "--keep"}).status, 2);
}

// Starts `celestra <args>` in dir with standard output to `out` and no input; returns its id.
pid_t Spawn(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& out) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(fdOut, 1);
    dup2(in, 2);
    ExecProgram(args);
  }
  return pid;
}

std::string CsvRows(int first, int count) {
  std::string csv =
      "firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,longitude,latitude,remarks\n";
  for (int i = first; i < first + count; ++i)
    csv += "n" + std::to_string(i) + ",last" + std::to_string(i) + ",f," +
           std::to_string(1 + i % 12) + "." + std::to_string(1 + i % 28) + "." +
           std::to_string(1900 + i % 100) + ",10.30,am,5,74.00,40.45,\n";
  return csv;
}

// Readers that follow one another without a pause always hold the lock between them; a change
// that waits still gets in as soon as the readers inside have finished, because the readers
// that come after it wait behind it. Every reader sees the database whole, before or after.
TEST(DatabaseLock, AChangeGetsInAmongSteadyReaders) {
  constexpr int kCharts = 2500;
  ScratchDir dir;
  ScratchDir io;
  dir.Write("many.csv", CsvRows(0, kCharts));
  ASSERT_EQ(RunProgram(dir, {"db", "import", "--quiet", "many.csv"}).status, 0);
  std::filesystem::remove(dir.path() + "/many.csv");
  io.Write("one.csv", CsvRows(kCharts, 1));

  Environment timeout("CELESTRA_LOCK_TIMEOUT", "20");
  std::atomic<bool> stop{false};
  std::atomic<int> exports{0};
  std::vector<std::string> problems;
  std::mutex problemsMutex;
  std::vector<std::thread> readers;
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&, r] {
      const std::string out = io.path() + "/export" + std::to_string(r);
      while (!stop) {
        const pid_t pid = Spawn(dir, {"db", "export", "--json"}, out);
        int status = 0;
        waitpid(pid, &status, 0);
        // One chart a line between the lines of the brackets.
        std::ifstream in(out);
        const long lines =
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
        ++exports;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            (lines - 2 < kCharts || lines - 2 > kCharts + 2)) {
          std::lock_guard<std::mutex> lock(problemsMutex);
          problems.push_back("export: status " + std::to_string(status) + ", " +
                             std::to_string(lines) + " lines");
        }
      }
    });
  }
  // The readers are under way and overlap before the changes come.
  WaitFor([&] { return exports >= 8; }, 60);
  RunResult import = RunProgram(dir, {"db", "import", io.path() + "/one.csv"});
  RunResult save =
      RunHeadless(dir, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nDan\nDelta\nm\n\ny8\n");
  stop = true;
  for (auto& reader : readers) reader.join();

  EXPECT_EQ(import.status, 0) << import.err;
  EXPECT_LT(import.seconds, 4) << "the import waited behind the readers";
  EXPECT_EQ(save.status, 0) << save.err;
  EXPECT_LT(save.seconds, 4) << "the save waited behind the readers";
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(dir.Read("CHART.ZOD").size(),
            static_cast<std::size_t>(kCharts + 2) * database::kRecordLength);
}

// A batch command or a key script that a signal ends has the status 128 + the signal, as the
// interactive program has (130 Ctrl-C, 129 hang-up, 143 termination); nothing is written.
TEST(DatabaseLock, ASignalEndsAWaitingCommandWith128PlusTheSignal) {
  ScratchDir dir;
  ScratchDir io;
  SaveThree(dir);
  const std::string chart = dir.Read("CHART.ZOD");
  HeldLock other(dir, LOCK_EX);
  Environment timeout("CELESTRA_LOCK_TIMEOUT", "60");
  io.Write("keys", "3\n1\n");
  io.Write("one.csv", CsvRows(0, 1));
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"db", "import", io.path() + "/one.csv"}, {"--keys", io.path() + "/keys"}}) {
      const pid_t pid = Spawn(dir, args, io.path() + "/out");
      // Well into the wait for the lock.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(pid, signal);
      int status = 0;
      waitpid(pid, &status, 0);
      const int seen = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      EXPECT_EQ(seen, 128 + signal) << Joined(args) << " signal " << signal;
      EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
    }
  }
}

// A directory in the lock file's place is named as the cause, whatever the command.
TEST(DatabaseLock, ADirectoryInPlaceOfTheLockFileIsNamed) {
  ScratchDir dir;
  SaveThree(dir);
  std::filesystem::remove(dir.path() + "/CHART.LCK");
  std::filesystem::create_directory(dir.path() + "/CHART.LCK");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"db", "list"}, {"db", "export"}, {"db", "recover"}, {"compare", "1", "2"}}) {
    RunResult run = RunProgram(dir, args);
    EXPECT_EQ(run.status, 6) << Joined(args);
    EXPECT_NE(run.err.find("cannot use the lock file CHART.LCK: it is a directory"),
              std::string::npos)
        << Joined(args) << run.err;
    EXPECT_EQ(run.out, "") << Joined(args);
  }
}

// Runs the program as a user who cannot write `dir` (root passes every permission check).
RunResult RunUnprivileged(const ScratchDir& dir, const std::vector<std::string>& args,
                          const std::string& keys = "") {
  ScratchDir io;
  chmod(io.path().c_str(), 0777);
  io.Write("in", keys);
  // The program runs from a copy that user can reach: the build tree may lie in a home
  // directory closed to others, such as /root.
  const std::string binary = io.path() + "/celestra";
  std::filesystem::copy_file(CELESTRA_BINARY, binary);
  chmod(binary.c_str(), 0755);
  std::vector<std::string> argvStrings = {binary};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(125);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int in = open((io.path() + "/in").c_str(), O_RDONLY);
    const int out = open((io.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open((io.path() + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = io.Read("out");
  result.err = io.Read("err");
  std::stringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) result.rows.push_back(line);
  result.rows.resize(25);
  return result;
}

bool AnyRowContains(const RunResult& run, const std::string& text) {
  for (const auto& row : run.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(ReadOnlyDirectory, ReadingWorksAndChangesNameTheRealError) {
  ScratchDir dir;
  SaveThree(dir);
  std::filesystem::remove(dir.path() + "/CHART.LCK");
  for (const char* name : {"CHART.ZOD", "POINTER.ZOD"})
    chmod((dir.path() + "/" + name).c_str(), 0444);
  chmod(dir.path().c_str(), 0555);
  const std::string chart = dir.Read("CHART.ZOD");

  for (const auto& args : Readers()) {
    RunResult run = RunUnprivileged(dir, args);
    EXPECT_EQ(run.status, 0) << Joined(args) << run.err;
    EXPECT_NE(run.out, "") << Joined(args);
  }
  RunResult review = RunUnprivileged(dir, {"--keys", "-"}, "3\ny");
  EXPECT_TRUE(AnyRowContains(review, "ALPHA,ANN")) << review.out;
  RunResult save =
      RunUnprivileged(dir, {"--keys", "-"}, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\n");
  EXPECT_TRUE(AnyRowContains(save, "ERROR - WRITE-PROTECT LABEL")) << save.out;
  RunResult rebuild = RunUnprivileged(dir, {"--keys", "-"}, "8\n4\ny");
  EXPECT_FALSE(AnyRowContains(rebuild, "Finished.")) << rebuild.out;
  EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
  // Nothing is pending: what stops a recovery is the lock file that cannot be made.
  RunResult recover = RunUnprivileged(dir, {"db", "recover"});
  EXPECT_EQ(recover.status, 6);
  EXPECT_NE(recover.err.find("cannot use the lock file CHART.LCK: access denied"),
            std::string::npos)
      << recover.err;
  EXPECT_EQ(recover.err.find("interrupted change"), std::string::npos) << recover.err;

  // A chart file that is there but cannot be read is not called missing.
  chmod(dir.path().c_str(), 0755);
  chmod((dir.path() + "/CHART.ZOD").c_str(), 0);
  RunResult transits =
      RunUnprivileged(dir, {"transits", "1", "--start", "03.10.2024", "--long", "74"});
  EXPECT_EQ(transits.status, 6);
  EXPECT_NE(transits.err.find("cannot open CHART.ZOD: access denied"), std::string::npos)
      << transits.err;
  RunResult list = RunUnprivileged(dir, {"db", "export"});
  EXPECT_NE(list.err.find("cannot open CHART.ZOD: access denied"), std::string::npos) << list.err;
  chmod((dir.path() + "/CHART.ZOD").c_str(), 0644);
}

}  // namespace
}  // namespace celestra::testing
