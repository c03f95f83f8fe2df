// Instances of the program saving, deleting, sorting and listing on one database at once, for
// some seconds (CELESTRA_MULTIPROCESS_SECONDS, 3 unless set), once as they are and once with
// random SIGKILLs among them. Afterwards every chart a finished run saved is there exactly once,
// every chart a finished run deleted is gone, no chart is there twice, the index agrees with the
// chart file, and no working file is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "database/chart_record.hpp"
#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"

namespace celestra::testing {
namespace {

double Seconds() {
  const char* text = std::getenv("CELESTRA_MULTIPROCESS_SECONDS");
  const double seconds = text != nullptr ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 3;
}

std::string Save(const std::string& first, const std::string& last) {
  return "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\n" + first + "\n" + last + "\nm\n\ny8\n";
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The names of the used records, "FIRST LAST", with how often each is there.
std::map<std::string, int> ChartsIn(const std::string& chart) {
  std::map<std::string, int> names;
  for (std::size_t at = 0; at + database::kRecordLength <= chart.size();
       at += database::kRecordLength) {
    const database::ChartRecord record(chart.substr(at, database::kRecordLength));
    if (database::IsEmptyRecord(record)) continue;
    ++names[Trim(record.Text(database::fields::kFirstName)) + " " +
            Trim(record.Text(database::fields::kLastName))];
  }
  return names;
}

// The names of a line of `db export` (its second and third columns) or of `db list` (all
// but the record number).
std::string NamesOf(const std::string& line, bool exported) {
  if (!exported) return line.substr(0, line.rfind(','));
  std::stringstream columns(line);
  std::string record, first, last;
  std::getline(columns, record, ',');
  std::getline(columns, first, ',');
  std::getline(columns, last, ',');
  return first + " " + last;
}

// One program run of a worker, which the killer may end at any moment.
struct Run {
  int status = -1;
  bool killed = false;
  std::string out;
};

class Swarm {
 public:
  Swarm(const ScratchDir& db, bool kills) : db_(db), kills_(kills) {}

  // Runs the program in the database directory; its input and output stay in a directory of
  // their own, so that nothing but the program's files is in the database directory.
  Run Start(int worker, const std::vector<std::string>& args, const std::string& keys) {
    const std::string base = io_.path() + "/" + std::to_string(worker);
    io_.Write(std::to_string(worker) + ".in", keys);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(db_.path().c_str()) != 0) _exit(126);
      const int in = open((base + ".in").c_str(), O_RDONLY);
      const int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      ExecProgram(args);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_[worker] = pid;
    }
    // The child stays a zombie until it is no longer a target, so its number is not reused.
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_.erase(worker);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Run run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = io_.Read(std::to_string(worker) + ".out");
    return run;
  }

  // Kills one running worker now and then until the end.
  void Killer(std::atomic<bool>& done) {
    std::mt19937 random(4711);
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30 + random() % 250));
      std::lock_guard<std::mutex> lock(mutex_);
      if (running_.empty()) continue;
      auto it = running_.begin();
      std::advance(it, static_cast<long>(random() % running_.size()));
      kill(it->second, SIGKILL);
      ++killed_;
    }
  }

  void Problem(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(what);
  }
  std::vector<std::string> problems() const { return problems_; }
  long killed() const { return killed_; }
  bool kills() const { return kills_; }

 private:
  const ScratchDir& db_;
  ScratchDir io_;
  bool kills_;
  std::mutex mutex_;
  std::map<int, pid_t> running_;
  std::vector<std::string> problems_;
  long killed_ = 0;
};

// What the workers leave to be checked: charts a finished run saved or deleted.
struct Outcome {
  std::mutex mutex;
  std::set<std::string> saved;
  std::set<std::string> deleted;
  long runs = 0;
  void Add(std::set<std::string> Outcome::*which, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    (this->*which).insert(name);
  }
};

