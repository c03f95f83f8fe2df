#include "shell/failure_handler.hpp"

#include <gtest/gtest.h>

#include <new>

#include "platform/cp437.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "shell/main_loop.hpp"
#include "shell/steps.hpp"

namespace celestra::shell {
namespace {

// Every case of the failure handler, in the order it tests them.
TEST(MatchFailureCase, EveryCaseInOrder) {
  FailureFlags none;
  FailureFlags printout;
  printout.birthDataPrintoutRunning = true;
  FailureFlags atlas;
  atlas.inAtlas = true;
  struct Case {
    const char* name;
    int code;
    int step;
    FailureFlags flags;
    int expected;
  } cases[] = {
      {"printer off at aspect listing", 25, steps::kAspectListingStart, none, 1},
      {"out of paper at comparison", 27, steps::kComparisonStart, none, 1},
      {"printer off at table output", 25, steps::kTableOutputOpen, none, 2},
      {"printer out of paper elsewhere", 27, steps::kTransitsPrint, none, 2},
      {"printer command timed out at aspect listing", 24, steps::kAspectListingStart, none, 1},
      {"printer command timed out at table output", 24, steps::kTableOutputOpen, none, 2},
      {"domain error in houses", 5, 9999, none, 3},
      {"out of memory", 7, steps::kTransitsOutput, none, 4},
      {"out of string space", 14, steps::kTransitsOutput, none, 5},
      {"chart file missing in printout", 53, steps::kChartFileOpen, printout, 6},
      {"chart file missing in review", 53, steps::kChartFileOpen, none, 19},
      {"names index missing", 53, steps::kNamesIndexOpen, none, 7},
      {"map missing", 53, steps::kAtlas, atlas, 8},
      {"help file missing", 53, steps::kHelpFileOpen, none, 9},
      {"disk full", 61, steps::kSaveWrite, none, 10},
      {"bad record number", 63, steps::kChartFileRead, none, 11},
      {"write protected", 70, steps::kSaveWrite, none, 12},
      {"disk not ready", 71, steps::kSaveWrite, none, 13},
      {"media error", 72, steps::kSaveWrite, none, 14},
      {"names index missing on save", 53, steps::kSaveOpen, none, 15},
      {"custom file missing", 53, steps::kCustomFileOpen, none, 16},
      {"path error", 75, steps::kSaveWrite, none, 19},
      {"path not found for a report file", 76, steps::kTransitsOutput, none, 19},
      {"path not found in the atlas", 76, steps::kAtlas, atlas, 19},
      {"other error at save open", 75, steps::kSaveOpen, none, 18},
      {"disk full at save open", 61, steps::kSaveOpen, none, 10},
      {"anything else", 62, steps::kChartFileRead, none, 19},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchFailureCase(c.code, c.step, c.flags), c.expected) << c.name;
}

TEST(MatchFailureCase, PrinterDialogueFallsThroughToLaterCases) {
  // After "Put printer on-line", a step without a retry point goes on at case 3.
  EXPECT_EQ(MatchFailureCase(25, steps::kSaveOpen, {}, 3), 18);
  EXPECT_EQ(MatchFailureCase(25, steps::kBirthDataPrint + 1, {}, 3), 19);
}

}  // namespace
}  // namespace celestra::shell

namespace celestra::shell {
namespace {

// A menu item that runs out of memory is the PC's out-of-memory error: reported by the handler,
// then a key and the main menu, not the end of the program.
TEST(MainLoop, MemoryExhaustedInAMenuItemIsReportedAndTheMenuComesBack) {
  // The screen after the keys: the report waiting for its key, then the menu again.
  for (const std::string keys : {"1\n", "1\n x"}) {
    platform::HeadlessFrontend frontend(platform::ParseKeyScript(keys), false);
    platform::Pc pc(frontend, std::make_unique<platform::VirtualClock>(), 1);
    Program program(pc);
    program.menu = {{1, "PROGRAM ASSISTANCE", [] { throw std::bad_alloc(); }}};
    EXPECT_THROW(RunProgram(program), platform::ScriptExhausted) << keys;
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += platform::Cp437ToUtf8(pc.screen().RowText(row));
    const bool waiting = keys == "1\n";
    EXPECT_EQ(screen.find("ERROR - OUT OF MEMORY") != std::string::npos, waiting) << screen;
    EXPECT_EQ(screen.find("CHOICE ? x") != std::string::npos, !waiting) << screen;
  }
}

}  // namespace
}  // namespace celestra::shell
