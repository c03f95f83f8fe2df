#pragma once
// Runs the real program headless in a scratch directory and reads its screen dump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.hpp"
#include "tests/support/tmux_server.hpp"

namespace celestra::testing {

// Whether this build runs under AddressSanitizer, whose shadow memory and quarantine make a
// process's memory limits and measured peaks say nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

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
using ScratchDir = ScratchDirectory;

// What one run may take: the wall time after which it is killed, and the processors it may
// run on (as under taskset).
struct RunLimits {
  double seconds = 0;     // 0: no limit
  std::vector<int> cpus;  // empty: those of the test
};

// Runs `celestra <args>` in dir, typing keys; args are passed without a shell.
RunResult RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                     const std::string& stdinText = "", const RunLimits& limits = {});
// In a child process: replaces it by `celestra <args>` (exits 127 when that fails).
[[noreturn]] void ExecProgram(const std::vector<std::string>& args);
// Shorthand for a headless run: celestra --keys - <extra args>, the keys on standard input.
RunResult RunHeadless(const ScratchDir& dir, const std::string& keys,
                      const std::vector<std::string>& extraArgs = {});

// Text a screen must show at a row and column (1-based), blanks included.
struct TextAt {
  int row;
  int col;
  std::string text;
};

// One headless run: the keys typed at the program and the texts its screen then shows.
struct ScreenCase {
  std::string name;  // names the case when it fails
  std::string keys;
  std::vector<TextAt> shows;
};

// Whether every text stands where expected; if not, the message names each one that does not
// and shows the whole screen.
::testing::AssertionResult ShowsAll(const RunResult& run, const std::vector<TextAt>& texts);

// Runs each case headless (celestra --keys - <extraArgs>) in a fresh scratch directory, set up
// by `prepare` when one is given, and expects a normal end and the case's texts.
void ExpectScreens(const std::vector<ScreenCase>& cases,
                   const std::function<void(const ScratchDir&)>& prepare = {},
                   const std::vector<std::string>& extraArgs = {});
// The same with every case in one directory (for runs that leave its files as they were).
void ExpectScreens(const ScratchDir& dir, const std::vector<ScreenCase>& cases,
                   const std::vector<std::string>& extraArgs = {});

// The text without its trailing blanks.
std::string TrimRight(std::string text);
// The screen rows of a run without their trailing blanks.
std::vector<std::string> TrimmedRows(const RunResult& run);

// Polls `done` every 50 ms until it holds; false after `seconds`.
bool WaitFor(const std::function<bool()>& done, int seconds = 10);

}  // namespace celestra::testing
