#pragma once
// Opening files that may not be what their names promise. A name in the working directory can
// stand for a FIFO, a directory, a device or a file of any size: opening never waits on a FIFO
// or a device, only regular files are used (a terminal or /dev/null where a caller allows
// them), inputs are read up to a limit, and a file the program keeps its own data in can be
// recognised under any spelling of its name.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace celestra::platform {

// Why a file cannot be used.
enum class FileProblem {
  kNone,
  kSystem,      // the operating system refused; the errno value says why
  kNotRegular,  // a FIFO, directory, socket or device
  kTooLarge,    // more bytes than the input's limit
};

// Which files other than regular ones may stand in for a file.
enum class Devices {
  kRefused,
  kTerminalOrNull,  // a terminal or /dev/null (an output, or a key script)
};

struct CheckedFile {
  int fd = -1;
  FileProblem problem = FileProblem::kNone;
  int err = 0;  // the errno value of kSystem
};

// Opens `path` with the open(2) `flags` without waiting on a FIFO or a device and refuses what
// is not a regular file (unless `devices` lets it pass), and a regular file longer than
// `maxBytes` when that is positive. The descriptor returned blocks as usual and is closed on
// exec. `createMode` is used when `flags` create the file.
CheckedFile OpenChecked(const std::string& path, int flags, Devices devices, long maxBytes = 0,
                        mode_t createMode = 0666);

// A whole input read under its limit.
struct InputFile {
  FileProblem problem = FileProblem::kNone;
  int err = 0;
  std::string text;
  bool Missing() const;
};

// Reads the whole of `path`, at most `maxBytes` bytes.
InputFile ReadInputFile(const std::string& path, long maxBytes,
                        Devices devices = Devices::kRefused);
// Reads an open descriptor to its end, at most `maxBytes` bytes.
InputFile ReadInputDescriptor(int fd, long maxBytes);

// An input that a batch command cannot use; the message names the file and says why.
struct UnusableInput {
  std::string message;
};
// The whole of `path`, at most `maxBytes` bytes, for a batch command: nothing when the file
// does not exist; UnusableInput is thrown when it cannot be used.
std::optional<std::string> ReadOptionalInput(const std::string& path, long maxBytes);

// What went wrong, for a message: "not a regular file", "larger than N bytes" or the system's
// own text.
std::string FileProblemText(FileProblem problem, int err, long maxBytes);

// The name among `names` (files of the working directory) that writing to `path` would write
// over: the same name in any letter case, a path through symbolic links, "." or ".." that
// resolves to it, or another hard link of it. Empty when `path` is none of them.
std::string ProtectedTarget(const std::string& path, const std::vector<std::string>& names);

}  // namespace celestra::platform
