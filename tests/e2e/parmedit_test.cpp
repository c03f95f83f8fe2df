// The set-up editor, driven headless like the program, and its forms for scripts. What it saves
// is what the program then shows on CUSTOM SET-UP and uses in its charts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

RunResult Editor(const ScratchDir& dir, const std::string& keys,
                 const std::vector<std::string>& extra = {}) {
  // The key script goes in as RunProgram's third argument, with - standing for it on the command
  // line. Names in braces are special keys and other characters are typed as they are, a newline
  // being Enter.
  std::vector<std::string> args = {"parmedit", "--keys", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProgram(dir, args, keys);
}

// Down(2) is {DOWN}{DOWN}. The editor starts on its first setting, so Down(n) reaches the one n
// places below it; a setting added or moved shifts the counts in the cases.
std::string Down(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{DOWN}";
  return keys;
}

TEST(Parmedit, WhatItSavesTheSetUpScreenShows) {
  struct Case {
    const char* name;
    std::string keys;
    int row;
    const char* text;
  } cases[] = {
      {"house", "{RIGHT}{F10}", 18, "House System: KOCH"},
      {"equal eastern", "{LEFT}{LEFT}{F10}", 18, "House System: EQUAL HOUSE, EASTERN STYLE"},
      {"zodiac", Down(1) + "\n{F10}", 19, "Zodiac: SIDEREAL"},
      {"points", Down(3) + "{RIGHT}" + Down(2) + "{RIGHT}" + Down(1) + "\n{F10}", 20,
       "Planets: Ascendant NO  Midheaven YES  Moon's Nodes: YES  Part of Fortune YES"},
      {"hardcopy", Down(7) + "{RIGHT}{F10}", 21, "Hardcopy Output: ASCII FILE"},
      // Venus is the third planet of the transits list: the set-up screen calls value 3 MERCURY.
      {"transits",
       Down(8) + "{LEFT}{LEFT}" + Down(1) + "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{F10}", 22,
       "Transits List Starting Planet: MERCURY   Duration: 12 MONTHS."},
      {"save item", "{RIGHT}" + Down(13) + "\n", 18, "House System: KOCH"},
  };
  // Each case starts in a new directory, so its keys count from the default values: one RIGHT
  // gives KOCH, while two LEFT give EQUAL HOUSE, EASTERN STYLE. The result is then checked through
  // the program's own set-up screen, not by the numbers in the file.
  for (const auto& c : cases) {
    ScratchDir dir;
    auto edit = Editor(dir, c.keys);
    ASSERT_EQ(edit.status, 0) << c.name << edit.err;
    EXPECT_TRUE(edit.RowContains(2, "CUSTOM.ZOD saved")) << c.name;
    auto setup = RunHeadless(dir, "5\n");
    // The added blank marks the end of the value, so a longer one that merely begins with the
    // expected text does not pass.
    EXPECT_TRUE(ShowsAll(setup, {{c.row, 1, std::string(c.text) + " "}})) << c.name;
  }
}

TEST(Parmedit, TheChartUsesWhatWasSaved) {
  ScratchDir dir;
  ASSERT_EQ(Editor(dir, "{RIGHT}" + Down(1) + "{RIGHT}{DOWN}\n1.05\n{F10}").status, 0);
  // 1.05 typed is 1 degree 5 minutes, kept as two numbers in the third and fourth places. The two
  // 2s before them are KOCH and SIDEREAL.
  EXPECT_EQ(dir.Read("CUSTOM.ZOD"), "2,2,1,5,0,0,0,0,0,0,0\r\n");
  // No option names a zodiac or a house system, so the headings checked below can come only from
  // the file just saved.
  auto chart = RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM",
                                "--zone", "5", "--long", "74.00", "--lat", "40.45"});
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_NE(chart.out.find("SIDEREAL ZODIAC"), std::string::npos);
  EXPECT_NE(chart.out.find("KOCH HOUSE CUSPS"), std::string::npos);
}

