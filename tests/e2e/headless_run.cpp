/*
 * Starts the program in a forked child inside a scratch directory, waits for it to end, and turns
 * its standard output into screen rows that tests can probe by row and column. RunProgram does the
 * forking, waiting and reading; RunHeadless and the ExpectScreens overloads build on it, and
 * ShowsAll checks the result through RunResult::At. Input and output pass through files in the
 * scratch directory, so the parent can simply wait without having to drain a pipe. Columns are
 * counted in UTF-8 characters, not bytes.
 */
#include "tests/e2e/headless_run.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace celestra::testing {
namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Byte offset of the character at index `chars` of a UTF-8 string.
std::size_t Utf8Offset(const std::string& s, std::size_t chars) {
  // Stops at the end of the string when it holds fewer than `chars` characters, so the result is
  // at most s.size().
  std::size_t i = 0;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}
}  // namespace

std::string RunResult::At(int row, int col, std::size_t length) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return "";
  const std::string& line = rows[static_cast<std::size_t>(row - 1)];
  std::size_t start = Utf8Offset(line, static_cast<std::size_t>(col - 1));
  // Both offsets stop at the end of the row, so a range running past it comes back shorter: At(1,
  // 79, 5) on an 80-column row gives two characters.
  std::size_t end = Utf8Offset(line, static_cast<std::size_t>(col - 1) + length);
  return line.substr(start, end - start);
}

bool RunResult::RowContains(int row, const std::string& text) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return false;
  return rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
}

void ExecProgram(const std::vector<std::string>& args) {
  std::vector<std::string> argvStrings = {CELESTRA_BINARY};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argvStrings, which must not change after this; execv needs the null
  // pointer that ends the list.
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers that the child
  // inherited from the test process.
  _exit(127);
}

RunResult RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                     const std::string& stdinText, const RunLimits& limits) {
  RunResult result;
  const auto started = std::chrono::steady_clock::now();
  const std::string in = dir.path() + "/.stdin";
  const std::string out = dir.path() + "/.stdout";
  const std::string err = dir.path() + "/.stderr";
  // Written before the fork, so the child finds its input complete.
  dir.Write(".stdin", stdinText);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    if (!limits.cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : limits.cpus) CPU_SET(cpu, &set);
      // Process 0 means the caller; the mask survives execv, so it holds for the program too.
      if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    }
    int fdIn = open(in.c_str(), O_RDONLY);
    int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    dup2(fdErr, 2);
    ExecProgram(args);
  }
  int status = 0;
  if (limits.seconds > 0) {
    // Counted from `started`, so writing the input and forking use up part of the limit.
    const auto deadline = started + std::chrono::duration<double>(limits.seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        result.killed = true;
        kill(pid, SIGKILL);
        // Reaps the killed child and fills in `status`, which is decoded below.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } else {
    waitpid(pid, &status, 0);
  }
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Follows the shell's convention for signals: a run ended by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = Slurp(out);
  result.err = Slurp(err);
  std::stringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t len = Utf8Length(line);
    // Pads by characters: a row holding only "é" gets 79 blanks and is 81 bytes long. Longer rows
    // stay as they are.
    if (len < 80) line += std::string(80 - len, ' ');
    result.rows.push_back(line);
  }
  return result;
}

RunResult RunHeadless(const ScratchDir& dir, const std::string& keys,
                      const std::vector<std::string>& extraArgs) {
  std::vector<std::string> args = {"--keys", "-"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunProgram(dir, args, keys);
}

::testing::AssertionResult ShowsAll(const RunResult& run, const std::vector<TextAt>& texts) {
  std::string wrong;
  for (const TextAt& t : texts) {
    // Reads as many characters as the expected text has, and mismatches are gathered so that one
    // failure reports them all.
    const std::string seen = run.At(t.row, t.col, Utf8Length(t.text));
    if (seen != t.text)
      wrong += "  row " + std::to_string(t.row) + " column " + std::to_string(t.col) + ": \"" +
               seen + "\" instead of \"" + t.text + "\"\n";
  }
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << wrong << "the screen:\n" << run.out;
}

namespace {
void ExpectScreen(const ScratchDir& dir, const ScreenCase& c,
                  const std::vector<std::string>& extraArgs) {
  SCOPED_TRACE(c.name);
  const RunResult run = RunHeadless(dir, c.keys, extraArgs);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ShowsAll(run, c.shows));
}
}  // namespace

void ExpectScreens(const std::vector<ScreenCase>& cases,
                   const std::function<void(const ScratchDir&)>& prepare,
                   const std::vector<std::string>& extraArgs) {
  for (const ScreenCase& c : cases) {
    ScratchDir dir;
    // An empty std::function tests false; calling it would throw.
    if (prepare) prepare(dir);
    ExpectScreen(dir, c, extraArgs);
  }
}

void ExpectScreens(const ScratchDir& dir, const std::vector<ScreenCase>& cases,
                   const std::vector<std::string>& extraArgs) {
  for (const ScreenCase& c : cases) ExpectScreen(dir, c, extraArgs);
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> TrimmedRows(const RunResult& run) {
  std::vector<std::string> rows;
  for (const std::string& row : run.rows) rows.push_back(TrimRight(row));
  return rows;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  // Twenty polls a second; the time spent inside `done` comes on top. With `seconds` at 0, `done`
  // is not called at all.
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace celestra::testing
