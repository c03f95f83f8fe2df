#include "database/database_lock.hpp"

#include <sys/stat.h>

#include <sstream>

#include "base/failure.hpp"
#include "database/commit.hpp"
#include "database/leftovers.hpp"
#include "platform/file_lock.hpp"
#include "shell/console.hpp"

namespace celestra::database {
namespace {

// The process's one hold of the lock file; nested holds count on it.
struct ProcessHold {
  platform::FileLock file;
  // The database directory, locked as a gate in front of the lock file: a change waiting for
  // the lock holds it exclusive, and a reader passes it (shared, for a moment) before it takes
  // the lock file, so that readers arriving after a waiting change queue behind it instead of
  // keeping it out for ever. Closed where the directory cannot be locked.
  platform::FileLock gate;
  int depth = 0;
  LockKind kind = LockKind::kShared;
  bool locked = false;  // false for a shared hold where the lock file cannot exist
};

ProcessHold& Hold() {
  static ProcessHold hold;
  return hold;
}

std::unique_ptr<LockWaiter>& CurrentWaiter() {
  static std::unique_ptr<LockWaiter> waiter;
  return waiter;
}

platform::LockMode ModeOf(LockKind kind) {
  return kind == LockKind::kShared ? platform::LockMode::kShared : platform::LockMode::kExclusive;
}

[[noreturn]] void ThrowLockFileUnusable(int code, int step) {
  LockFileUnusable unusable{{code, step}};
  struct stat st {};
  unusable.directory = ::stat(kLockFileName, &st) == 0 && S_ISDIR(st.st_mode);
  throw unusable;
}

enum class Gate { kPassed, kBusy };

// Tries the gate; a gate that cannot be locked at all is closed and lets everyone through.
Gate TryGate(platform::FileLock& gate, LockKind kind) {
  if (!gate.IsOpen()) return Gate::kPassed;
  const int result = gate.TryLock(ModeOf(kind));
  if (result < 0) return Gate::kBusy;
  if (result > 0) gate.Close();
  return Gate::kPassed;
}

// Takes the lock, asking the waiter between tries. A change first takes the gate and keeps it
// until it has the lock; a reader holds the gate only while it takes the lock. A shared hold
// made exclusive goes without the gate: it would wait there for a change that waits for it.
void Take(ProcessHold& hold, LockKind kind, int step, bool gated) {
  if (!CurrentWaiter()) CurrentWaiter() = std::make_unique<TimeoutWaiter>();
  LockWaiter& waiter = *CurrentWaiter();
  struct GateHeld {
    platform::FileLock& gate;
    bool held = false;
    ~GateHeld() {
      if (held) gate.Unlock();
    }
  } announced{hold.gate};
  bool first = true;
  for (;;) {
    int result = -1;
    if (!gated) {
      result = hold.file.TryLock(ModeOf(kind));
    } else if (kind == LockKind::kExclusive) {
      if (!announced.held) announced.held = TryGate(hold.gate, kind) == Gate::kPassed;
      if (announced.held) result = hold.file.TryLock(ModeOf(kind));
    } else if (TryGate(hold.gate, kind) == Gate::kPassed) {
      result = hold.file.TryLock(ModeOf(kind));
      if (hold.gate.IsOpen()) hold.gate.Unlock();
    }
    if (result == 0) break;
    if (result > 0) throw LockFileUnusable{{result, step}};
    const bool going = waiter.Wait(first);
    first = false;
    if (!going) {
      waiter.Done();
      throw LockWaitAbandoned{};
    }
  }
  if (!first) waiter.Done();
}

constexpr const char* kWaitingText = "Chart file in use - waiting...";

class ScreenWaiter : public LockWaiter {
 public:
  explicit ScreenWaiter(shell::Console& console) : console_(console) {}
  bool Wait(bool first) override {
    auto& screen = console_.screen();
    auto& frontend = console_.pc().frontend();
    if (first) {
      saved_ = screen.RowText(platform::Screen::kRows);
      row_ = screen.Row();
      col_ = screen.Col();
      console_.PrintAt(platform::Screen::kRows, 1, kWaitingText);
      console_.Locate(row_, col_);
      deadline_ = platform::MonotonicSeconds() + LockTimeoutSeconds();
    }
    if (console_.pc().EscapePressed()) return false;
    // Only Esc ends the wait early, so a script that has run out of keys would wait on a
    // lock held for ever: it ends here as at any other wait, with the wait on the screen.
    if (console_.pc().keyboard().Empty() && frontend.KeysUsedUp())
      throw platform::ScriptExhausted{};
    // Nobody watches a script to press Esc: after the batch commands' time it gives up as Esc
    // does, and the run ends at its next wait for a key.
    if (frontend.Scripted() && platform::MonotonicSeconds() >= deadline_) {
      std::ostringstream reason;
      reason << "the chart file is in use by another process; gave up after "
             << LockTimeoutSeconds() << " s";
      console_.pc().keyboard().Clear();
      frontend.EndScript(reason.str());
      return false;
    }
    platform::PauseForLock();
    return true;
  }
  void Done() override {
    auto& screen = console_.screen();
    const int width = static_cast<int>(std::string_view(kWaitingText).size());
    for (int col = 1; col <= width; ++col)
      screen.PutCell(platform::Screen::kRows, col,
                     static_cast<std::uint8_t>(saved_[static_cast<std::size_t>(col - 1)]));
    console_.Locate(row_, col_);
  }