TEST(Parmedit, LeavingAsksOnlyWhenSomethingChanged) {
  ScratchDir dir;
  dir.Write("CUSTOM.ZOD", "2,0,0,0,11111,2,6,12,115,101,0\r\n");
  // The keys end at the question, which leaves it on the screen to be checked. Below, n goes back
  // to the editor with the change still pending and y leaves without it.
  auto asked = Editor(dir, "{RIGHT}{ESC}");
  EXPECT_TRUE(asked.RowContains(25, "Leave without saving the changes (Y/N) ?"));
  EXPECT_TRUE(asked.RowContains(1, "CHANGED"));
  auto stayed = Editor(dir, "{RIGHT}{ESC}n");
  EXPECT_TRUE(stayed.RowContains(1, "CHANGED"));
  EXPECT_FALSE(stayed.RowContains(25, "Leave without"));
  EXPECT_EQ(Editor(dir, "{RIGHT}{ESC}y").status, 0);
  EXPECT_EQ(Editor(dir, "{ESC}").status, 0);
  // None of the four runs pressed F10, so the file must still hold its first bytes.
  EXPECT_EQ(dir.Read("CUSTOM.ZOD"), "2,0,0,0,11111,2,6,12,115,101,0\r\n");
}

// A damaged file loses only the values that cannot be read: "2,x" still shows KOCH from its 2.
// 1.60 is refused because minutes end at 59, and -0.30 must keep its sign although 0 degrees
// cannot carry one.
TEST(Parmedit, ShowsWhatItFoundAndRefusesBadAdjustments) {
  struct Case {
    const char* name;
    const char* custom;  // nullptr: no file
    std::string keys;
    int row;
    const char* text;
  } cases[] = {
      {"missing", nullptr, "", 2, "No CUSTOM.ZOD here: the program uses the defaults shown"},
      {"damaged", "2,x", "", 2, "CUSTOM.ZOD is damaged: values that cannot be read count as 0."},
      {"damaged keeps what it read", "2,x", "", 4, "House system                  KOCH"},
      {"number out of range", "2,2,0,-2147483648", "", 2,
       "CUSTOM.ZOD is damaged: values that cannot be read count as 0."},
      {"out of range keeps the rest", "2,2,0,-2147483648", "", 5,
       "Zodiac                        SIDEREAL"},
      {"read", "0,0,0,0,0,0,0,0,0,0,0", "", 2, "CUSTOM.ZOD read."},
      {"raw numbers", "7", "", 21, "Script name: house=placidus   Stored as P1 = 7"},
      {"bad adjustment", nullptr, Down(2) + "\n1.60\n", 25,
       "NOT A DD.MM VALUE: DEGREES 0 TO 359, MINUTES 0 TO 59"},
      {"adjustment typed", nullptr, Down(2) + "\n-0.30\n", 6,
       "Sidereal adjustment DD.MM     MINUS 0 DEG 30 MIN"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (c.custom != nullptr) dir.Write("CUSTOM.ZOD", c.custom);
    auto run = Editor(dir, c.keys);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_TRUE(run.RowContains(c.row, c.text)) << c.name << "\n" << run.out;
  }
}

TEST(Parmedit, AFailedSaveIsReportedAndTheEditorGoesOn) {
  ScratchDir dir;
  ASSERT_EQ(RunProgram(dir, {"parmedit", "--set", "house=koch"}).status, 0);
  // A directory in the file's place cannot be replaced by the rename.
  ASSERT_EQ(
      std::system(
          ("rm " + dir.path() + "/CUSTOM.ZOD && mkdir " + dir.path() + "/CUSTOM.ZOD").c_str()),
      0);
  auto run = Editor(dir, "{RIGHT}{F10}");
  EXPECT_TRUE(run.RowContains(2, "CUSTOM.ZOD cannot be read (not a regular file)"));
  EXPECT_TRUE(run.RowContains(25, "CUSTOM.ZOD NOT SAVED:"));
  EXPECT_TRUE(run.RowContains(1, "CHANGED"));
  EXPECT_EQ(Capture("ls -A " + dir.path() + "/CUSTOM.ZOD"), "");  // no temporary file left
  // Only the lock file stays beside it.
  EXPECT_EQ(Capture("ls " + dir.path()), "CUSTOM.LCK\nCUSTOM.ZOD\n");
}

TEST(Parmedit, ScriptFormsSetAndShowByName) {
  ScratchDir dir;
  dir.Write("CUSTOM.ZOD", "7,0,0,0,11111,2,6,12,199,101,0\r\n");
  // Both spellings, --set NAME=VALUE and --set=NAME=VALUE, may be mixed and repeated. -1.56
  // becomes 1 and -56, so the minutes carry the sign, and paging=off is stored as 1.
  auto set = RunProgram(dir, {"parmedit", "--set", "zodiac=sidereal", "--set", "adjustment=-1.56",
                              "--set=paging=off"});
  ASSERT_EQ(set.status, 0) << set.err;
  // Values the editor did not change are kept as they were stored (P1 = 7, P9 = 199).
  EXPECT_EQ(dir.Read("CUSTOM.ZOD"), "7,2,1,-56,11111,2,6,12,199,101,1\r\n");
  auto show = RunProgram(dir, {"parmedit", "--show"});
  ASSERT_EQ(show.status, 0);
  EXPECT_NE(show.out.find("adjustment       -1.56          MINUS 1 DEG 56 MIN (P3 = 1, P4 = -56)"),
            std::string::npos)
      << show.out;
  // The stored 199 is shown as 99, yet the edits above wrote it back as 199.
  EXPECT_NE(show.out.find("foreground       99             99 (NOT A PC COLOUR) (P9 = 199)"),
            std::string::npos);
  auto json = RunProgram(dir, {"parmedit", "--show", "--json"});
  EXPECT_NE(json.out.find("\"parameters\":[7,2,1,-56,11111,2,6,12,199,101,1]"), std::string::npos);
  EXPECT_NE(json.out.find("{\"name\":\"transits-planet\",\"value\":\"jupiter\",\"meaning\":"
                          "\"JUPITER\",\"stored\":\"P7 = 6\"}"),
            std::string::npos)
      << json.out;

  struct Bad {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"parmedit", "--set", "house=topocentric"}, "bad value for house: 'topocentric'"},
      {{"parmedit", "--set", "colour=red"}, "unknown setting 'colour'"},
      {{"parmedit", "--set", "house"}, "expected NAME=VALUE"},
      {{"parmedit", "--set"}, "missing value for --set"},
      {{"parmedit", "--json"}, "--json goes with --show"},
      {{"parmedit", "--show", "--bogus"}, "unknown argument '--bogus'"},
  };
  for (const auto& b : bad) {
    auto run = RunProgram(dir, b.args);
    EXPECT_EQ(run.status, 2) << b.says;
    EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
  }
  // A refused command must stop before it writes, so the file is the one the good --set left.
  EXPECT_EQ(dir.Read("CUSTOM.ZOD"), "7,2,1,-56,11111,2,6,12,199,101,1\r\n");
}

