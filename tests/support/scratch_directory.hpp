#pragma once
// Scratch directories for tests: a fresh empty directory under the system's temporary
// directory, removed with everything in it when the object goes; and the same as the working
// directory for the object's life.
#include <filesystem>
#include <string>

namespace celestra::testing {

class ScratchDirectory {
 public:
  // `prefix` starts the directory's name (a unique suffix follows). Throws
  // std::runtime_error when no directory can be made.
  explicit ScratchDirectory(const std::string& prefix = "celestra-test");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  // The whole file, or an empty string when it cannot be read.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// A scratch directory that is the working directory while the object lives; the one before is
// restored at the end.
class ScratchWorkingDirectory : public ScratchDirectory {
 public:
  explicit ScratchWorkingDirectory(const std::string& prefix = "celestra-test");
  ~ScratchWorkingDirectory();

 private:
  std::filesystem::path previous_;
};

}  // namespace celestra::testing
