#pragma once
// Runs the real program headless in a scratch directory and reads its screen dump.
#include <functional>
#include <string>
#include <vector>

namespace celestra::testing {

struct RunResult {
  int status = -1;
  bool killed = false;  // still running at the end of its time limit
  double seconds = 0;   // wall time of the run
  std::string out;
  std::string err;
  std::vector<std::string> rows;  // 25 screen rows, each padded to 80 columns (UTF-8)

  // The text at a row and column (1-based), as long as `length` characters.
  std::string At(int row, int col, std::size_t length) const;
  bool RowContains(int row, const std::string& text) const;
};

// A fresh empty directory for one run; removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// What one run may take: the wall time after which it is killed, and the processors it may
// run on (as under taskset).
struct RunLimits {
  double seconds = 0;     // 0: no limit
  std::vector<int> cpus;  // empty: those of the test
};

// Runs `celestra <args>` in dir, typing keys; args are passed without a shell.
RunResult RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                     const std::string& stdinText = "", const RunLimits& limits = {});
// Shorthand for a headless run: celestra --keys - <extra args>, the keys on standard input.
RunResult RunHeadless(const ScratchDir& dir, const std::string& keys,
                      const std::vector<std::string>& extraArgs = {});

// The standard output of a shell command line (for driving tmux and other tools).
std::string Capture(const std::string& command);
// Polls `done` every 50 ms until it holds; false after `seconds`.
bool WaitFor(const std::function<bool()>& done, int seconds = 10);

}  // namespace celestra::testing
