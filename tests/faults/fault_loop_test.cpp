// Disk faults and pulled plugs at every file operation of the database changes and the reports
// written to files. Each scenario is typed once to count its file operations (writes, syncs,
// renames, deletes); then every operation in turn is made to fail with disk full, access denied
// and a media error, and, for the database changes, the process is killed at it (and then the
// recovery that follows is failed and killed at each of its own operations). After each run the
// screen must show the failure handler's message, and the chart file and its names index must
// be consistent, either at once or after the recovery of the next review, and hold either the
// state before or the state after the operation, nothing in between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"

namespace celestra::testing {
namespace {

// Three charts saved through the program, in this index order.
const char* const kSaves[] = {
    "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nJohn\nDoe\nm\nfirst\ny8\n",
    "2\n1.2.1950\nam\n10.15\n5\n74.00\n40.45\nyn6\nJane\nRoe\nf\nsecond\ny8\n",
    "2\n3.3.1933\npm\n11.45\n6\n87.38\n41.50\nyn6\nAnn\nPoe\nf\n\ny8\n",
};

// The files a run may change, with their contents; a missing file is absent from the map.
using Files = std::map<std::string, std::string>;
const char* const kDatabaseFiles[] = {"CHART.ZOD", "POINTER.ZOD"};

Files DatabaseOf(const ScratchDir& dir) {
  Files files;
  for (const char* name : kDatabaseFiles)
    if (dir.Exists(name)) files[name] = dir.Read(name);
  return files;
}

const Files& SavedCharts() {
  static const Files files = [] {
    ScratchDir dir;
    for (const char* keys : kSaves) RunHeadless(dir, keys);
    return DatabaseOf(dir);
  }();
  return files;
}

const char* const kChart = "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny";
const char* const kSecondChart = "1.1.1980\nam\n10.00\n5\n74.00\n40.45\ny";

struct Scenario {
  std::string name;
  std::string keys;    // typed from the main menu
  std::string custom;  // CUSTOM.ZOD, when not empty
  // The database the run starts from: the three saved charts, changed by `prepare`.
  void (*prepare)(Files&) = nullptr;
  // The report file a run writes, when the scenario is a report.
  std::string report;
};

void PrintTo(const Scenario& s, std::ostream* os) {
  *os << s.name;
}

void SortedIndex(Files& files) {
  files["POINTER.ZOD"] = "DOE,JOHN, 1 \r\nPOE,ANN, 3 \r\nROE,JANE, 2 \r\n";
}
void LostIndex(Files& files) {
  files.erase("POINTER.ZOD");
}

const std::vector<Scenario>& DatabaseScenarios() {
  static const std::vector<Scenario> scenarios = {
      {"save", "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nNew\nOne\nm\nremark\ny8\n", "",
       nullptr, ""},
      {"delete", "8\n2\ny2\nyn5\n", "", nullptr, ""},
      {"sort", "8\n3\n 5\n", "", nullptr, ""},
      {"rebuild", "8\n4\ny 5\n", "", SortedIndex, ""},
      {"rebuild-lost-index", "8\n4\ny 5\n", "", LostIndex, ""},
  };
  return scenarios;
}

const std::vector<Scenario>& ReportScenarios() {
  const std::string ascii = "0,0,0,0,0,2";
  static const std::vector<Scenario> scenarios = {
      {"table", std::string(kChart) + "yT.TXT\n8\n", ascii, nullptr, "T.TXT"},
      {"aspects", std::string(kChart) + "n1\nxyA.TXT\n8\n", ascii, nullptr, "A.TXT"},
      {"midpoints", std::string(kChart) + "n2\nxyM.TXT\n8\n", ascii, nullptr, "M.TXT"},
      {"comparison", std::string(kChart) + "n7\n" + kSecondChart + "n7\nC\n\n\nyC.TXT\n9\n", ascii,
       nullptr, "C.TXT"},
      {"transits", "6\nNJOHN\nDOE\nN03.10.2024\n74\nYF\nJOHN.TRN\n ", "0,0,0,0,0,0,1,1,0,0,0",
       nullptr, "JOHN.TRN"},
      {"compatibility-search", "4\nALL\nn\n\n\n\n\n0000\n0000\n0\nF\nS.TXT\n", "", nullptr,
       "S.TXT"},
  };
  return scenarios;
}

Files StartingDatabase(const Scenario& s) {
  Files files = SavedCharts();
  if (s.prepare != nullptr) s.prepare(files);
  return files;
}

void Prepare(const ScratchDir& dir, const Scenario& s) {
  for (const auto& [name, content] : StartingDatabase(s)) dir.Write(name, content);
  if (!s.custom.empty()) dir.Write("CUSTOM.ZOD", s.custom);
}

// A headless run with the fault plan in the environment (none when empty).
RunResult RunWith(const ScratchDir& dir, const std::string& keys, const std::string& fault) {
  if (!fault.empty()) setenv("CELESTRA_FAULT", fault.c_str(), 1);
  const std::string counts = dir.path() + "/.counts";
  setenv("CELESTRA_FAULT_COUNTS", counts.c_str(), 1);
  RunResult run = RunHeadless(dir, keys);
  unsetenv("CELESTRA_FAULT");
  unsetenv("CELESTRA_FAULT_COUNTS");
  return run;
}

// File operations of all kinds a run did; -1 when the run wrote no counts.
long OperationsDone(const ScratchDir& dir) {
  const std::string text = dir.Read(".counts");
  const std::size_t at = text.find("any=");
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + 4, nullptr, 10);
}

// For each number of keys typed (0 up to all of them), the operations done by then. An
// operation n happens while the program works on the first prefix whose count reaches n, so a
// run of that prefix stops at the first key wait after the fault: the handler's message.
std::vector<long> OperationsByKeysTyped(const Scenario& s) {
  std::vector<long> done;
  for (std::size_t typed = 0; typed <= s.keys.size(); ++typed) {
    ScratchDir dir;
    Prepare(dir, s);
    RunWith(dir, s.keys.substr(0, typed), "");
    done.push_back(OperationsDone(dir));
  }
  return done;
}

std::string KeysUpTo(const Scenario& s, const std::vector<long>& done, long operation) {
  std::size_t typed = 0;
  while (done[typed] < operation) ++typed;
  return s.keys.substr(0, typed);
}

std::string MessageFor(int code) {
  switch (code) {
    case 61:
      return "ERROR - DISK FULL";
    case 70:
      return "ERROR - WRITE-PROTECT LABEL OR DISK FULL - COPY TO WORKING DISKETTE";
    default:
      return "DISK MEDIA ERROR";
  }
}

bool ScreenShows(const RunResult& run, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (run.RowContains(row, text)) return true;
  return false;
}

std::string Describe(const Files& files) {
  std::string text;
  for (const auto& [name, content] : files)
    text += name + " (" + std::to_string(content.size()) + " bytes)\n" +
            (name == "POINTER.ZOD" ? content : "");
  return text;
}

constexpr int kCodes[] = {61, 70, 72};
constexpr int kKill = 9;

// What an interrupted run must leave behind, checked after the next review has recovered it.
void ExpectBeforeOrAfter(const ScratchDir& dir, const Scenario& s, const Files& before,
                         const Files& after, const std::string& what) {
  const std::string direct = CheckDatabaseInvariant(dir.path());
  RunHeadless(dir, "3\n");
  const Files now = DatabaseOf(dir);
  EXPECT_TRUE(now == before || now == after) << what << "\n" << Describe(now);
  if (now == after || s.prepare != LostIndex) {
    EXPECT_EQ(CheckDatabaseInvariant(dir.path()), "")
        << what << " (before the review: " << direct << ")";
  }
  EXPECT_FALSE(dir.Exists("JOURNAL.ZOD")) << what;
  // A sort's backup that is there is whole: one cut short went with the failure, or with the
  // review's hold of the database.
  if (dir.Exists("POINTER.SAV") && before.count("POINTER.ZOD") != 0) {
    EXPECT_EQ(dir.Read("POINTER.SAV"), before.at("POINTER.ZOD")) << what;
  }
  // The database stays usable: the operation runs through without a fault.
  RunResult again = RunWith(dir, s.keys, "");
  EXPECT_EQ(again.status, 0) << what;
  EXPECT_EQ(CheckDatabaseInvariant(dir.path()), "") << what << ", run again";
  for (int code : kCodes)
    EXPECT_FALSE(ScreenShows(again, MessageFor(code))) << what << ", run again\n" << again.out;
}

// Every file a directory holds, but the runs' own dot files.
Files AllFiles(const ScratchDir& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.') files[name] = dir.Read(name);
  }
  return files;
}

