#pragma once
// Advisory whole-file locks between processes (flock), and the real-time pause and timer that
// waiting for one needs whatever clock the program runs on.
#include <string>

namespace celestra::platform {

enum class LockMode { kShared, kExclusive };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (creating it when it is missing) the lock file. Returns 0, or the program's error
  // number; a file that cannot be created but exists is opened for reading, which can still
  // be locked.
  int Open(const std::string& name);
  // Opens a directory, whose lock is the gate of the locks of the files in it.
  int OpenDirectory(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Takes or converts the lock without waiting: 0 when had, -1 when another process holds it,
  // or the program's error number.
  int TryLock(LockMode mode);
  // Gives the lock up, keeping the file open.
  void Unlock();
  // Gives the lock up and closes the file.
  void Close();

 private:
  int fd_ = -1;
};

// How long a process that nobody watches waits for a lock: the seconds of
// CELESTRA_LOCK_TIMEOUT (10 when unset or not a number from 0 to 86400; 0 does not wait).
double LockTimeoutSeconds();

// Sleeps about a tenth of a second of real time.
void PauseForLock();
// Seconds of real time from an arbitrary start, never going back.
double MonotonicSeconds();

}  // namespace celestra::platform
