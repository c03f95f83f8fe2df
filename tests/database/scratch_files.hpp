#pragma once
// A fresh working directory for one test, with the program's Files on it.
#include <string>

#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::database::testing {

class ScratchFiles {
 public:
  // The files are closed before the directory goes.
  ~ScratchFiles() { files.CloseAll(); }

  void Write(const std::string& name, const std::string& content) const {
    dir_.Write(name, content);
  }
  std::string Read(const std::string& name) const { return dir_.Read(name); }
  bool Exists(const std::string& name) const { return dir_.Exists(name); }

  // The screen and printer must stay declared before files, which is built from them.
  platform::Screen screen;
  platform::Printer printer;
  platform::Files files{screen, printer};

 private:
  celestra::testing::ScratchWorkingDirectory dir_{"celestra-db"};
};

}  // namespace celestra::database::testing
