// The real terminal frontend inside tmux when the terminal misbehaves: it shrinks below the PC
// screen and grows back while a menu or the chart wheel is shown, it is closed (hang-up) while a
// save waits for a name, and Ctrl-C is typed at a prompt. The terminal must be given back in its
// normal mode and the chart file and its names index must stay consistent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/headless_run.hpp"
#include "tests/soak/database_invariant.hpp"

namespace celestra::testing {
namespace {

// Whether a process is alive: neither gone nor a zombie waiting for its parent.
bool Running(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const std::size_t end = text.rfind(") ");
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

// Two charts saved through the program.
const char* const kSaves[] = {
    "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nJohn\nDoe\nm\nfirst\ny8\n",
    "2\n1.2.1950\nam\n10.15\n5\n74.00\n40.45\nyn6\nJane\nRoe\nf\nsecond\ny8\n",
};

// A step of a dialogue: wait until the pane shows `shown`, then type `keys` (a newline is Enter).
struct Step {
  const char* shown;
  const char* keys;
};

// From the main menu to the table of a chart, answered N at its hardcopy question.
const Step kToChart[] = {
    {"CHOICE ?", "2\n"},
    {"DATE: MM.DD.YYYY ?", "7.4.1976\npm\n3.30\n5\n74.00\n40.45\n"},
    {"All OK?  Y/N", "y"},
    {"Print hardcopy?  Y/N", "n"},
    {"CALCULATION OPTIONS MENU", ""},
};

class TerminalFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxServer::Available()) GTEST_SKIP() << "tmux missing";
    tmux_.UseSocket(dir_.path() + "/tmux.sock");
  }
  std::string Tmux(const std::string& args) { return tmux_.Run(args); }
  // How the program runs in its pane.
  enum class Host {
    kShell,       // under a shell that records the exit status and the terminal modes after it
    kPane,        // as the pane's own process, so that closing the terminal hangs it up
    kNohupShell,  // under a shell that ignores hang-ups: the terminal just goes away
  };
  // Starts the program in an 80x25 pane; `environment` holds more NAME=VALUE settings for it.
  void Start(Host host = Host::kShell, const std::string& environment = "") {
    // With an argument, so that a test elsewhere that signals the bare program by its command
    // line cannot reach this one.
    const std::string program = "TERM=xterm-256color CELESTRA_SIXEL=off " + environment + " " +
                                std::string(CELESTRA_BINARY) + " --seed 1";
    std::string script = "cd " + dir_.path() + " && ";
    switch (host) {
      case Host::kShell:
        script += program + "; echo status=$? > status.txt; stty -a > stty.txt; sleep 30";
        break;
      case Host::kPane:
        script += "exec env " + program;
        break;
      case Host::kNohupShell:
        script += "trap \"\" HUP; " + program + "; echo status=$? > status.txt";
        break;
    }
    Tmux("new-session -d -x 80 -y 25 '" + script + "'");
  }
  std::string Pane() { return Tmux("capture-pane -p"); }
  bool Shows(const std::string& text) {
    return WaitFor([&] { return Pane().find(text) != std::string::npos; });
  }
  void Type(const std::string& keys) {
    std::size_t start = 0;
    while (start <= keys.size()) {
      const std::size_t end = keys.find('\n', start);
      const std::string part = keys.substr(start, end == std::string::npos ? end : end - start);
      if (!part.empty()) Tmux("send-keys -l '" + part + "'");
      if (end == std::string::npos) break;
      Tmux("send-keys Enter");
      start = end + 1;
    }
  }
  void Run(const Step* steps, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(Shows(steps[i].shown)) << "waiting for " << steps[i].shown << "\n" << Pane();
      Type(steps[i].keys);
    }
  }
  void Resize(int cols, int rows) {
    Tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  // Shrinks the terminal below the PC screen in several ways and back: each time the notice
  // stands in for the screen, keys typed meanwhile are dropped, and the screen comes back as it
  // was.
  void ShrinkAndGrow() {
    const std::string before = Pane();
    const struct { int cols, rows; } sizes[] = {{60, 20}, {80, 24}, {79, 25}};
    for (const auto& size : sizes) {
      Resize(size.cols, size.rows);
      const std::string now =
          "(NOW " + std::to_string(size.cols) + " x " + std::to_string(size.rows) + ")";
      ASSERT_TRUE(Shows(now)) << Pane();
      const std::string notice = Pane();
      EXPECT_NE(notice.find("TERMINAL TOO SMALL"), std::string::npos) << notice;
      EXPECT_NE(notice.find("ENLARGE IT TO 80 x 25"), std::string::npos) << notice;
      Type("9\n");
      // The keys are read (and dropped) before the terminal grows again.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      Resize(80, 25);
      EXPECT_TRUE(WaitFor([&] { return Pane() == before; }))
          << size.cols << "x" << size.rows << "\n"
          << Pane();
    }
  }
  bool Exited() {
    return WaitFor([&] { return dir_.Exists("stty.txt") && !dir_.Read("stty.txt").empty(); });
  }
  void ExpectTerminalRestored() {
    const std::string modes = dir_.Read("stty.txt");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icrnl"), std::string::npos) << modes;
  }
  void SeedDatabase() {
    for (const char* keys : kSaves) RunHeadless(dir_, keys);
    chart_ = dir_.Read("CHART.ZOD");
    index_ = dir_.Read("POINTER.ZOD");
    ASSERT_EQ(chart_.size(), 2 * 256u);
  }
  // Nothing was changed, and the database can be reviewed and saved into as before.
  void ExpectDatabaseAsBefore() {
    EXPECT_EQ(CheckDatabaseInvariant(dir_.path()), "");
    EXPECT_EQ(dir_.Read("CHART.ZOD"), chart_);
    EXPECT_EQ(dir_.Read("POINTER.ZOD"), index_);
    RunHeadless(dir_, "2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nNew\nOne\nm\n\ny8\n");
    EXPECT_EQ(CheckDatabaseInvariant(dir_.path()), "");
    EXPECT_EQ(dir_.Read("POINTER.ZOD"), index_ + "ONE,NEW, 3 \r\n");
  }
  // A chart calculated, SAVE CHART TO FILE chosen and the two names typed.
  void ToTheSexPrompt() {
    Run(kToChart, std::size(kToChart));
    const Step save[] = {{"CALCULATION OPTIONS MENU", "6\n"}, {"FIRST NAME?", "New\nOne\n"}};
    Run(save, std::size(save));
    ASSERT_TRUE(Shows("SEX  M/F?")) << Pane();
  }
  // Ctrl-C typed where the program now waits: it ends with status 130, the terminal is back in
  // its normal mode and the database is as it was.
  void CtrlC() {
    Tmux("send-keys C-c");
    ASSERT_TRUE(Exited()) << Pane();
    EXPECT_NE(dir_.Read("status.txt").find("status=130"), std::string::npos)
        << dir_.Read("status.txt");
    ExpectTerminalRestored();
    ExpectDatabaseAsBefore();
  }
  ScratchDir dir_;
  TmuxServer tmux_;
  std::string chart_, index_;
};

