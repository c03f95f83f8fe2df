#pragma once
// Runs the atlas on an emulated PC whose keyboard can also stay idle: in the key list an empty
// entry is one poll that finds no key, so a test decides whether keys come in quick repetition.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "graphics/atlas.hpp"
#include "platform/cp437.hpp"
#include "platform/frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "shell/main_loop.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::graphics::testing {

class PacedFrontend : public platform::Frontend {
 public:
  PacedFrontend(std::vector<std::string> keys, bool monochrome)
      : keys_(std::move(keys)), monochrome_(monochrome) {}
  bool ColorDisplay() const override { return !monochrome_; }
  bool GraphicsAvailable() const override { return true; }
  void Present(const platform::Screen&, const platform::Canvas&) override {}
  std::string WaitKey() override {
    while (next_ < keys_.size() && keys_[next_].empty()) ++next_;
    if (next_ >= keys_.size()) throw platform::ScriptExhausted{};
    return keys_[next_++];
  }
  std::optional<std::string> PollKey() override {
    if (next_ >= keys_.size()) throw platform::ScriptExhausted{};
    std::string key = keys_[next_++];
    if (key.empty()) return std::nullopt;
    return key;
  }
  bool EscapePressed() override { return false; }
  void DiscardTypeahead() override {}
  void Beep() override {}

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  bool monochrome_;
};

// Keys of a script (as the headless runs type them), each typed after the keyboard was idle
// long enough that it does not count as quick repetition.
inline std::vector<std::string> Slow(const std::string& script) {
  std::vector<std::string> out;
  for (std::string& key : platform::ParseKeyScript(script)) {
    out.insert(out.end(), 3, "");
    out.push_back(std::move(key));
  }
  return out;
}
// Keys typed one right after the other.
inline std::vector<std::string> Quick(const std::string& script) {
  return platform::ParseKeyScript(script);
}
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A fresh working directory for one test, removed afterwards; the test runs inside it.
struct WorkingDirectory : celestra::testing::ScratchWorkingDirectory {
  WorkingDirectory() : ScratchWorkingDirectory("celestra-atlas") {}
};

// The atlas menu on a PC that finds the delivered data files (or the given directories).
struct AtlasRun {
  explicit AtlasRun(std::vector<std::string> keys, bool monochrome = false,
                    std::vector<std::string> dataDirs = {CELESTRA_SOURCE_DATA_DIR})
      : frontend(std::move(keys), monochrome),
        pc(frontend, std::make_unique<platform::VirtualClock>(), 1),
        program(pc) {
    pc.files().SetDataDirectories(std::move(dataDirs));
    if (monochrome) program.console.SetMonochrome();
  }
  // Runs the atlas until it returns (true) or the keys are used up (false).
  bool Run() {
    try {
      AtlasMenu(program);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  std::string Row(int row) { return platform::Cp437ToUtf8(pc.screen().RowText(row)); }
  std::string At(int row, int col, std::size_t length) {
    return pc.screen().RowText(row).substr(static_cast<std::size_t>(col - 1), length);
  }

  PacedFrontend frontend;
  platform::Pc pc;
  shell::Program program;
};

}  // namespace celestra::graphics::testing
