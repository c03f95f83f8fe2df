#pragma once
// Whole-file reads and replacements for small settings files, outside the open-file table:
// reads are bounded and never block on a FIFO or device, replacements are atomic (a private
// temporary file, written, synced and renamed over the old one).
#include <cstddef>
#include <string>

namespace celestra::platform {

// Reads the regular file at `path` into `text`. Returns 0, or an errno value: ENOENT when it
// does not exist, EINVAL when it is not a regular file, EFBIG when it is longer than `limit`
// bytes, or the error of the failing call.
int ReadSmallFile(const std::string& path, std::size_t limit, std::string& text);

// Reads the first `count` bytes of the regular file at `path` (all of it when shorter) into
// `text`, and whether more follow into `more`. Returns 0 or an errno value as ReadSmallFile does;
// the file's length is not limited.
int ReadFileStart(const std::string& path, std::size_t count, std::string& text, bool& more);

// Replaces the file at `path` by `bytes`: either the old file stays as it was or the new one is
// complete on the disk. Keeps the old file's permissions. Returns 0 or the errno value.
int ReplaceFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace celestra::platform
