#include "shell/custom_file_update.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_lock.hpp"
#include "platform/files.hpp"
#include "platform/small_file.hpp"
#include "shell/parameter_settings.hpp"

namespace celestra::shell {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `entry` is the name of a temporary file that the atomic replacement of `name` makes
// (mkstemp's six letters and digits after the name and a dot).
bool IsReplacementTemporary(const std::string& entry, const std::string& name) {
  if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.')
    return false;
  for (std::size_t i = name.size() + 1; i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files a killed replacement of `path` left: regular files of the exact
// name pattern only. Called with the lock held, when no replacement can be under way.
void RemoveLeftTemporaries(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const std::string name = NameOf(path);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir))
    if (IsReplacementTemporary(entry->d_name, name)) found.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& entry : found) {
    const std::string full = directory + "/" + entry;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
}

}  // namespace

CustomUpdate UpdateCustomFile(const std::string& path, double seconds,
                              const std::function<bool(LoadedCustomFile&)>& change) {
  CustomUpdate update;
  platform::FileLock lock;
  const std::string lockName = DirectoryOf(path) + "/" + kCustomLockName;
  const int opened = lock.Open(lockName);
  const int openErr = errno;
  if (opened == 0) {
    const double deadline = platform::MonotonicSeconds() + seconds;
    for (;;) {
      const int result = lock.TryLock(platform::LockMode::kExclusive);
      if (result == 0) break;
      if (result > 0 || platform::MonotonicSeconds() >= deadline) {
        update.busy = result < 0;
        update.err = result < 0 ? EWOULDBLOCK : EIO;
        return update;
      }
      platform::PauseForLock();
    }
    RemoveLeftTemporaries(path);
  } else if (opened != platform::errors::kAccessDenied) {
    // Where the lock file may not be made the parameter file cannot be replaced either, and
    // the replacement says why; any other error stops here.
    update.err = openErr != 0 ? openErr : EIO;
    return update;
  }
  update.file = ReadCustomFile(path);
  if (!change(update.file)) return update;
  update.err = platform::ReplaceFileAtomically(path, CustomFileText(update.file.params));
  update.written = update.err == 0;
  if (update.written) update.file.state = "read";
  return update;
}

}  // namespace celestra::shell
