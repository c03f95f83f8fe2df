// The main menu and the CUSTOM SET-UP screen, driven through the real program.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

TEST(MainMenu, LayoutAtItsRowsAndColumns) {
  ScratchDir dir;
  // With no keys to read, the program draws the menu and the run ends at its question with status
  // 0, leaving that screen to be examined.
  auto run = RunHeadless(dir, "");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.rows.size(), 25u);
  // Each entry is a row, a column and the text that starts there, both counted from 1.
  EXPECT_TRUE(ShowsAll(run, {{4, 31, "MAIN MENU"},
                             {5, 31, "---------"},
                             {7, 7, " 1   PROGRAM ASSISTANCE"},
                             {15, 7, " 5   CUSTOM SET-UP"},
                             {7, 47, " 6   TRANSITS LIST"},
                             {13, 47, " 9   EXIT"},
                             {22, 30, "CHOICE ? "}}));
}

TEST(MainMenu, BadChoicesReaskWithoutClearing) {
  std::vector<ScreenCase> cases;
  // The answers lie below and above the range 1 to 9, or hold no number at all. An empty answer is
  // refused like the others and does not select a default.
  for (const std::string answer : {"0", "-1", "10", "", "abc"}) {
    // The earlier answer is still on row 22: the screen was not cleared.
    cases.push_back({answer,
                     answer + "\n",
                     {{23, 49, "NOT AN OPTION - REENTER CHOICE"},
                      {22, 30, "CHOICE ? " + answer},
                      {4, 31, "MAIN MENU"}}});
  }
  ExpectScreens(cases);
}

TEST(MainMenu, AnswersThatSelectItemTwo) {
  std::vector<ScreenCase> cases;
  // An answer is read as a number from its start: leading blanks are skipped, reading stops at the
  // first letter, and a fraction is cut off, so 2.9 selects item 2 and not 3. The date question
  // shows that item 2 was entered.
  for (const std::string answer : {"2", " 2", "2.9", "2abc"})
    cases.push_back({answer, answer + "\n", {{1, 1, "DATE: MM.DD.YYYY ? "}}});
  ExpectScreens(cases);
}

TEST(MainMenu, StarfieldIsDrawnOnTheGraphicsPageOnly) {
  ScratchDir dir;
  auto colour = RunHeadless(dir, "", {"--png", "menu.png"});
  EXPECT_TRUE(dir.Exists("menu.png"));
  ScratchDir mono;
  // With --mono the menu still appears but there is no graphics page to save, so no file may be
  // written even though one was asked for.
  auto plain = RunHeadless(mono, "", {"--mono", "--png", "menu.png"});
  EXPECT_EQ(plain.At(4, 31, 9), "MAIN MENU");
  EXPECT_FALSE(mono.Exists("menu.png"));
}

TEST(MainMenu, ScreenshotOfTheTextScreen) {
  ScratchDir dir;
  RunHeadless(dir, "5\n", {"--screenshot", "setup.png"});
  ASSERT_TRUE(dir.Exists("setup.png"));
  // A PNG file starts with the byte 0x89 and then these three letters, so the comparison skips the
  // first byte.
  EXPECT_EQ(dir.Read("setup.png").substr(1, 3), "PNG");
}

