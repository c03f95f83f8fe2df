/*
 * Gives a test a temporary directory and makes it the working directory, so plain names opened
 * through files land there. Write, Read and Exists reach the same directory directly, past the
 * program's own file layer. The working directory belongs to the whole process and is restored at
 * destruction.
 */
#pragma once
// A fresh working directory for one test, with the program's Files on it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"

namespace celestra::database::testing {

class ScratchFiles {
 public:
  ScratchFiles() : old_(std::filesystem::current_path()) {
    std::string templ = (std::filesystem::temp_directory_path() / "celestra-db-XXXXXX").string();
    // mkdtemp replaces the X's inside templ itself, so templ then holds the real name.
    if (mkdtemp(templ.data()) != nullptr) dir_ = templ;
    std::filesystem::current_path(dir_);
  }
  ~ScratchFiles() {
    // Open files are closed and the directory left before it is deleted. The error_code overloads
    // keep the destructor from throwing.
    files.CloseAll();
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }

  // The screen and printer must stay declared before files, which is built from them.
  platform::Screen screen;
  platform::Printer printer;
  platform::Files files{screen, printer};

 private:
  std::filesystem::path old_;
  std::string dir_;
};

}  // namespace celestra::database::testing
