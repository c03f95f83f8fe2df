/*
 * Makes a uniquely named directory and removes it with the object; the derived class also moves
 * the process into it. The working directory belongs to the whole process, so nested
 * ScratchWorkingDirectory objects must end in reverse order.
 */
#include "tests/support/scratch_directory.hpp"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace celestra::testing {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so templ holds the real path afterwards.
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch directory " + templ);
  path_ = templ;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDirectory::Write(const std::string& name, const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(Path(name));
}

ScratchWorkingDirectory::ScratchWorkingDirectory(const std::string& prefix)
    : ScratchDirectory(prefix), previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path());
}

// Runs before the base destructor, so the process has left the directory by the time it is
// removed.
ScratchWorkingDirectory::~ScratchWorkingDirectory() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

}  // namespace celestra::testing