 private:
  shell::Console& console_;
  std::string saved_;
  double deadline_ = 0;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace

void SetLockWaiter(std::unique_ptr<LockWaiter> waiter) {
  CurrentWaiter() = std::move(waiter);
}

double LockTimeoutSeconds() {
  return platform::LockTimeoutSeconds();
}

TimeoutWaiter::TimeoutWaiter() : seconds_(LockTimeoutSeconds()) {}

bool TimeoutWaiter::Wait(bool first) {
  if (first) deadline_ = platform::MonotonicSeconds() + seconds_;
  if (platform::MonotonicSeconds() >= deadline_) return false;
  platform::PauseForLock();
  return true;
}

void ShowJournalUnusable(shell::Console& console, const std::string& problem) {
  console.screen().Clear();
  console.PrintAt(10, 1, "JOURNAL.ZOD cannot be applied:");
  console.PrintAt(11, 1, problem.substr(0, platform::Screen::kCols - 1));
  console.PrintAt(13, 1, "Nothing was changed.  To set the journal aside, keeping a copy, run");
  console.PrintAt(14, 1, "   celestra db recover --discard");
  console.Locate(16, 1);
  console.FlushKeys();
  console.PressAnyKey(shell::kReturnSuffix);
}

std::unique_ptr<LockWaiter> MakeScreenWaiter(shell::Console& console) {
  return std::make_unique<ScreenWaiter>(console);
}

DatabaseLock::DatabaseLock(LockKind kind, int step) {
  ProcessHold& hold = Hold();
  if (hold.depth > 0) {
    if (kind == LockKind::kExclusive && hold.kind == LockKind::kShared) {
      if (!hold.locked) {
        const int opened = hold.file.Open(kLockFileName);
        if (opened != 0) ThrowLockFileUnusable(opened, step);
        hold.locked = true;
      }
      Take(hold, kind, step, false);
      hold.kind = kind;
      upgraded_ = true;
    }
    ++hold.depth;
    return;
  }
  const int opened = hold.file.Open(kLockFileName);
  if (opened != 0) {
    // Where the lock file may not be created, nothing can be changed either: a reader goes on
    // without it. Any other error, and any change, stops here.
    if (kind == LockKind::kExclusive || opened != platform::errors::kAccessDenied)
      ThrowLockFileUnusable(opened, step);
    hold.locked = false;
  } else {
    // Without a gate (a directory that cannot be opened) the lock is still safe, only not fair.
    hold.gate.OpenDirectory(".");
    try {
      Take(hold, kind, step, true);
    } catch (...) {
      hold.file.Close();
      hold.gate.Close();
      throw;
    }
    hold.locked = true;
  }
  hold.kind = kind;
  hold.depth = 1;
}

DatabaseLock::~DatabaseLock() {
  ProcessHold& hold = Hold();
  if (--hold.depth == 0) {
    hold.file.Close();
    hold.gate.Close();
    hold.locked = false;
    return;
  }
  if (upgraded_) {
    // Back to the shared hold of the outer holder; converting can only fail when the file is
    // gone, and the exclusive hold then lasts until the outer one ends.
    if (hold.file.TryLock(platform::LockMode::kShared) == 0) hold.kind = LockKind::kShared;
  }
}

bool DatabaseLock::HeldExclusive() {
  return Hold().depth > 0 && Hold().kind == LockKind::kExclusive;
}

ReadHold::ReadHold(platform::Files& files, shell::FailureFlags& flags, int step) {
  for (;;) {
    lock_ = std::make_unique<DatabaseLock>(LockKind::kShared, step);
    if (!RecoveryNeeded(files, flags)) {
      // No sort can be writing its backup while this hold lasts.
      RemoveEmptySortBackup();
      return;
    }
    lock_.reset();
    { ChangeHold change(files, flags, step); }
  }
}

ChangeHold::ChangeHold(platform::Files& files, shell::FailureFlags& flags, int step)
    : lock_(LockKind::kExclusive, step) {
  RecoverDatabase(files, flags, step);
  RemoveEmptySortBackup();
}

}  // namespace celestra::database
