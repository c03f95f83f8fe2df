// The database lock within one process: nested holds, the waiting shown on the status row and
// left with Esc, the batch timeout, and the recovery that never runs while another holder is in.
#include "database/database_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "database/commit.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/pc.hpp"
#include "shell/console.hpp"
#include "tests/database/scratch_files.hpp"

namespace celestra::database {
namespace {

// The lock file held through a file description of its own, as another process would hold it
// (flock locks belong to the open file, so this conflicts with the program's own hold).
class OtherHolder {
 public:
  OtherHolder() : fd_(open(kLockFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}
  ~OtherHolder() { close(fd_); }
  bool Try(int operation) { return flock(fd_, operation | LOCK_NB) == 0; }
  void Release() { flock(fd_, LOCK_UN); }

 private:
  int fd_;
};

// A waiter that gives up after a number of waits, counting them.
class CountingWaiter : public LockWaiter {
 public:
  explicit CountingWaiter(int patience, int* waits) : patience_(patience), waits_(waits) {}
  bool Wait(bool) override { return ++*waits_ <= patience_; }

 private:
  int patience_;
  int* waits_;
};

class DatabaseLockTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLockWaiter(nullptr); }
  testing::ScratchFiles scratch;
};

TEST_F(DatabaseLockTest, NestedHoldsShareOneLock) {
  OtherHolder other;
  {
    DatabaseLock outer(LockKind::kShared, 1);
    EXPECT_TRUE(other.Try(LOCK_SH));
    other.Release();
    {
      DatabaseLock inner(LockKind::kExclusive, 1);
      EXPECT_TRUE(DatabaseLock::HeldExclusive());
      EXPECT_FALSE(other.Try(LOCK_SH));
      DatabaseLock innermost(LockKind::kShared, 1);
      EXPECT_TRUE(DatabaseLock::HeldExclusive());
    }
    // Back to the outer shared hold.
    EXPECT_FALSE(DatabaseLock::HeldExclusive());
    EXPECT_TRUE(other.Try(LOCK_SH));
    EXPECT_FALSE(other.Try(LOCK_EX));
  }
  EXPECT_TRUE(other.Try(LOCK_EX));
}

TEST_F(DatabaseLockTest, AHeldLockIsWaitedForUntilTheWaiterGivesUp) {
  OtherHolder other;
  ASSERT_TRUE(other.Try(LOCK_SH));
  int waits = 0;
  SetLockWaiter(std::make_unique<CountingWaiter>(3, &waits));
  // Shared holds go together; an exclusive one waits.
  { DatabaseLock shared(LockKind::kShared, 1); }
  EXPECT_EQ(waits, 0);
  EXPECT_THROW(DatabaseLock(LockKind::kExclusive, 1), LockWaitAbandoned);
  EXPECT_EQ(waits, 4);
  // The lock given up is not held: the other holder can take it alone.
  other.Release();
  EXPECT_TRUE(other.Try(LOCK_EX));
}

TEST_F(DatabaseLockTest, TheRecoveryWaitsForEveryOtherHolder) {
  scratch.Write("CHART.ZOD", std::string(256, 'A'));
  const std::string journal = JournalText({"", {{2, ChartRecord(std::string(256, 'B'))}}});
  scratch.Write("JOURNAL.ZOD", journal);
  shell::FailureFlags flags;
  int waits = 0;
  SetLockWaiter(std::make_unique<CountingWaiter>(2, &waits));
  {
    // Another reader is in: the journal may be a change in flight and is left alone.
    OtherHolder other;
    ASSERT_TRUE(other.Try(LOCK_SH));
    EXPECT_THROW(ReadHold(scratch.files, flags, 1), LockWaitAbandoned);
    EXPECT_EQ(scratch.Read("JOURNAL.ZOD"), journal);
    EXPECT_EQ(scratch.Read("CHART.ZOD").size(), 256u);
  }
  ReadHold hold(scratch.files, flags, 1);
  EXPECT_FALSE(scratch.Exists("JOURNAL.ZOD"));
  EXPECT_EQ(scratch.Read("CHART.ZOD"), std::string(256, 'A') + std::string(256, 'B'));
}

TEST_F(DatabaseLockTest, TheWaitIsShownOnTheStatusRowAndEscLeavesIt) {
  platform::HeadlessFrontend frontend(platform::ParseKeyScript("{ESC}"), false);
  platform::Pc pc(frontend, std::make_unique<platform::VirtualClock>(), 1);
  shell::Console console(pc);
  console.PrintAt(25, 1, "STATUS ROW TEXT");
  console.Locate(7, 9);
  // A waiter that looks at the screen during the wait, then lets the screen waiter decide.
  struct Watching : LockWaiter {
    Watching(std::unique_ptr<LockWaiter> screen, platform::Screen& s)
        : screenWaiter(std::move(screen)), shown(s) {}
    bool Wait(bool first) override {
      const bool going = screenWaiter->Wait(first);
      during = shown.RowText(25);
      return going;
    }
    void Done() override { screenWaiter->Done(); }
    std::unique_ptr<LockWaiter> screenWaiter;
    platform::Screen& shown;
    std::string during;
  };
  auto watching = std::make_unique<Watching>(MakeScreenWaiter(console), console.screen());
  Watching* watched = watching.get();
  SetLockWaiter(std::move(watching));
  OtherHolder other;
  ASSERT_TRUE(other.Try(LOCK_EX));
  EXPECT_THROW(DatabaseLock(LockKind::kShared, 1), LockWaitAbandoned);
  EXPECT_EQ(watched->during.substr(0, 30), "Chart file in use - waiting...");
  // The row and the cursor are as they were.
  EXPECT_EQ(console.screen().RowText(25).substr(0, 30), "STATUS ROW TEXT" + std::string(15, ' '));
  EXPECT_EQ(console.screen().Row(), 7);
  EXPECT_EQ(console.screen().Col(), 9);
}

TEST_F(DatabaseLockTest, TheBatchTimeoutComesFromTheEnvironment) {
  struct Case {
    const char* value;
    double seconds;
  } cases[] = {{nullptr, 10}, {"", 10}, {"2.5", 2.5}, {"0", 0}, {"x", 10}, {"-1", 10},
               {"1e9", 10}};
  for (const auto& c : cases) {
    if (c.value == nullptr)
      unsetenv("CELESTRA_LOCK_TIMEOUT");
    else
      setenv("CELESTRA_LOCK_TIMEOUT", c.value, 1);
    EXPECT_EQ(LockTimeoutSeconds(), c.seconds) << (c.value ? c.value : "unset");
  }
  setenv("CELESTRA_LOCK_TIMEOUT", "0.3", 1);
  SetLockWaiter(std::make_unique<TimeoutWaiter>());
  unsetenv("CELESTRA_LOCK_TIMEOUT");
  OtherHolder other;
  ASSERT_TRUE(other.Try(LOCK_EX));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(DatabaseLock(LockKind::kShared, 1), LockWaitAbandoned);
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 0.3);
  EXPECT_LT(waited, 3);
}

}  // namespace
}  // namespace celestra::database