TEST(MainMenu, ExitEndsTheProgram) {
  ScratchDir dir;
  auto run = RunHeadless(dir, "9\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.RowContains(22, "CHOICE ? 9"));
}

// One expected line of the set-up screen for one content of CUSTOM.ZOD. The text starts at column
// 1 of its row.
struct SetupCase {
  const char* name;
  const char* custom;  // nullptr: no CUSTOM.ZOD
  int row;
  const char* text;
};

TEST(CustomSetup, ShowsTheParameters) {
  // Values are taken by position and may be separated by commas or line ends. Zero, a missing
  // value or one out of range gives the default: house system 7 shows PLACIDUS, and planet 11 with
  // 13 months shows MARS and 6 MONTHS. The last four digits of the fifth value switch the
  // Ascendant, Midheaven, Nodes and Part of Fortune in that order, so 11010 gives YES, NO, YES,
  // NO.
  const SetupCase cases[] = {
      {"defaults", nullptr, 18, "House System: PLACIDUS"},
      {"defaults zodiac", nullptr, 19, "Zodiac: TROPICAL"},
      {"defaults planets", nullptr, 20,
       "Planets: Ascendant YES  Midheaven YES  Moon's Nodes: NO  Part of Fortune NO"},
      {"defaults hardcopy", nullptr, 21, "Hardcopy Output: PRINTER"},
      {"defaults transits", nullptr, 22,
       "Transits List Starting Planet: MARS   Duration: 6 MONTHS."},
      {"equal western", "3", 18, "House System: EQUAL HOUSE, WESTERN STYLE"},
      {"equal eastern", "4", 18, "House System: EQUAL HOUSE, EASTERN STYLE"},
      {"unknown system", "7", 18, "House System: PLACIDUS"},
      {"koch sidereal", "2,2", 19, "Zodiac: SIDEREAL"},
      {"switches 11010", "0,0,0,0,11010", 20,
       "Planets: Ascendant YES  Midheaven NO  Moon's Nodes: YES  Part of Fortune NO"},
      {"ascii file", "0,0,0,0,0,2", 21, "Hardcopy Output: ASCII FILE"},
      {"one month venus", "0\n0\n0\n0\n0\n0\n4\n1", 22,
       "Transits List Starting Planet: VENUS   Duration: 1 MONTH."},
      {"twelve months", "0,0,0,0,0,0,10,12", 22,
       "Transits List Starting Planet: PLUTO   Duration: 12 MONTHS."},
      {"thirteen months", "0,0,0,0,0,0,11,13", 22,
       "Transits List Starting Planet: MARS   Duration: 6 MONTHS."},
      {"junk file", "\x01\x02zz,,-\n", 18, "House System: PLACIDUS"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (c.custom != nullptr) dir.Write("CUSTOM.ZOD", c.custom);
    auto run = RunHeadless(dir, "5\n");
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    // The space added to the expected text makes sure the value ends there, so a longer line that
    // merely begins with the same words fails.
    EXPECT_TRUE(ShowsAll(run, {{1, 30, "CUSTOM SET-UP"},
                               {15, 12, "Custom Parameters Set Through Running PARMEDIT.COM"},
                               {c.row, 1, std::string(c.text) + " "}}))
        << c.name;
  }
}

TEST(CustomSetup, ChartwheelRefusedOnMonochrome) {
  // The y is not followed by Enter because this question takes a single key. Keys end there, so
  // the message is still on the screen when it is read.
  ScratchDir dir;
  auto run = RunHeadless(dir, "5\ny", {"--mono"});
  EXPECT_EQ(run.At(13, 1, 69),
            "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION");
  // After a key the screen starts again and asks once more.
  auto again = RunHeadless(dir, "5\nyx", {"--mono"});
  // The x only dismisses the message. Row 13 must be blank again, which shows that the screen was
  // redrawn and not just left as it was.
  EXPECT_EQ(again.At(13, 1, 10), "          ");
  EXPECT_EQ(again.At(1, 30, 13), "CUSTOM SET-UP");
}

// A number in CUSTOM.ZOD that the parameters cannot hold: the interactive program reports it
// through its error handler and starts with the defaults; batch commands refuse to run, naming
// the file or --custom and the parameter.
TEST(CustomSetup, NumbersTheParametersCannotHoldAreRefused) {
  // The birth data is complete and valid, so only the parameters can make the chart command
  // refuse.
  const std::vector<std::string> birth = {"--date", "1.1.1950", "--time", "10.30",
                                          "--ampm", "AM",       "--zone", "5",
                                          "--long", "74.00",    "--lat",  "40.45"};
  for (const char* custom : {"0,2,0,-2147483648", "2,2,1,5,11111,0,0,0,9e99"}) {
    ScratchDir dir;
    dir.Write("CUSTOM.ZOD", custom);
    auto start = RunHeadless(dir, "");
    EXPECT_EQ(start.At(2, 1, 27), "ERROR =  6    Error line = ") << custom << "\n" << start.out;
    auto setup = RunHeadless(dir, " 5\n");
    // One bad number discards the whole set, not just itself. Both inputs ask for the sidereal
    // zodiac with their second value, and the second also asks for Koch houses with its first, yet
    // the defaults are shown.
    EXPECT_EQ(setup.At(19, 1, 16), "Zodiac: TROPICAL") << custom;
    EXPECT_EQ(setup.At(18, 1, 22), "House System: PLACIDUS") << custom;

    std::vector<std::string> chart = {"chart"};
    chart.insert(chart.end(), birth.begin(), birth.end());
    auto fromFile = RunProgram(dir, chart);
    EXPECT_EQ(fromFile.status, 2) << custom;
    EXPECT_NE(fromFile.err.find("CUSTOM.ZOD"), std::string::npos) << fromFile.err;
    EXPECT_EQ(fromFile.out, "");

    // This directory has no CUSTOM.ZOD, so the refusal can come only from the option and the
    // message must name that instead of the file.
    ScratchDir clean;
    chart.insert(chart.end(), {"--custom", custom});
    auto given = RunProgram(clean, chart);
    EXPECT_EQ(given.status, 2) << custom;
    EXPECT_NE(given.err.find("--custom"), std::string::npos) << given.err;
    // The first character tells the two inputs apart. The number after P is the position of the
    // bad value counted from 1: the fourth in the first input, the ninth in the second.
    EXPECT_NE(given.err.find(std::string(custom)[0] == '0' ? "P4 = -2147483648" : "P9 = 9e99"),
              std::string::npos)
        << given.err;
    auto show = RunProgram(clean, {"db", "show", "1", "--custom", custom});
    EXPECT_EQ(show.status, 2) << custom << show.err;
  }
}

TEST(CommandLine, BadOptionsExitWithStatusTwo) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {{{"--bogus"}, "--bogus"},
               {{"--seed", "x"}, "--seed"},
               {{"--keys"}, "--keys"},
               {{"frobnicate"}, "frobnicate"}};
  for (const auto& c : cases) {
    auto run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // The first line end must also be the last character, so the message is exactly one line. An
    // empty text would pass this check, as both sides would then be npos, but the check above
    // already rules it out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  auto help = RunProgram(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--keys", "--seed", "--png", "--mono", "--printer", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, WholeNumbersBeyondTheirIntegerAreRefused) {
  // Numbers that no 32-bit integer holds must be refused before any conversion (under the
  // sanitizers a conversion out of range stops the program).
  ScratchDir dir;
  // 4294967297 is 2^32 + 1, which would turn into the valid record 1 if its upper bits were
  // dropped. 3e9 is above 2147483647, the largest signed 32-bit value, and the negative numbers
  // test the lower end.
  const std::vector<std::vector<std::string>> cases = {
      {"db", "show", "1e30"},
      {"db", "show", "4294967297"},
      {"transits", "1e30", "--start", "1.1.2027", "--long", "74"},
      {"transits", "1", "--start", "1.1.2027", "--long", "74", "--months", "-1e30"},
      {"compare", "1e30", "2"},
      {"search", "--records", "1,3e9"},
      {"search", "--all", "--min-total", "-1e20"},
  };
  for (const auto& args : cases) {
    auto run = RunProgram(dir, args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1] << ": " << run.err;
    // The undefined behaviour sanitizer prints these words. Looking for them catches a bad
    // conversion even in a build where the sanitizer reports it and lets the program run on to
    // status 2.
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace celestra::testing
