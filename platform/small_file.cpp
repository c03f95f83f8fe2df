/*
 * Reads files within bounds and replaces them through a temporary file, reporting failures as
 * errno values. A replacement is written, given its permissions, synced and closed before the
 * rename puts it in place; the directory is synced last. Until the rename, a failure removes the
 * temporary file and leaves the old one untouched.
 */
#include "platform/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/checked_files.hpp"
#include "platform/interrupted.hpp"

namespace celestra::platform {
namespace {

int CloseChecked(int fd) {
  // close is not retried on EINTR: on Linux the descriptor is gone either way.
  return ::close(fd) == 0 ? 0 : errno;
}

// A write may take only part of the bytes, so the loop goes on from where the last one ended.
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

// "settings" gives ".", "/settings" gives "/" and "/a/b" gives "/a".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReadSmallFile(const std::string& path, std::size_t limit, std::string& text) {
  InputFile input = ReadInputFile(path, static_cast<long>(limit));
  // `text` is overwritten whatever the outcome, so the result must be checked before it is used.
  text = std::move(input.text);
  switch (input.problem) {
    case FileProblem::kNone:
      return 0;
    case FileProblem::kNotRegular:
      return EINVAL;
    case FileProblem::kTooLarge:
      return EFBIG;
    case FileProblem::kSystem:
      break;
  }
  return input.err;
}

int ReadFileStart(const std::string& path, std::size_t count, std::string& text, bool& more) {
  // Cleared first, so that a failure leaves no earlier contents behind.
  text.clear();
  more = false;
  const CheckedFile file = OpenChecked(path, O_RDONLY, Devices::kRefused, 0);
  switch (file.problem) {
    case FileProblem::kNone:
      break;
    case FileProblem::kNotRegular:
      return EINVAL;
    case FileProblem::kTooLarge:
      return EFBIG;
    case FileProblem::kSystem:
      return file.err;
  }
  // One byte beyond the start tells whether more follow.
  std::vector<char> buffer(count + 1);
  std::size_t got = 0;
  int err = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(file.fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(file.fd);
  if (err != 0) return err;
  // With a count of 4, up to 5 bytes are read: a file of 4 gives false, a longer one true, and
  // `text` gets 4 either way.
  more = got > count;
  text.assign(buffer.data(), std::min(got, count));
  return 0;
}

int ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  // The temporary file lies beside the target because a rename cannot cross file systems.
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
    // umask tells the mask only by setting one, so it is put back at once. A mask of 022 makes a
    // new file 0644, where mkstemp alone would leave it 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  int err = WriteAll(fd, bytes);
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  // Synced before the rename, so that the name never leads to contents not yet on the disk.
  if (err == 0 && RetryInterrupted([&] { return ::fsync(fd); }) != 0) err = errno;
  int closeErr = CloseChecked(fd);
  // The descriptor is closed in any case, but an earlier error is the one reported.
  if (err == 0) err = closeErr;
  if (err != 0) return fail(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  // The rename itself reaches the disk with the directory.
  int dir = RetryInterrupted(
      [&] { return ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir >= 0) {
    int syncErr = RetryInterrupted([&] { return ::fsync(dir); }) == 0 ? 0 : errno;
    ::close(dir);
    // EINVAL means that the directory cannot be synced there, which is not counted as a failure.
    if (syncErr != 0 && syncErr != EINVAL) return syncErr;
  }
  return 0;
}

}  // namespace celestra::platform