// The recovery that the next review makes can itself be cut short: failing or killed at each
// of its operations, it is completed by the review after it. Returns the number of the
// recovery's operations.
long ExpectRecoveryToSurviveFaults(const ScratchDir& dir, const Files& before, const Files& after,
                                   const std::string& what) {
  const Files left = AllFiles(dir);
  ScratchDir probe;
  for (const auto& [name, content] : left) probe.Write(name, content);
  RunWith(probe, "3\n", "");
  const long total = OperationsDone(probe);
  for (long n = 1; n <= total; ++n) {
    for (int code : {kCodes[0], kKill}) {
      const std::string how = what + ", then the recovery's operation " + std::to_string(n) +
                              (code == kKill ? " killed" : " failed");
      ScratchDir again;
      for (const auto& [name, content] : left) again.Write(name, content);
      RunWith(again, "3\n", "any:" + std::to_string(n) + ":" + std::to_string(code));
      RunHeadless(again, "3\n");
      const Files now = DatabaseOf(again);
      EXPECT_TRUE(now == before || now == after) << how << "\n" << Describe(now);
      EXPECT_FALSE(again.Exists("JOURNAL.ZOD")) << how;
    }
  }
  return total;
}

std::string TestName(const ::testing::TestParamInfo<Scenario>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class DatabaseFaultLoop : public ::testing::TestWithParam<Scenario> {};

TEST_P(DatabaseFaultLoop, EveryOperationFailsInTurn) {
  const Scenario& s = GetParam();
  const std::vector<long> done = OperationsByKeysTyped(s);
  const long total = done.back();
  ASSERT_GT(total, 0) << s.name;
  ScratchDir clean;
  Prepare(clean, s);
  RunWith(clean, s.keys, "");
  const Files before = StartingDatabase(s);
  const Files after = DatabaseOf(clean);
  ASSERT_NE(before, after) << s.name << " changes nothing";

  for (long n = 1; n <= total; ++n) {
    const std::string keys = KeysUpTo(s, done, n);
    for (int code : kCodes) {
      const std::string what =
          s.name + ": operation " + std::to_string(n) + " fails with " + std::to_string(code);
      ScratchDir dir;
      Prepare(dir, s);
      RunResult run = RunWith(dir, keys, "any:" + std::to_string(n) + ":" + std::to_string(code));
      ASSERT_EQ(run.status, 0) << what << "\n" << run.err;
      ASSERT_EQ(run.rows.size(), 25u) << what;
      EXPECT_TRUE(ScreenShows(run, MessageFor(code))) << what << "\n" << run.out;
      ExpectBeforeOrAfter(dir, s, before, after, what);
    }
  }
  std::cout << "[ faults   ] " << s.name << ": " << total << " operations x 3 errors\n";
}

TEST_P(DatabaseFaultLoop, KilledAtEveryOperation) {
  const Scenario& s = GetParam();
  const std::vector<long> done = OperationsByKeysTyped(s);
  const long total = done.back();
  ScratchDir clean;
  Prepare(clean, s);
  RunWith(clean, s.keys, "");
  const Files before = StartingDatabase(s);
  const Files after = DatabaseOf(clean);

  long recoveryOperations = 0;
  for (long n = 1; n <= total; ++n) {
    const std::string what = s.name + ": killed at operation " + std::to_string(n);
    ScratchDir dir;
    Prepare(dir, s);
    RunResult run = RunWith(dir, KeysUpTo(s, done, n),
                            "any:" + std::to_string(n) + ":" + std::to_string(kKill));
    ASSERT_EQ(run.status, 128 + 9) << what << " was not killed\n" << run.out;
    recoveryOperations += ExpectRecoveryToSurviveFaults(dir, before, after, what);
    ExpectBeforeOrAfter(dir, s, before, after, what);
  }
  std::cout << "[ faults   ] " << s.name << ": " << total << " kill points, then "
            << recoveryOperations << " recovery operations failed and killed\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, DatabaseFaultLoop, ::testing::ValuesIn(DatabaseScenarios()),
                         TestName);

class ReportFaultLoop : public ::testing::TestWithParam<Scenario> {};

TEST_P(ReportFaultLoop, EveryOperationFailsInTurn) {
  const Scenario& s = GetParam();
  const std::vector<long> done = OperationsByKeysTyped(s);
  const long total = done.back();
  ASSERT_GT(total, 0) << s.name;
  ScratchDir clean;
  Prepare(clean, s);
  RunResult whole = RunWith(clean, s.keys, "");
  ASSERT_TRUE(clean.Exists(s.report)) << s.name << "\n" << whole.out;
  const std::string report = clean.Read(s.report);
  const Files database = StartingDatabase(s);

  for (long n = 1; n <= total; ++n) {
    const std::string keys = KeysUpTo(s, done, n);
    for (int code : kCodes) {
      const std::string what =
          s.name + ": operation " + std::to_string(n) + " fails with " + std::to_string(code);
      ScratchDir dir;
      Prepare(dir, s);
      RunResult run = RunWith(dir, keys, "any:" + std::to_string(n) + ":" + std::to_string(code));
      ASSERT_EQ(run.status, 0) << what << "\n" << run.err;
      ASSERT_EQ(run.rows.size(), 25u) << what;
      EXPECT_TRUE(ScreenShows(run, MessageFor(code))) << what << "\n" << run.out;
      EXPECT_EQ(DatabaseOf(dir), database) << what;
      EXPECT_EQ(CheckDatabaseInvariant(dir.path()), "") << what;
      // The same report written again is whole.
      RunWith(dir, s.keys, "");
      EXPECT_EQ(dir.Read(s.report), report) << what << ", written again";
    }
  }
  std::cout << "[ faults   ] " << s.name << ": " << total << " operations x 3 errors\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportFaultLoop, ::testing::ValuesIn(ReportScenarios()), TestName);

}  // namespace
}  // namespace celestra::testing
