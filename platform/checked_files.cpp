/*
 * Opens files by path, checks through the descriptor what they turned out to be, and reads inputs
 * into memory under a byte limit. OpenChecked yields either a blocking descriptor or a problem;
 * ReadInputFile runs the ReadInputDescriptor loop on that descriptor and closes it, and
 * ReadOptionalInput turns the outcome into text, nothing or an exception. Failures travel as a
 * FileProblem plus an errno value, which FileProblemText puts into words. ProtectedTarget stands
 * apart: it compares a path with a list of names, first by directory and spelling, then by device
 * and inode.
 */
#include "platform/checked_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace celestra::platform {
namespace {

// The null device is recognised by its device number, so it passes under another path too; a
// character device that is neither this nor a terminal fails.
bool IsTerminalOrNull(int fd, const struct stat& st) {
  if (!S_ISCHR(st.st_mode)) return false;
  if (isatty(fd) != 0) return true;
  struct stat null {};
  return ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == st.st_rdev;
}

// `err` arrives by value, so an errno passed in is saved before close can change it.
CheckedFile Refused(int fd, FileProblem problem, int err = 0) {
  if (fd >= 0) ::close(fd);
  CheckedFile result;
  result.problem = problem;
  result.err = err;
  return result;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The path that `path` stands for once the symbolic links of its last part are followed.
std::string FollowLinks(std::string path) {
  // The hop limit ends a circle of links such as a to b to a. A link whose target does not exist
  // ends the walk too, leaving the target's name, which realpath could not give.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n <= 0) break;
    const std::string link(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    // A relative link counts from the directory that holds it: "sub/a" linking to "b" becomes
    // "sub/b".
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;
}

std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result(resolved);
  std::free(resolved);
  return result;
}

}  // namespace

CheckedFile OpenChecked(const std::string& path, int flags, Devices devices, long maxBytes,
                        mode_t createMode) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, createMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    // A FIFO that nobody reads refuses a writer at once instead of making it wait.
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return Refused(-1, FileProblem::kNotRegular);
    return Refused(-1, FileProblem::kSystem, err);
  }
  struct stat st {};
  // Asking the descriptor rather than the path means that the file checked is the file opened,
  // even if the name is replaced in between.
  if (::fstat(fd, &st) != 0) return Refused(fd, FileProblem::kSystem, errno);
  if (!S_ISREG(st.st_mode) && !(devices == Devices::kTerminalOrNull && IsTerminalOrNull(fd, st)))
    return Refused(fd, FileProblem::kNotRegular);
  if (S_ISREG(st.st_mode) && maxBytes > 0 && st.st_size > maxBytes)
    return Refused(fd, FileProblem::kTooLarge);
  const int status = ::fcntl(fd, F_GETFL);
  // Only the open had to be non-blocking; a later read from a terminal would otherwise fail with
  // EAGAIN when no input is ready.
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  CheckedFile result;
  result.fd = fd;
  return result;
}

bool InputFile::Missing() const {
  return problem == FileProblem::kSystem && err == ENOENT;
}

InputFile ReadInputDescriptor(int fd, long maxBytes) {
  InputFile input;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      input.problem = FileProblem::kSystem;
      input.err = errno;
      break;
    }
    if (n == 0) break;
    input.text.append(buffer, static_cast<std::size_t>(n));
    // The size seen at opening is not enough, because a file can grow and a terminal has no size.
    // Exactly maxBytes bytes still pass.
    if (input.text.size() > static_cast<std::size_t>(maxBytes)) {
      input.problem = FileProblem::kTooLarge;
      break;
    }
  }
  if (input.problem != FileProblem::kNone) input.text.clear();
  return input;
}

InputFile ReadInputFile(const std::string& path, long maxBytes, Devices devices) {
  const CheckedFile file = OpenChecked(path, O_RDONLY, devices, maxBytes);
  if (file.problem != FileProblem::kNone) {
    InputFile input;
    input.problem = file.problem;
    input.err = file.err;
    return input;
  }
  InputFile input = ReadInputDescriptor(file.fd, maxBytes);
  ::close(file.fd);
  return input;
}

std::optional<std::string> ReadOptionalInput(const std::string& path, long maxBytes) {
  InputFile input = ReadInputFile(path, maxBytes);
  if (input.Missing()) return std::nullopt;
  if (input.problem != FileProblem::kNone)
    throw UnusableInput{path + ": " + FileProblemText(input.problem, input.err, maxBytes)};
  return std::move(input.text);
}

std::string FileProblemText(FileProblem problem, int err, long maxBytes) {
  switch (problem) {
    case FileProblem::kNone:
      return "";
    case FileProblem::kNotRegular:
      return "not a regular file";
    case FileProblem::kTooLarge:
      return "larger than " + std::to_string(maxBytes) + " bytes";
    case FileProblem::kSystem:
      break;
  }
  return std::strerror(err);
}

std::string ProtectedTarget(const std::string& path, const std::vector<std::string>& names) {
  const std::string followed = FollowLinks(path);
  const std::size_t slash = followed.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : followed.substr(0, slash));
  const std::string base = UpperCase(followed.substr(slash == std::string::npos ? 0 : slash + 1));
  const std::string here = RealPath(".");
  // Comparing resolved directories lets "../work/DATA.TXT" match "data.txt" when the working
  // directory is "work". This also works for a file that does not exist yet, which the inode
  // comparison below cannot handle.
  if (!here.empty() && RealPath(dir) == here)
    for (const auto& name : names)
      if (UpperCase(name) == base) return name;
  // Another name of the same file: a hard link, or a file system that ignores letter case.
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return "";
  for (const auto& name : names) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
      return name;
  }
  return "";
}

}  // namespace celestra::platform
