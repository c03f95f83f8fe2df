/*
 * Wraps flock around one descriptor: a lock file or directory is opened first, then locked through
 * TryLock, and let go by Unlock, Close or the destructor. fd_ is -1 whenever nothing is open, and
 * the methods test for that. TryLock returns at once, so a caller that wants to wait can loop over
 * it with PauseForLock, comparing MonotonicSeconds with LockTimeoutSeconds.
 */
#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/files.hpp"

namespace celestra::platform {

FileLock::~FileLock() {
  Close();
}

int FileLock::Open(const std::string& name) {
  Close();
  int fd = -1;
  do {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int first = errno;
    do {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // ENOENT from the second open would hide why creation was refused, so the first errno is put
    // back.
    if (fd < 0 && errno == ENOENT) errno = first;
  }
  if (fd < 0) return ErrorNumberForErrno(errno);
  fd_ = fd;
  return 0;
}

int FileLock::OpenDirectory(const std::string& path) {
  Close();
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorNumberForErrno(errno);
  fd_ = fd;
  return 0;
}

int FileLock::TryLock(LockMode mode) {
  if (fd_ < 0) return errors::kBadFileNumber;
  const int operation = (mode == LockMode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (::flock(fd_, operation) == 0) return 0;
    if (errno == EINTR) continue;
    // Another holder is reported as -1, apart from the positive error numbers, so callers can
    // retry this case alone.
    if (errno == EWOULDBLOCK) return -1;
    return ErrorNumberForErrno(errno);
  }
}

void FileLock::Unlock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

void FileLock::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

double LockTimeoutSeconds() {
  const char* text = std::getenv("CELESTRA_LOCK_TIMEOUT");
  if (text == nullptr || *text == '\0') return 10;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // !(seconds >= 0) also turns away NaN, which compares false; "5s" leaves end at the 's' and
  // gives 10.
  if (end == text || *end != '\0' || !(seconds >= 0) || seconds > 86400) return 10;
  return seconds;
}

void PauseForLock() {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace celestra::platform
