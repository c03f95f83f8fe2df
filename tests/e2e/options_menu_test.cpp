// The calculation options menu driven through the real program: a chart typed in, then the
// menu's items on the screen and as ASCII-file and printer hardcopies.
#include <gtest/gtest.h>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// Main-menu item 2 with a chart typed in, confirmed, and no hardcopy of the table.
const std::string kChart =
    "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny"
    "n";
// The birth data of kChart again, as batch options. AsciiFileHardcopiesHoldTheBatchReports
// compares a report made from each, so a change to one needs the same change in the other.
const std::vector<std::string> kBirthArguments = {"--date", "7.4.1976", "--time", "3.30",
                                                  "--ampm", "pm",       "--zone", "5",
                                                  "--long", "74.00",    "--lat",  "40.45"};

// The batch report, with the CR LF line ends an ASCII file has.
std::string BatchReport(const ScratchDir& dir, const std::string& report) {
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), kBirthArguments.begin(), kBirthArguments.end());
  args.insert(args.end(), {"--report", report});
  RunResult run = RunProgram(dir, args);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string crlf;
  for (char c : run.out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// Item 7 on row 16 depends on how many charts the run has calculated: CALCULATE ANOTHER CHART
// after the first, COMPARE after the second. The return item moves with it, from 8 on row 18 to 9
// on row 20, so 9 is refused after one chart and listed after two.
TEST(OptionsMenuRun, FirstChartThenAnotherChart) {
  ExpectScreens({
      {"first chart",
       kChart,
       {{1, 22, "CALCULATION OPTIONS MENU"},
        {16, 20, " 7   CALCULATE ANOTHER CHART"},
        {18, 20, " 8   RETURN TO MAIN MENU"},
        {22, 28, "CHOICE ? "}}},
      {"refused choice",
       kChart + "9\n",
       {{24, 49, "NOT AN OPTION - REENTER CHOICE"}, {22, 28, "CHOICE ? 9"}}},
      // The second chart of the run is offered the comparison.
      {"second chart",
       kChart + "7\n1.1.1980\nam\n10.00\n5\n74.00\n40.45\nyn",
       {{16, 20, " 7   COMPARE THIS CHART TO THE FIRST CHART"},
        {20, 20, " 9   RETURN TO MAIN MENU"}}},
      {"back", kChart + "8\n", {{4, 31, "MAIN MENU"}}},
  });
}

// The three runs type the same keys and stop one answer later each time, since the screen checked
// is the one standing when the keys run out.
TEST(OptionsMenuRun, AspectsPauseAfterThe18thLine) {
  ScratchDir dir;
  RunResult paused = RunHeadless(dir, kChart + "1\n");
  ASSERT_EQ(paused.status, 0) << paused.err;
  EXPECT_EQ(paused.At(2, 1, 32), "   ASPECTS       ANGLES     ORBS");
  // The orb is the distance from the exact angle. A square is 90 degrees, so 91d 39m leaves 1d
  // 39m; for the conjunction below, exact at 0, angle and orb are both 5d 52m. Rows 4 to 21 hold
  // the 18 lines before the pause.
  EXPECT_EQ(paused.At(4, 1, 33), "SUN  SQR  MOO    91d 39m   1d 39m");
  EXPECT_EQ(paused.At(21, 1, 33), "MAR  CJN  MID     5d 52m   5d 52m");
  EXPECT_EQ(paused.At(22, 1, 67), std::string(42, ' ') + "For more, press Return...");

  RunResult rest = RunHeadless(dir, kChart + "1\nx");
  // 43d 16m and 1d 44m add up to 45 degrees: an angle short of the exact one still gets a positive
  // orb.
  EXPECT_TRUE(rest.RowContains(21, "PLU  SSQ  ASC    43d 16m   1d 44m"));
  EXPECT_EQ(rest.At(23, 1, 34), "Internal Communication Index:   58");
  EXPECT_EQ(rest.At(24, 1, 22), "Print hardcopy?  Y/N  ");

  RunResult menu = RunHeadless(dir, kChart + "1\nxn");
  EXPECT_EQ(menu.At(1, 22, 24), "CALCULATION OPTIONS MENU");
}

// The list comes in two parts with a key press between them, and the hardcopy question stands
// under the second. That is why the hardcopy tests type x after item 2.
TEST(OptionsMenuRun, MidpointsThenConjunctions) {
  ExpectScreens({
      {"midpoints",
       kChart + "2\n",
       {{1, 1, "11Gem41  MER/JUP    19Leo46  MER/PLU    27Vir51  SAT/ASC                    "},
        {24, 1, "Press any key to display midpoint/planet conjunctions..."}}},
      {"conjunctions",
       kChart + "2\nx",
       {{1, 1, "SUN 12Can58 conjunct JUP/MID at 13Can43"},
        {8, 1, "ASC 22Sco16 conjunct URA/NEP at 22Sco25"},
        {24, 1, "Print hardcopy?  Y/N  "}}},
  });
}

TEST(OptionsMenuRun, SupplementalTableAndMonochromeWheel) {
  ScratchDir dir;
  RunResult supplemental = RunHeadless(dir, kChart + "3\n");
  EXPECT_EQ(supplemental.At(2, 25, 25), "SUPPLEMENTAL CALCULATIONS");
  EXPECT_EQ(supplemental.At(6, 3, 20), "Julian Day:  2442964");
  EXPECT_EQ(supplemental.At(8, 3, 26), "Sidereal Time: 10h 25m 49s");
  EXPECT_EQ(supplemental.At(23, 40, 28), "Press any key to continue...");

  RunResult table = RunHeadless(dir, kChart + "4\n");
  EXPECT_EQ(table.At(3, 1, 23), "DATE: 7.4.1976   TIME: ");
  EXPECT_TRUE(table.RowContains(5, "POSITIONS OF SUN, MOON, AND PLANETS   TROPICAL ZODIAC"));

  RunResult mono = RunHeadless(dir, kChart + "5\n", {"--mono"});
  EXPECT_EQ(mono.At(13, 1, 73),
            "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION    ");
  RunResult monoBack = RunHeadless(dir, kChart + "5\nx", {"--mono"});
  // The error was written on row 13, just below item 5. After a key the whole row must be blank
  // again while the item on row 12 stays.
  EXPECT_EQ(monoBack.At(13, 1, 80), std::string(80, ' '));
  EXPECT_EQ(monoBack.At(12, 20, 38), " 5   REDISPLAY CHART IN GRAPHIC FORMAT");
}

TEST(OptionsMenuRun, BirthTimePmZeroListsNoAnglesInAspects) {
  ScratchDir dir;
  // Only the time differs from kChart: 0 in place of 3.30. With the angles left out the list fits
  // one screen, so the hardcopy question comes up without a key for a second page.
  RunResult run = RunHeadless(dir, "2\n7.4.1976\npm\n0\n5\n74.00\n40.45\nyn1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& row : run.rows) {
    EXPECT_EQ(row.find("ASC"), std::string::npos) << row;
    EXPECT_EQ(row.find("MID"), std::string::npos) << row;
  }
  EXPECT_TRUE(run.RowContains(22, "Internal Communication Index:   45"));
  EXPECT_TRUE(run.RowContains(24, "Print hardcopy?"));
}

TEST(OptionsMenuRun, AsciiFileHardcopiesHoldTheBatchReports) {
  const struct {
    const char* item;
    const char* report;
  } cases[] = {{"1\nx", "aspects"}, {"2\nx", "midpoints"}};
  for (const auto& c : cases) {
    ScratchDir dir;
    // A sixth value of 2 sends hardcopies to an ASCII file, so the y below is followed by a file
    // name. BatchReport runs in the same directory and so under the same set-up.
    dir.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
    RunResult run = RunHeadless(dir, kChart + c.item + "yREPORT.TXT\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.At(1, 22, 24), "CALCULATION OPTIONS MENU") << c.report;
    ASSERT_TRUE(dir.Exists("REPORT.TXT")) << c.report;
    std::string file = dir.Read("REPORT.TXT");
    EXPECT_EQ(file, BatchReport(dir, c.report)) << c.report;
    EXPECT_EQ(file.find("For more"), std::string::npos) << "the file pass has no pauses";
  }
}

TEST(OptionsMenuRun, PrinterFaults) {
  ScratchDir dir;
  const std::vector<std::string> noPrinter = {"--printer", "file:/nonexistent-dir/printer"};
  // At the start of the aspect listing: a short message and the main menu.
  RunResult aspects = RunHeadless(dir, kChart + "1\nxy ", noPrinter);
  ASSERT_EQ(aspects.status, 0) << aspects.err;
  EXPECT_EQ(aspects.At(1, 1, 16), "Printer error...");
  // The first x passes the pause, y asks for the hardcopy and the space answers the printer
  // prompt; the last x acknowledges the error.
  RunResult menu = RunHeadless(dir, kChart + "1\nxy x", noPrinter);
  EXPECT_EQ(menu.At(4, 31, 9), "MAIN MENU");

  // At the midpoint list output: the printer dialogue, then the list is sent again.
  RunResult midpoints = RunHeadless(dir, kChart + "2\nxy ", noPrinter);
  EXPECT_EQ(midpoints.At(1, 1, 29), "Printer device not available.");
  EXPECT_TRUE(midpoints.RowContains(4, "Was printer turned on (Y/N) ? "));
  // n answers the dialogue's question and x sends the list again. The printer is still missing, so
  // the same dialogue must return.
  RunResult retried = RunHeadless(dir, kChart + "2\nxy n\nx", noPrinter);
  EXPECT_EQ(retried.At(1, 1, 29), "Printer device not available.") << "retried, failed again";
  EXPECT_EQ(retried.At(4, 1, 30), "Was printer turned on (Y/N) ? ");
}

}  // namespace
}  // namespace celestra::testing