TEST_F(TerminalFaults, ShrinkAndGrowAtTheMainMenu) {
  Start();
  ASSERT_TRUE(Shows("CHOICE ?"));
  ShrinkAndGrow();
  // The keys typed while the notice was shown did not choose EXIT; now they do.
  EXPECT_FALSE(dir_.Exists("status.txt"));
  Type("9\n");
  ASSERT_TRUE(Exited());
  EXPECT_NE(dir_.Read("status.txt").find("status=0"), std::string::npos);
  ExpectTerminalRestored();
}

TEST_F(TerminalFaults, ShrinkAndGrowWhileTheWheelIsShown) {
  Start();
  Run(kToChart, std::size(kToChart));
  Type("5\n");
  ASSERT_TRUE(Shows("+74.00+40.45")) << Pane();
  ShrinkAndGrow();
  // Any key leaves the wheel for the options menu.
  Type(" ");
  ASSERT_TRUE(Shows("CALCULATION OPTIONS MENU")) << Pane();
  Type("8\n");
  ASSERT_TRUE(Shows("MAIN MENU"));
  Type("9\n");
  ASSERT_TRUE(Exited());
  ExpectTerminalRestored();
}

TEST_F(TerminalFaults, PrinterCommandFailingWhileTheTerminalIsResized) {
  // The printer command fails only after a while; the window changes size meanwhile, and each
  // change interrupts the program's wait for the command. It is still a failure.
  dir_.Write("printer.sh", "cat >/dev/null; sleep 2; exit 1\n");
  Start(Host::kShell, "CELESTRA_PRINTER=\"sh printer.sh\"");
  const Step toPrinter[] = {
      {"CHOICE ?", "2\n"},
      {"DATE: MM.DD.YYYY ?", "7.4.1976\npm\n3.30\n5\n74.00\n40.45\n"},
      {"All OK?  Y/N", "y"},
      {"Print hardcopy?  Y/N", "y"},
      {"IF PRINTER IS READY, PRESS THE SPACE BAR...", " "},
  };
  Run(toPrinter, std::size(toPrinter));
  for (int i = 0; i < 6; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Resize(i % 2 == 0 ? 100 : 80, i % 2 == 0 ? 30 : 25);
  }
  Resize(80, 25);
  EXPECT_TRUE(Shows("Printer device not available.")) << Pane();
  EXPECT_TRUE(Shows("Was printer turned on (Y/N) ?")) << Pane();
}

