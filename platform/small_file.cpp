#include "platform/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/interrupted.hpp"

namespace celestra::platform {
namespace {

int CloseChecked(int fd) {
  // close is not retried on EINTR: on Linux the descriptor is gone either way.
  return ::close(fd) == 0 ? 0 : errno;
}

int WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReadSmallFile(const std::string& path, std::size_t limit, std::string& text) {
  text.clear();
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  if (!S_ISREG(info.st_mode) || static_cast<unsigned long long>(info.st_size) > limit) {
    ::close(fd);
    return S_ISREG(info.st_mode) ? EFBIG : EINVAL;
  }
  std::vector<char> buffer(8192);
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      text.clear();
      return EFBIG;
    }
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return CloseChecked(fd);
}

int ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return errno;
  std::string temp(name.data());
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    return err;
  };
  struct stat old {};
  mode_t mode = 0666;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  int err = WriteAll(fd, bytes);
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && RetryInterrupted([&] { return ::fsync(fd); }) != 0) err = errno;
  int closeErr = CloseChecked(fd);
  if (err == 0) err = closeErr;
  if (err != 0) return fail(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  // The rename itself reaches the disk with the directory.
  int dir = RetryInterrupted(
      [&] { return ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir >= 0) {
    int syncErr = RetryInterrupted([&] { return ::fsync(dir); }) == 0 ? 0 : errno;
    ::close(dir);
    if (syncErr != 0 && syncErr != EINVAL) return syncErr;
  }
  return 0;
}

}  // namespace celestra::platform
