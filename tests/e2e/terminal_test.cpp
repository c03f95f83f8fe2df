// Starts the real terminal frontend inside tmux, reads the main menu off the pane, chooses EXIT
// and checks that the terminal was given back in its normal mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

class TmuxSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxServer::Available()) GTEST_SKIP() << "tmux missing";
    tmux_.UseSocket(dir_.path() + "/tmux.sock");
  }
  std::string Tmux(const std::string& args) { return tmux_.Run(args); }
  // Starts the program in an 80x25 pane; afterwards the shell records the terminal modes.
  void Start(const std::string& extra = "", const std::string& environment = "") {
    std::string script = "cd " + dir_.path() + " && " + environment + " TERM=xterm-256color " +
                         CELESTRA_BINARY + extra +
                         "; echo status=$? > status.txt; stty -a > stty.txt; sleep 30";
    Tmux("new-session -d -x 80 -y 25 '" + script + "'");
  }
  std::string Pane() { return Tmux("capture-pane -p"); }
  ScratchDir dir_;
  TmuxServer tmux_;
};

TEST_F(TmuxSession, MainMenuThenExitRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(WaitFor([&] { return Pane().find("MAIN MENU") != std::string::npos; })) << Pane();
  std::string pane = Pane();
  EXPECT_NE(pane.find("CALCULATE CHARTS"), std::string::npos);
  EXPECT_NE(pane.find("CHOICE ?"), std::string::npos);
  Tmux("send-keys 9 Enter");
  ASSERT_TRUE(WaitFor([&] { return dir_.Exists("stty.txt") && !dir_.Read("stty.txt").empty(); }));
  EXPECT_NE(dir_.Read("status.txt").find("status=0"), std::string::npos);
  std::string modes = dir_.Read("stty.txt");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-icrnl"), std::string::npos) << modes;
}

TEST_F(TmuxSession, SigtermRestoresTheTerminal) {
  // A seed of its own tells this run's process apart from the other tests' programs.
  Start(" --seed 424242");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("MAIN MENU") != std::string::npos; }));
  std::system(("pkill -TERM -f '^" + std::string(CELESTRA_BINARY) + " --seed 424242$'").c_str());
  ASSERT_TRUE(WaitFor([&] { return dir_.Exists("stty.txt") && !dir_.Read("stty.txt").empty(); }));
  std::string modes = dir_.Read("stty.txt");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  // The status of an end by SIGTERM: 128 + 15.
  EXPECT_NE(dir_.Read("status.txt").find("status=143"), std::string::npos)
      << dir_.Read("status.txt");
}

// Whether a pane shows braille dots (the graphics page under the text).
bool HasBraille(const std::string& pane) {
  return pane.find("\xe2\xa0") != std::string::npos || pane.find("\xe2\xa1") != std::string::npos ||
         pane.find("\xe2\xa2") != std::string::npos || pane.find("\xe2\xa3") != std::string::npos;
}

TEST_F(TmuxSession, GraphicsChoiceOffRunsInTextMode) {
  Start(" --graphics off");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("MAIN MENU") != std::string::npos; })) << Pane();
  EXPECT_FALSE(HasBraille(Pane())) << Pane();
  // Without graphics the chart wheel cannot be chosen.
  Tmux("send-keys 5 Enter y");
  ASSERT_TRUE(WaitFor([&] {
    return Pane().find("COLOR GRAPHICS CARD MISSING") != std::string::npos;
  })) << Pane();
}

TEST_F(TmuxSession, GraphicsChoiceBrailleShowsTheStarfield) {
  Start(" --graphics braille");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("MAIN MENU") != std::string::npos; })) << Pane();
  EXPECT_TRUE(HasBraille(Pane())) << Pane();
}

TEST_F(TmuxSession, AnAsciiLocaleShowsStandInsForTheSignsItCannotCarry) {
  // The city read-out's degree signs must not vanish: "106 W 39'" would read as a longitude
  // of 106 minutes.
  Start("", "LC_ALL=C");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("MAIN MENU") != std::string::npos; })) << Pane();
  Tmux("send-keys 7 Enter");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("ATLAS MENU") != std::string::npos; })) << Pane();
  Tmux("send-keys 2 Enter");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("SELECT BY NUMBER?") != std::string::npos; }));
  Tmux("send-keys 1 Enter");
  ASSERT_TRUE(WaitFor([&] { return Pane().find("7 HRS") != std::string::npos; })) << Pane();
  EXPECT_NE(Pane().find("106o W 39'   35o N  5'"), std::string::npos) << Pane();
}

TEST_F(TmuxSession, SmallTerminalIsRefused) {
  std::string script = "cd " + dir_.path() + " && " + CELESTRA_BINARY +
                       " 2> err.txt; echo status=$? > status.txt; sleep 30";
  Tmux("new-session -d -x 60 -y 20 '" + script + "'");
  ASSERT_TRUE(
      WaitFor([&] { return dir_.Exists("status.txt") && !dir_.Read("status.txt").empty(); }));
  EXPECT_NE(dir_.Read("status.txt").find("status=1"), std::string::npos);
  EXPECT_NE(dir_.Read("err.txt").find("80 columns by 25 rows"), std::string::npos);
}

// A terminal type the terminfo database lacks, or one that cannot place the cursor, is refused
// before curses starts, with the program's own message saying what to do.
TEST_F(TmuxSession, UnusableTerminalTypesAreRefusedWithAWayOut) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case cases[] = {
      {"dumb", "'dumb' (TERM) cannot place the cursor"},
      {"celestra-unknown-terminal", "'celestra-unknown-terminal' (TERM) is not known here"},
      {"", "TERM is not set"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    // A server of its own for each run: a new session at once after kill-server can find the
    // old server still going away.
    tmux_.UseSocket(dir_.path() + "/tmux" + std::to_string(++run) + ".sock");
    std::remove((dir_.path() + "/status.txt").c_str());
    std::string script = "cd " + dir_.path() + " && TERM=" + c.term + " " + CELESTRA_BINARY +
                         " 2> err.txt; echo status=$? > status.txt";
    Tmux("new-session -d -x 80 -y 25 '" + script + "; sleep 30'");
    ASSERT_TRUE(
        WaitFor([&] { return dir_.Exists("status.txt") && !dir_.Read("status.txt").empty(); }));
    EXPECT_NE(dir_.Read("status.txt").find("status=1"), std::string::npos);
    const std::string err = dir_.Read("err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("--keys FILE"), std::string::npos) << err;
    EXPECT_EQ(err.find("Error opening terminal"), std::string::npos) << err;
    Tmux("kill-server");
  }
}

}  // namespace
}  // namespace celestra::testing
