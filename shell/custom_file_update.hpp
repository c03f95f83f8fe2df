#pragma once
// CUSTOM.ZOD changed under a lock of its own, CUSTOM.LCK beside it: a change reads the file,
// changes it and writes it back while it holds the lock, so two changes made at once (two
// `parmedit --set`, or one and the editor's save) never lose one another. The leftovers of a
// change that was killed while it wrote (its private temporary files, CUSTOM.ZOD.XXXXXX) are
// removed while the lock is held.
#include <functional>
#include <string>

#include "shell/parameter_editor.hpp"

namespace celestra::shell {

inline constexpr const char* kCustomLockName = "CUSTOM.LCK";

struct CustomUpdate {
  bool written = false;
  bool busy = false;      // another change held the lock for the whole wait
  int err = 0;            // errno of the lock or the write when it failed
  LoadedCustomFile file;  // the file as read, and as changed when written
};

// Reads the file at `path` under the lock (waiting up to `seconds` for it), gives it to
// `change`, and writes the changed parameters back unless `change` returns false.
CustomUpdate UpdateCustomFile(const std::string& path, double seconds,
                              const std::function<bool(LoadedCustomFile&)>& change);

}  // namespace celestra::shell
