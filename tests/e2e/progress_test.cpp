// The progress line of a long search: on standard error when that is a terminal, never on
// standard output, and not at all with --quiet or when standard error is a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/e2e/headless_run.hpp"
#include "tests/support/generated_charts.hpp"

namespace celestra::testing {
namespace {

struct TerminalRun {
  int status = -1;
  std::string out;       // standard output (a file)
  std::string terminal;  // what reached the terminal that is standard error
};

// Runs the program in `dir` with standard error on a pseudo-terminal.
TerminalRun RunWithTerminalStderr(const ScratchDir& dir, const std::vector<std::string>& args) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slave = ptsname(master);
  const std::string out = dir.path() + "/.stdout";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fdIn = open("/dev/null", O_RDONLY);
    if (tty < 0 || fdOut < 0 || fdIn < 0) _exit(126);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    dup2(tty, 2);
    ExecProgram(args);
  }
  // Read the terminal until the program has ended and nothing more comes.
  int status = 0;
  bool ended = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        run.terminal.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (ended) break;
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = dir.Read(".stdout");
  return run;
}

TEST(Progress, LongSearchShowsItsLineOnATerminalOnly) {
  ScratchDir dir;
  dir.Write("CHART.ZOD",
            compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(3000, 3)));
  const std::vector<std::string> search = {"search", "--all",     "--min-total",
                                           "9000",   "--threads", "1"};
  const RunResult plain = RunProgram(dir, search);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");  // standard error is a file: no progress
  ASSERT_NE(plain.out.find("MATCH"), std::string::npos);

  const TerminalRun shown = RunWithTerminalStderr(dir, search);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, plain.out);
  EXPECT_NE(shown.terminal.find("\rsearch ["), std::string::npos) << shown.terminal;
  EXPECT_NE(shown.terminal.find("comparisons/s"), std::string::npos) << shown.terminal;
  EXPECT_NE(shown.terminal.find(" left"), std::string::npos) << shown.terminal;
  EXPECT_EQ(shown.terminal.find('\n'), std::string::npos);  // one line, redrawn in place
  ASSERT_GE(shown.terminal.size(), 4u);
  EXPECT_EQ(shown.terminal.substr(shown.terminal.size() - 4), "\r\x1b[K");  // and wiped

  std::vector<std::string> quiet = search;
  quiet.push_back("--quiet");
  const TerminalRun silent = RunWithTerminalStderr(dir, quiet);
  EXPECT_EQ(silent.status, 0);
  EXPECT_EQ(silent.out, plain.out);
  EXPECT_EQ(silent.terminal, "");
}

}  // namespace
}  // namespace celestra::testing
