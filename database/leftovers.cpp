#include "database/leftovers.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "database/names_index.hpp"

namespace celestra::database {
namespace {

// The size of a regular file, or -1 for anything else (missing, a directory, a link).
long long RegularSize(const char* name) {
  struct stat st {};
  if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace

void RemoveEmptySortBackup() {
  if (RegularSize(kSortBackupName) == 0 && RegularSize(kIndexFileName) > 0)
    ::unlink(kSortBackupName);
}

}  // namespace celestra::database