void RunSwarm(bool kills) {
  ScratchDir db;
  for (const char* name : {"ANN", "BEN", "CAT"})
    ASSERT_EQ(RunHeadless(db, Save(name, "SEED")).status, 0);
  Swarm swarm(db, kills);
  Outcome outcome;
  std::atomic<bool> done{false};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds());
  auto until = [&] { return std::chrono::steady_clock::now() < deadline; };

  // Two savers, two charts a run.
  auto saver = [&](int worker) {
    for (int n = 0; until(); ++n) {
      const std::string first = "S" + std::to_string(worker);
      const std::string a = "R" + std::to_string(n) + "A", b = "R" + std::to_string(n) + "B";
      const Run run = swarm.Start(worker, {"--keys", "-"}, Save(first, a) + Save(first, b));
      ++outcome.runs;
      if (run.killed) continue;
      if (run.status != 0)
        swarm.Problem("saver " + first + " exited " + std::to_string(run.status));
      outcome.Add(&Outcome::saved, first + " " + a);
      outcome.Add(&Outcome::saved, first + " " + b);
    }
  };
  // Saves a chart and deletes it by name, which moves the last chart into its slot.
  auto deleter = [&](int worker) {
    for (int n = 0; until(); ++n) {
      const std::string last = "R" + std::to_string(n);
      const Run save = swarm.Start(worker, {"--keys", "-"}, Save("D", last));
      ++outcome.runs;
      if (save.killed) continue;
      const Run run = swarm.Start(worker, {"--keys", "-"}, "8\n2\nnD\n" + last + "\nyn5\n");
      ++outcome.runs;
      if (run.killed) continue;
      if (run.status != 0) swarm.Problem("deleter exited " + std::to_string(run.status));
      outcome.Add(&Outcome::deleted, "D " + last);
    }
  };
  auto sorter = [&](int worker) {
    while (until()) {
      swarm.Start(worker, {"--keys", "-"}, "8\n3\n 5\n");
      ++outcome.runs;
    }
  };
  // Every listing shows each chart once.
  auto lister = [&](int worker) {
    for (int n = 0; until(); ++n) {
      const bool exportAll = n % 2 == 0;
      const Run run = swarm.Start(worker, {"db", exportAll ? "export" : "list"}, "");
      ++outcome.runs;
      if (run.killed) continue;
      if (run.status != 0) {
        swarm.Problem("db listing exited " + std::to_string(run.status));
        continue;
      }
      std::set<std::string> seen;
      std::stringstream lines(run.out);
      std::string line;
      if (exportAll) std::getline(lines, line);  // the header
      while (std::getline(lines, line)) {
        if (!seen.insert(NamesOf(line, exportAll)).second)
          swarm.Problem("listed twice: " + line + "\n" + run.out);
      }
    }
  };

  std::vector<std::thread> workers;
  workers.emplace_back(saver, 1);
  workers.emplace_back(saver, 2);
  workers.emplace_back(deleter, 3);
  workers.emplace_back(sorter, 4);
  workers.emplace_back(lister, 5);
  std::thread killer;
  if (kills) killer = std::thread([&] { swarm.Killer(done); });
  for (auto& t : workers) t.join();
  done = true;
  if (killer.joinable()) killer.join();

  // A change the last kill cut short is completed by the next use of the database, and the
  // working files it left are removed by the next change or recovery.
  RunResult list = RunProgram(db, {"db", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  RunResult recover = RunProgram(db, {"db", "recover"});
  EXPECT_EQ(recover.status, 0) << recover.err;
  std::filesystem::remove(db.path() + "/.stdin");
  std::filesystem::remove(db.path() + "/.stdout");
  std::filesystem::remove(db.path() + "/.stderr");

  for (const auto& problem : swarm.problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(CheckDatabaseInvariant(db.path()), "");
  const auto charts = ChartsIn(db.Read("CHART.ZOD"));
  for (const auto& [name, count] : charts) EXPECT_EQ(count, 1) << name << " is there twice";
  for (const char* seed : {"ANN SEED", "BEN SEED", "CAT SEED"})
    EXPECT_EQ(charts.count(seed), 1u) << seed;
  for (const auto& name : outcome.saved) EXPECT_EQ(charts.count(name), 1u) << name << " was lost";
  for (const auto& name : outcome.deleted) EXPECT_EQ(charts.count(name), 0u) << name << " is back";
  if (!kills) {
    // Nothing but the saves of the savers and the seeds stays.
    EXPECT_EQ(charts.size(), outcome.saved.size() + 3);
  }
  for (const auto& entry : std::filesystem::directory_iterator(db.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "CHART.ZOD" || name == "POINTER.ZOD" || name == "POINTER.SAV" ||
                name == "CHART.LCK")
        << name << " is left behind";
  }
  EXPECT_GT(outcome.saved.size(), 0u);
  EXPECT_GT(outcome.deleted.size(), 0u);
  std::cout << "[ swarm    ] " << outcome.runs << " runs, " << outcome.saved.size()
            << " charts saved, " << outcome.deleted.size() << " deleted, " << swarm.killed()
            << " processes killed, " << charts.size() << " charts on file\n";
}

TEST(MultiProcess, SaversDeletersSortersAndListersTogether) {
  RunSwarm(false);
}

TEST(MultiProcess, SaversDeletersSortersAndListersKilledAtRandom) {
  RunSwarm(true);
}

}  // namespace
}  // namespace celestra::testing