// Starts `celestra <args>` in dir with its output thrown away; returns its id.
pid_t Spawn(const ScratchDir& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    ExecProgram(args);
  }
  return pid;
}

// Changes made at once each read, change and write CUSTOM.ZOD under its lock: none is lost,
// not even two settings stored in the digits of one parameter (nodes and fortune).
TEST(Parmedit, ChangesMadeAtOnceAreAllKept) {
  const std::vector<std::vector<std::string>> sets = {
      {"parmedit", "--set", "house=koch"},
      {"parmedit", "--set", "zodiac=sidereal"},
      {"parmedit", "--set", "nodes=on"},
      {"parmedit", "--set", "fortune=on"},
  };
  const char* const kept[] = {"KOCH (P1 = 2)", "SIDEREAL (P2 = 2)", "nodes            on",
                              "fortune          on"};
  ScratchDir dir;
  for (int round = 0; round < 12; ++round) {
    std::filesystem::remove(dir.path() + "/CUSTOM.ZOD");
    std::vector<pid_t> running;
    for (const auto& args : sets) running.push_back(Spawn(dir, args));
    bool allOk = true;
    for (pid_t pid : running) {
      int status = 0;
      waitpid(pid, &status, 0);
      allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_TRUE(allOk) << "round " << round;
    const RunResult show = RunProgram(dir, {"parmedit", "--show"});
    for (const char* text : kept)
      EXPECT_NE(show.out.find(text), std::string::npos) << "round " << round << "\n" << show.out;
    if (::testing::Test::HasFailure()) break;
  }
}

// The temporary files of a replacement that was killed are removed by the next change, and
// nothing else: not a name of another pattern, nor a directory of the pattern's name.
TEST(Parmedit, AChangeRemovesTheTemporariesOfAKilledOneAndWaitsForALiveOne) {
  ScratchDir dir;
  dir.Write("CUSTOM.ZOD.a1B2c3", "2,0,0,0,11000,0,0,0,0,0,0\r\n");
  dir.Write("CUSTOM.ZOD.Zz9Zz9", "");
  for (const char* other : {"CUSTOM.ZOD.kept", "CUSTOM.ZOD.a1B2c3d", "CUSTOM.ZOD.a1B2-3"})
    dir.Write(other, "mine");
  std::filesystem::create_directory(dir.path() + "/CUSTOM.ZOD.Dir999");
  ASSERT_EQ(RunProgram(dir, {"parmedit", "--set", "house=koch"}).status, 0);
  EXPECT_FALSE(dir.Exists("CUSTOM.ZOD.a1B2c3"));
  EXPECT_FALSE(dir.Exists("CUSTOM.ZOD.Zz9Zz9"));
  for (const char* other :
       {"CUSTOM.ZOD.kept", "CUSTOM.ZOD.a1B2c3d", "CUSTOM.ZOD.a1B2-3", "CUSTOM.ZOD.Dir999"})
    EXPECT_TRUE(dir.Exists(other)) << other;
  const std::string saved = dir.Read("CUSTOM.ZOD");

  // While another process holds the lock a change waits, then gives up and writes nothing.
  const int fd = open((dir.path() + "/CUSTOM.LCK").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  setenv("CELESTRA_LOCK_TIMEOUT", "0.3", 1);
  const RunResult busy = RunProgram(dir, {"parmedit", "--set", "zodiac=sidereal"});
  const RunResult editor = RunProgram(dir, {"parmedit", "--keys", "-"}, "{DOWN}\n{F10}");
  unsetenv("CELESTRA_LOCK_TIMEOUT");
  close(fd);
  EXPECT_EQ(busy.status, 6);
  EXPECT_NE(busy.err.find("CUSTOM.ZOD is being changed by another process; gave up after 0.3 s"),
            std::string::npos)
      << busy.err;
  EXPECT_GE(busy.seconds, 0.3);
  EXPECT_TRUE(editor.RowContains(25, "CUSTOM.ZOD NOT SAVED: being changed by another process"))
      << editor.out;
  EXPECT_EQ(dir.Read("CUSTOM.ZOD"), saved);
}

// The editor's save writes the settings changed on its screen onto CUSTOM.ZOD as it is when the
// save gets the lock: a change another process made meanwhile to another setting stays.
TEST(Parmedit, TheEditorSavesItsChangesOntoTheFileAsItIsThen) {
  ScratchDir dir;
  ScratchDir io;
  ASSERT_EQ(RunProgram(dir, {"parmedit", "--set", "fortune=on"}).status, 0);
  const int fd = open((dir.path() + "/CUSTOM.LCK").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  // The editor reads the file, the house system is changed and saved: the save waits.
  io.Write("keys", "{RIGHT}{F10}");
  const pid_t editor = fork();
  if (editor == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int in = open((io.path() + "/keys").c_str(), O_RDONLY);
    const int out = open((io.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    ExecProgram({"parmedit", "--keys", "-"});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Meanwhile another process, holding the lock, makes the zodiac sidereal and the fortune off.
  dir.Write("CUSTOM.ZOD", "0,2,0,0,11000,0,0,0,0,0,0\r\n");
  close(fd);
  int status = 0;
  waitpid(editor, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(io.Read("out").find("CUSTOM.ZOD saved"), std::string::npos) << io.Read("out");
  const RunResult show = RunProgram(dir, {"parmedit", "--show"});
  for (const char* text : {"KOCH (P1 = 2)", "SIDEREAL (P2 = 2)", "fortune          off"})
    EXPECT_NE(show.out.find(text), std::string::npos) << text << "\n" << show.out;
}

}  // namespace
}  // namespace celestra::testing