TEST_F(TerminalFaults, HangUpWhileASaveWaitsForTheSex) {
  SeedDatabase();
  Start(Host::kPane);
  std::string pid = Tmux("list-panes -F '#{pane_pid}'");
  pid.erase(pid.find_last_not_of("\r\n") + 1);
  ToTheSexPrompt();
  ASSERT_TRUE(Running(pid)) << pid;
  Tmux("kill-session");
  EXPECT_TRUE(WaitFor([&] { return !Running(pid); }, 60)) << "still running after the hang-up";
  ExpectDatabaseAsBefore();
}

TEST_F(TerminalFaults, TerminalClosedUnderAShellThatIgnoresHangUps) {
  SeedDatabase();
  Start(Host::kNohupShell);
  ToTheSexPrompt();
  Tmux("kill-session");
  // No signal arrives; the program sees its input end instead of waiting for keys for ever.
  // A sanitizer build on a loaded machine can take a while to notice and to exit.
  ASSERT_TRUE(WaitFor([&] { return dir_.Exists("status.txt"); }, 60))
      << "still running after the terminal closed";
  // A lost terminal is a hang-up: 128 + SIGHUP.
  EXPECT_NE(dir_.Read("status.txt").find("status=129"), std::string::npos)
      << dir_.Read("status.txt");
  ExpectDatabaseAsBefore();
}

TEST_F(TerminalFaults, CtrlCAtTheFirstNameOfASave) {
  SeedDatabase();
  Start();
  Run(kToChart, std::size(kToChart));
  const Step save[] = {{"CALCULATION OPTIONS MENU", "6\n"}, {"FIRST NAME?", ""}};
  Run(save, std::size(save));
  CtrlC();
}

TEST_F(TerminalFaults, CtrlCAtTheDeleteConfirmation) {
  SeedDatabase();
  Start();
  const Step steps[] = {{"CHOICE ?", "8\n"},
                        {"FILE UTILITIES MENU", "2\n"},
                        {"Review names on file?", "y"},
                        {"Record number to delete", "2\n"},
                        {"Are you sure you want to delete this record?", ""}};
  Run(steps, std::size(steps));
  CtrlC();
}

}  // namespace
}  // namespace celestra::testing
