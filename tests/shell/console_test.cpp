/*
 * Feeds scripted keys to a console on a headless PC and compares what its calls return with what
 * they leave on the screen. The tests that need a PC build their own Fixture, so no screen,
 * keyboard or clock state passes from one to another. Rows and columns count from 1.
 */
#include "shell/console.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"

namespace celestra::shell {
namespace {

// A console on a headless PC that types the given script.
struct Fixture {
  explicit Fixture(const std::string& script)
      : frontend(platform::ParseKeyScript(script), false),
        pc(frontend, std::make_unique<platform::VirtualClock>(), 1),
        console(pc) {}
  std::string Row(int row) { return platform::Cp437ToUtf8(pc.screen().RowText(row)); }
  // pc is built from frontend and console from pc, so this order must stay.
  platform::HeadlessFrontend frontend;
  platform::Pc pc;
  Console console;
};

TEST(PromptLine, TooManyItemsRedoFromStart) {
  Fixture f("1,2\n  three  \n");
  EXPECT_EQ(f.console.PromptLine("NAME "), "three");
  EXPECT_EQ(f.Row(1).substr(0, 10), "NAME ? 1,2");
  EXPECT_EQ(f.Row(2).substr(0, 16), "?Redo from start");
  EXPECT_EQ(f.Row(3).substr(0, 16), "NAME ?   three  ");
  EXPECT_EQ(f.pc.screen().Row(), 4);
}

TEST(PromptLine, BackspaceEscapeAndControlCharacters) {
  // Esc drops the line typed so far. Left enters nothing and does not move the insertion point, so
  // z lands after y.
  Fixture f("ab{BKSP}c\x01{ESC}xy{LEFT}z\n");
  EXPECT_EQ(f.console.PromptLine("Q "), "xyz");
  EXPECT_EQ(f.Row(1).substr(0, 8), "Q ? xyz ");
}

TEST(PromptLine, VeryLongAndNonAsciiInputIsSafe) {
  Fixture f(std::string(1000, 'A') + "é€\n");
  std::string answer = f.console.PromptLine("LONG ");
  EXPECT_EQ(answer.size(), 255u);
}

TEST(PromptNumber, RejectsTextAcceptsEmpty) {
  // The redo happens inside the first call, which then takes the empty line as 0; the second call
  // reads 12.5.
  Fixture f("abc\n\n12.5\n");
  EXPECT_EQ(f.console.PromptNumber("N "), 0);
  EXPECT_EQ(f.console.PromptNumber("N "), 12.5);
  EXPECT_EQ(f.Row(2).substr(0, 16), "?Redo from start");
}

TEST(AskYesNo, OnlyYIsYesAndTheKeyIsEchoed) {
  struct Case {
    const char* key;
    int answer;
    char echo;
  } cases[] = {{"y", 1, 'Y'}, {"Y", 1, 'Y'}, {"n", 0, 'N'}, {"\n", 0, ' '}, {"{ESC}", 0, '\x1b'}};
  for (const auto& c : cases) {
    Fixture f(c.key);
    EXPECT_EQ(f.console.AskYesNo(), c.answer) << c.key;
    if (c.echo != ' ') {
      EXPECT_EQ(f.pc.screen().At(1, 1).code, static_cast<std::uint8_t>(c.echo));
    }
  }
}

TEST(FlushKeys, TypedAheadKeyDoesNotAnswer) {
  Fixture f("n");
  // Y waits in the keyboard ahead of the scripted n; without the flush it would be taken as the
  // answer.
  f.pc.keyboard().Push("Y");
  f.console.FlushKeys();
  EXPECT_EQ(f.console.AskYesNo(), 0);
}

TEST(WaitUntil, PastMidnightTarget) {
  Fixture f("");
  // Half a second past midnight: WaitUntil takes a day off the caller's variable, 86400.5 - 86400
  // = 0.5.
  double target = 86400.5;
  // The virtual clock starts at noon, so the wait runs through midnight.
  f.console.WaitUntil(target);
  EXPECT_DOUBLE_EQ(target, 0.5);
  double now = f.pc.clock().SecondsSinceMidnight();
  EXPECT_GE(now, 0.5);
  EXPECT_LT(now, 1.0);
}

TEST(UpperCaseInPlace, OnlyLettersChange) {
  // The brace follows z directly in ASCII, so d would show a letter range that is one too wide.
  std::string a = "abc", b = "MiXed 1-2", c = "\x82\xe9", d = "{z}";
  UpperCaseInPlace(a, b, c, d);
  EXPECT_EQ(a, "ABC");
  EXPECT_EQ(b, "MIXED 1-2");
  EXPECT_EQ(c, "\x82\xe9");
  EXPECT_EQ(d, "{Z}");
}

}  // namespace
}  // namespace celestra::shell
