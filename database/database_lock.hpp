#pragma once
// One lock for the database files of a directory: an advisory flock on CHART.LCK beside
// CHART.ZOD. Readers hold it shared, a change (and the recovery of a change cut short) holds it
// exclusive, so no process ever sees another's change half done and no two changes interleave.
// The lock is fair to changes: readers that come while a change waits wait behind it, so a
// steady stream of readers cannot keep a change out.
// Holds nest within a process: an inner hold of the same or a weaker kind is free.
#include <memory>
#include <string>

#include "base/failure.hpp"
#include "database/database_files.hpp"
#include "platform/files.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::shell {
class Console;
}

namespace celestra::database {

enum class LockKind { kShared, kExclusive };

// Thrown (as the Failure it also is) when the lock file cannot be opened or locked: the lock is
// what fails, not the data. `directory` when a directory stands in the lock file's place.
struct LockFileUnusable : Failure {
  bool directory = false;
};

// Thrown when waiting for the lock is given up (the user pressed Esc, or a batch command's
// time ran out).
struct LockWaitAbandoned {};

// What a process does while another one holds the lock.
class LockWaiter {
 public:
  virtual ~LockWaiter() = default;
  // Called about every 100 ms while the lock cannot be had, `first` on the first call of a
  // wait; returns false to give up.
  virtual bool Wait(bool first) = 0;
  // Called once the lock is had after at least one Wait.
  virtual void Done() {}
};

// The waiter of every hold from now on. Until one is set, holds wait as a batch command does.
void SetLockWaiter(std::unique_ptr<LockWaiter> waiter);

// Gives up after the seconds of CELESTRA_LOCK_TIMEOUT (10 when unset; 0 gives up at once).
class TimeoutWaiter : public LockWaiter {
 public:
  TimeoutWaiter();
  bool Wait(bool first) override;
  double seconds() const { return seconds_; }

 private:
  double seconds_;
  double deadline_ = 0;
};
// The batch commands' timeout in seconds.
double LockTimeoutSeconds();

// Shows "Chart file in use - waiting..." on the status row until the lock is had; Esc gives up.
std::unique_ptr<LockWaiter> MakeScreenWaiter(shell::Console& console);

class DatabaseLock {
 public:
  // Takes the lock, waiting while another process holds it. Throws LockWaitAbandoned when the
  // wait is given up, and Failure{code, step} when the lock file cannot be opened for a change.
  // In a directory where the lock file cannot be created, a shared hold goes without it: no
  // process can change the database there either.
  DatabaseLock(LockKind kind, int step);
  ~DatabaseLock();
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;

  // Whether this process holds the lock exclusively now.
  static bool HeldExclusive();

 private:
  bool upgraded_ = false;
};

// The screen of an interactive operation whose journal cannot be applied: what is wrong and
// how to proceed; waits for a key.
void ShowJournalUnusable(shell::Console& console, const std::string& problem);

// Holds the database for reading: shared, after any change a crash left behind has been
// completed under an exclusive hold, with no other process inside.
class ReadHold {
 public:
  ReadHold(platform::Files& files, shell::FailureFlags& flags, int step);

 private:
  std::unique_ptr<DatabaseLock> lock_;
};

// Holds the database for a change: exclusive, after the recovery.
class ChangeHold {
 public:
  ChangeHold(platform::Files& files, shell::FailureFlags& flags, int step);

 private:
  DatabaseLock lock_;
};

}  // namespace celestra::database
