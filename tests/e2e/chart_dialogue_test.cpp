// The birth-data dialogue, the first display of a chart and its hardcopy, through the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// The 2 picks the chart from the main menu, and the answers follow in the order of the prompts.
// The last y answers All OK as a single key without a line end, so keys appended by a test go
// straight to the hardcopy question.
constexpr const char* kNewYorkChart = "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny";

TEST(BirthDataDialogue, XAtTheDateReturnsToTheMainMenu) {
  ExpectScreens({
      {"X", "2\nX\n", {{4, 31, "MAIN MENU"}}},
      {"x", "2\nx\n", {{4, 31, "MAIN MENU"}}},
  });
}

// The check is on the form, two dots, and not on the values: month 13 and day 45 pass. An empty
// answer repeats the prompt on row 2, while a malformed one puts it on row 4, below the message.
// Year 66 needs a confirming key, but 0 and -44 go straight on to AM*PM.
TEST(BirthDataDialogue, DateFormChecks) {
  ExpectScreens({
      {"empty date, asked again", "2\n\n", {{3, 60, "X to Exit"}, {2, 1, "DATE: MM.DD.YYYY ? "}}},
      {"year only", "2\n1990\n", {{3, 50, "Must use MM.DD.YYYY format"}}},
      {"one dot, asked again below",
       "2\n1.1990\n",
       {{3, 50, "Must use MM.DD.YYYY format"}, {4, 1, "DATE: MM.DD.YYYY ? "}}},
      {"first century", "2\n12.25.0066\n", {{3, 45, "1st century A.D. Correct Y/N ? "}}},
      {"first century refused",
       "2\n12.25.0066\nn",
       {{4, 1, "DATE: MM.DD.YYYY ? "}, {3, 45, std::string(34, ' ')}}},
      {"first century kept", "2\n12.25.0066\ny", {{2, 1, "AM*PM ? "}}},
      {"year zero taken", "2\n1.1.0\n", {{2, 1, "AM*PM ? "}}},
      {"negative year taken", "2\n1.1.-44\n", {{2, 1, "AM*PM ? "}}},
      {"month and day unchecked", "2\n13.45.2000\n", {{2, 1, "AM*PM ? "}}},
  });
}

// Two hints with different lifetimes are followed here. The summertime hint in row 24 depends on
// the date and stays until the zone is entered; the one from column 45 stands beside the current
// prompt and moves down a row after PM. The runs of blanks are longer than the hints, 52 against
// 51 characters in row 24, so a leftover last letter would be caught.
TEST(BirthDataDialogue, HintsComeAndGo) {
  ExpectScreens({
      {"summertime and the unknown time hint",
       "2\n7.4.1976\n",
       {{24, 1, "Summertime - Daylight Savings Time may be in effect"},
        {2, 45, "If birthtime is unknown, enter PM"}}},
      {"no summertime in winter", "2\n1.4.1976\n", {{24, 1, "          "}}},
      {"after PM the hint moves to the time",
       "2\n7.4.1976\npm\n",
       {{3, 45, "If birthtime is unknown, enter 0 "}, {2, 45, std::string(34, ' ')}}},
      {"after AM", "2\n7.4.1976\nam\n", {{3, 45, std::string(34, ' ')}}},
      {"summertime until the zone", "2\n7.4.1976\npm\n3.30\n", {{24, 1, "Summertime"}}},
      {"summertime gone after the zone",
       "2\n7.4.1976\npm\n3.30\n5\n",
       {{24, 1, std::string(52, ' ')}}},
      {"time must be a number", "2\n1.4.1976\npm\nabc\n", {{4, 1, "?Redo from start"}}},
  });
}

TEST(BirthDataDialogue, SignCheckAndItsNoBranch) {
  // Ends after the time, so that each case brings its own zone and longitude. The January date
  // raises no summertime hint, which would share row 24 with the warning.
  const std::string toLongitude = "2\n1.4.1976\npm\n3.30\n";
  const std::string latitude = "LATITUDE:   DD.MM ? ";
  // West is positive for both values, so zone 5 goes with 74 and clashes with -74. Zone 0 has no
  // sign to compare, and there the distance from Greenwich decides: 0.10 passes and 30 brings the
  // warning.
  ExpectScreens({
      {"warning",
       toLongitude + "5\n-74.00\n",
       {{24, 1, "Sign of longitude does not match sign of time zone.  Continue (Y/N) ? "}}},
      {"no: the typed value is erased and the longitude asked again on its row",
       toLongitude + "5\n-74.00\nn",
       {{5, 1, "LONGITUDE: DDD.MM ?           "}, {24, 1, "          "}}},
      {"yes", toLongitude + "5\n-74.00\ny", {{6, 1, latitude}}},
      {"signs agree", toLongitude + "5\n74.00\n", {{6, 1, latitude}}},
      {"zone 0 near Greenwich", toLongitude + "0\n0.10\n", {{6, 1, latitude}}},
      {"zone 0 far from Greenwich", toLongitude + "0\n30\n", {{24, 1, "Sign of longitude"}}},
  });
}

// The new pass starts on row 9, right below the old one, and the screen is not cleared. One pass
// therefore takes eight rows, which the scrolling tests below build on.
TEST(BirthDataDialogue, NoAtAllOkAsksEverythingAgain) {
  ExpectScreens({{"N at All OK",
                  "2\n1.4.1976\npm\n3.30\n5\n74\n40\nn",
                  {{8, 1, "All OK?  Y/N  N"}, {9, 1, "DATE: MM.DD.YYYY ? "}}}});
}

// A dialogue line with a hint from column 45.
std::string WithHint(const std::string& line, const std::string& hint) {
  // The line may have at most 44 characters, or the unsigned subtraction wraps. For the seven
  // characters of "AM*PM ?" it adds 37 blanks, so the hint starts in column 45.
  return line + std::string(44 - line.size(), ' ') + hint;
}

// Three passes answered N fill the screen, so the fourth runs at the bottom and every line
// scrolls. The typed lines above the fixed row 24 stay intact, the hints beside the prompts are
// erased where they have moved to, and the row-24 hints never land on a typed line.
TEST(BirthDataDialogue, ScrolledDialogueKeepsItsLinesAndErasesItsHints) {
  // The eight rows one refused pass leaves behind, without trailing blanks because the screen is
  // compared trimmed.
  const std::vector<std::string> pass = {"DATE: MM.DD.YYYY ? 7.4.1976",
                                         "AM*PM ? pm",
                                         "TIME: HH.MM ? 3.30",
                                         "TIME ZONE IN HOURS:  HH.MM ? 5",
                                         "LONGITUDE: DDD.MM ? 74.00",
                                         "LATITUDE:   DD.MM ? 40.45",
                                         "",
                                         "All OK?  Y/N  N"};
  const std::string summertime = "Summertime - Daylight Savings Time may be in effect";
  const std::string unknownTime = "If birthtime is unknown, enter ";
  const std::string date = "DATE: MM.DD.YYYY ? 7.4.1976";
  const std::string pm = "AM*PM ? pm";
  const std::string time = "TIME: HH.MM ? 3.30";
  const std::string zone = "TIME ZONE IN HOURS:  HH.MM ? 5";
  // Each case stops the fourth pass at a different prompt. After N at the sign warning the screen
  // does not scroll back: the longitude prompt is asked again on row 22 and the row below it stays
  // empty.
  struct Case {
    const char* keys;                // typed in the fourth pass
    std::vector<std::string> lines;  // its lines, the last one the cursor's row
    std::string row24;
  } cases[] = {
      {"7.4.1976\n", {date, WithHint("AM*PM ?", unknownTime + "PM")}, summertime},
      {"7.4.1976\npm\n", {date, pm, WithHint("TIME: HH.MM ?", unknownTime + "0")}, summertime},
      {"7.4.1976\nam\n", {date, "AM*PM ? am", "TIME: HH.MM ?"}, summertime},
      {"7.4.1976\npm\n3.30\n", {date, pm, time, "TIME ZONE IN HOURS:  HH.MM ?"}, summertime},
      {"7.4.1976\npm\n3.30\n5\n", {date, pm, time, zone, "LONGITUDE: DDD.MM ?"}, ""},
      {"7.4.1976\npm\n3.30\n5\n-74.00\n",
       {date, pm, time, zone, "LONGITUDE: DDD.MM ? -74.00", ""},
       "Sign of longitude does not match sign of time zone.  Continue (Y/N) ?"},
      {"7.4.1976\npm\n3.30\n5\n-74.00\nn", {date, pm, time, zone, "LONGITUDE: DDD.MM ?", ""}, ""},
      {"7.4.1976\npm\n3.30\n5\n-74.00\ny40.45\n",
       {date, pm, time, zone, "LONGITUDE: DDD.MM ? -74.00", "LATITUDE:   DD.MM ? 40.45", "",
        "All OK?  Y/N"},
       ""},
  };
  std::string rounds = "2\n";
  for (int i = 0; i < 3; ++i) rounds += "7.4.1976\npm\n3.30\n5\n74.00\n40.45\nn";
  for (const auto& c : cases) {
    // A new directory for each case keeps one run's files from reaching the next.
    ScratchDir dir;
    auto run = RunHeadless(dir, rounds + c.keys);
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) lines.insert(lines.end(), pass.begin(), pass.end());
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // The dialogue scrolls within rows 1 to 23, so the last 23 lines written are what remains.
    // Three passes give 24 lines; a fourth pass of two lines makes 26, and the first three are
    // gone from the top.
    std::vector<std::string> expected(lines.end() - 23, lines.end());
    // Row 24 is outside the scrolling part and holds just the hint or warning of the moment; row
    // 25 stays empty.
    expected.push_back(c.row24);
    expected.push_back("");
    EXPECT_EQ(TrimmedRows(run), expected) << c.keys;
  }
}

// After passes that filled the screen, a date refused or a first-century year not confirmed
// asks the date again at row 4, over the lines of older passes: each row the dialogue writes
// from there on shows only its own prompt, answer and hint, nothing of what stood there.
TEST(BirthDataDialogue, DateAskedAgainAtRowFourShowsNothingOfTheOlderLines) {
  const std::string unknownTime = "If birthtime is unknown, enter ";
  const std::string date = "DATE: MM.DD.YYYY ? 7.4.1976";
  const std::string pm = "AM*PM ? pm";
  const std::string time = "TIME: HH.MM ? 3.30";
  struct Case {
    const char* keys;                // typed in the fourth pass
    const char* row3;                // what row 3 shows from column 45
    std::vector<std::string> lines;  // rows 4 on, the last one the cursor's row
  } cases[] = {
      {"1990\n7.4.1976\n",
       "     Must use MM.DD.YYYY format",
       {date, WithHint("AM*PM ?", unknownTime + "PM")}},
      {"1990\n7.4.1976\npm\n",
       "     Must use MM.DD.YYYY format",
       {date, pm, WithHint("TIME: HH.MM ?", unknownTime + "0")}},
      {"1990\n7.4.1976\npm\nabc\n",
       "     Must use MM.DD.YYYY format",
       {date, pm, WithHint("TIME: HH.MM ? abc", unknownTime + "0"), "?Redo from start",
        "TIME: HH.MM ?"}},
      {"7.4.0066\nn7.4.1976\npm\n3.30\n", "", {date, pm, time, "TIME ZONE IN HOURS:  HH.MM ?"}},
      {"7.4.0066\nn7.4.1976\npm\n3.30\n5\n74.00\n40.45\n",
       "",
       {date, pm, time, "TIME ZONE IN HOURS:  HH.MM ? 5", "LONGITUDE: DDD.MM ? 74.00",
        "LATITUDE:   DD.MM ? 40.45", "", "All OK?  Y/N"}},
  };
  std::string rounds = "2\n";
  for (int i = 0; i < 3; ++i) rounds += "7.4.1976\npm\n3.30\n5\n74.00\n40.45\nn";
  for (const auto& c : cases) {
    ScratchDir dir;
    auto run = RunHeadless(dir, rounds + c.keys);
    const std::vector<std::string> rows = TrimmedRows(run);
    const std::string row3 = rows[2].size() > 44 ? rows[2].substr(44) : "";
    EXPECT_EQ(row3, c.row3) << c.keys;
    const std::vector<std::string> shown(rows.begin() + 3,
                                         rows.begin() + 3 + static_cast<long>(c.lines.size()));
    EXPECT_EQ(shown, c.lines) << c.keys;
    EXPECT_EQ(run.rows.size(), 25u);
  }
}

// The first display writes the table below the dialogue without clearing the screen. After a
// rejected date, or after passes that filled the screen, the table still ends above the
// hardcopy question: the screen moves up and the table is the one of an undisturbed run.
TEST(ChartTable, FirstDisplayStaysAboveTheHardcopyQuestion) {
  ScratchDir dir;
  const auto plain = TrimmedRows(RunHeadless(dir, kNewYorkChart));
  // The size is asserted before any indexing, since a shorter result would be read past its end.
  ASSERT_EQ(plain.size(), 25u);
  ASSERT_EQ(plain[9], "Calculating...");
  ASSERT_EQ(plain[23], "Print hardcopy?  Y/N");
  // The eleven rows 11 to 21 of the undisturbed run, taken as the pattern for the disturbed ones.
  const std::vector<std::string> table(plain.begin() + 10, plain.begin() + 21);
  std::string rounds;
  for (int i = 0; i < 3; ++i) rounds += "7.4.1976\npm\n3.30\n5\n74.00\n40.45\nn";
  // Drops the leading "2\n", because the runs below are already inside the dialogue when these
  // answers come.
  const std::string chart = std::string(kNewYorkChart).substr(2);
  // The rejected date starts the dialogue on row 4 instead of 1, which would put Calculating on
  // row 13 and the end of the table on row 24. The question needs that row, so the screen moves up
  // by one: Calculating is on row 12 and the table on rows 13 to 23. The filled screen must end in
  // the same place.
  for (const std::string& keys : {"2\n1990\n" + chart, "2\n" + rounds + chart}) {
    const auto rows = TrimmedRows(RunHeadless(dir, keys));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[11], "Calculating...") << keys;
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 12, rows.begin() + 23), table) << keys;
    EXPECT_EQ(rows[23], "Print hardcopy?  Y/N") << keys;
    EXPECT_EQ(rows[24], "") << keys;
  }
}

// The cusps run down the columns, three to each, and a column is 14 characters wide. Cusp 12 is
// thus third in the fourth column: row 21, column 3 * 14 + 1 = 43.
TEST(ChartTable, FirstDisplayFollowsTheDialogue) {
  ExpectScreens({{"first display",
                  kNewYorkChart,
                  {{1, 1, "DATE: MM.DD.YYYY ? "},
                   {10, 1, "Calculating..."},
                   {12, 1, "POSITIONS OF SUN, MOON, AND PLANETS   TROPICAL ZODIAC"},
                   {13, 1, "SUN "},
                   {16, 1, "VEN "},
                   {18, 1, "PLACIDUS HOUSE CUSPS"},
                   {19, 1, "1  "},
                   {21, 43, "12 "},
                   {24, 1, "Print hardcopy?  Y/N    "}}}});
}

TEST(ChartTable, AsciiFileHardcopy) {
  ScratchDir dir;
  // With 2 as the sixth value, y at the hardcopy question leads to a file name prompt. Tests that
  // leave this value out reach the printer with the same y.
  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
  auto run = RunHeadless(dir, std::string(kNewYorkChart) + "y" + "CHART1.TXT\n");
  ASSERT_TRUE(dir.Exists("CHART1.TXT")) << run.out;
  std::string file = dir.Read("CHART1.TXT");
  // The heading does not repeat the answers as typed: pm appears as PM and 74.00 as 74.
  std::string start =
      " \r\n\r\nDATE: 7.4.1976   TIME: 3.30 PM  TIME ZONE: 5  LONG: 74  LAT: 40.45\r\n\r\n"
      "POSITIONS OF SUN, MOON, AND PLANETS   TROPICAL ZODIAC\r\nSUN ";
  EXPECT_EQ(file.substr(0, start.size()), start);
  // The same chart from the batch command has the same text, with LF line ends.
  auto batch = RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM",
                                "--zone", "5", "--long", "74.00", "--lat", "40.45"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::string lf;
  // Drops a carriage return just where a line feed follows. A stray one elsewhere stays in the
  // text and makes the comparison fail.
  for (std::size_t i = 0; i < file.size(); ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) lf += file[i];
  EXPECT_EQ(batch.out, lf);
  // X at the file name prompt writes nothing.
  ScratchDir other;
  other.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
  RunHeadless(other, std::string(kNewYorkChart) + "yx\n");
  // Both spellings are checked, because on a file system that tells case apart the answer could
  // have become a file under either name.
  EXPECT_FALSE(other.Exists("x"));
  EXPECT_FALSE(other.Exists("X"));
}

TEST(ChartTable, FirstDisplayHardcopyByteForByte) {
  // The nodes and the Part of Fortune on: their column keeps the eleven characters of their
  // position texts, and the cusps title of a first display has no room made for remarks. The
  // ASCII file, the printer and the batch command hold the same text with their own line ends.
  auto report = [](const std::string& sep, const std::string& end) {
    // A table column is 13 characters wide with gaps of two between columns. This is an empty one;
    // the 32 blanks after Venus are two empty columns and the three gaps around them, 2 * 13 + 3 *
    // 2.
    const std::string b13(13, ' ');
    return " " + end + end + "DATE: 7.4.1976   TIME: 3.30 PM  TIME ZONE: 5  LONG: 74  LAT: 40.45" +
           end + end + "POSITIONS OF SUN, MOON, AND PLANETS   TROPICAL ZODIAC" + end +
           "SUN 12Can58    MAR 28Leo44    URA 03Sco03 R  MNN 09Sco25  " + b13 + sep +
           "MOO 14Lib37    JUP 22Tau51    NEP 11Sag47 R  MSN 09Tau25  " + b13 + sep +
           "MER 00Can31    SAT 03Leo25    PLU 09Lib01    PF  23Aqu56  " + b13 + sep +
           "VEN 17Can33  " + std::string(32, ' ') + b13 + "  " + b13 + end + end +
           "PLACIDUS HOUSE CUSPS" + end + "1  22Sco16    4  04Pis36    7  22Tau16    10 04Vir36" +
           sep + "2  22Sag38    5  06Ari15    8  22Gem38    11 06Lib15" + sep +
           "3  28Cap05    6  01Tau34    9  28Can05    12 01Sco34" + end;
  };
  ScratchDir file;
  // The fifth value, 11111, switches the extra points on, and the sixth sends the hardcopy to a
  // file.
  file.Write("CUSTOM.ZOD", "0,0,0,0,11111,2");
  auto toFile = RunHeadless(file, std::string(kNewYorkChart) + "yCHART1.TXT\n");
  ASSERT_TRUE(file.Exists("CHART1.TXT")) << toFile.out;
  EXPECT_EQ(file.Read("CHART1.TXT"), report("\r\n", "\r\n"));

  ScratchDir paper;
  // Without the sixth value the hardcopy goes to the printer, and the blank after y answers the
  // wait for the printer.
  paper.Write("CUSTOM.ZOD", "0,0,0,0,11111");
  auto toPrinter = RunHeadless(paper, std::string(kNewYorkChart) + "y ",
                               {"--printer", "file:" + paper.path() + "/printed.txt"});
  ASSERT_TRUE(paper.Exists("printed.txt")) << toPrinter.out;
  std::string printed = paper.Read("printed.txt");
  // The printer starts a new line at each carriage return, so the page has CR LF throughout;
  // the printer-ready wait may open it with a line end of its own.
  if (printed.rfind("\r\n \r\n", 0) == 0) printed.erase(0, 2);
  EXPECT_EQ(printed, report("\r\n", "\r\n"));

  // The batch command gets the same switches through --custom and writes to standard output with
  // plain line feeds.
  auto batch = RunProgram(file, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM",
                                 "--zone", "5", "--long", "74.00", "--lat", "40.45", "--report",
                                 "table", "--custom", "0,0,0,0,11111"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.out, report("\n", "\n"));
}

TEST(ChartTable, AsciiFileInADirectoryThatDoesNotExist) {
  // Path not found, whether the directory is missing or a file stands in its place.
  const std::string keys = std::string(kNewYorkChart) + "y";
  const std::vector<TextAt> pathNotFound = {{25, 1, "ERROR =  76    Error line =  310"}};
  ExpectScreens({{"missing directory", keys + "NO/SUCH/DIR.TXT\n", pathNotFound},
                 {"file for a directory", keys + "CHART1.TXT/X.TXT\n", pathNotFound}},
                [](const ScratchDir& dir) {
                  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,2");
                  // An empty file where the second case needs a directory. The system reports this
                  // differently from a missing directory, yet both must end in error 76.
                  dir.Write("CHART1.TXT", "");
                });
}

TEST(ChartTable, PrinterOffThenRetryPrintsFromTheOpeningStep) {
  ScratchDir dir;
  // A printer that is off on the first try and on afterwards.
  dir.Write("printer.sh", "if [ -f on ]; then cat >> printed.txt; else touch on; exit 1; fi\n");
  // The n answers whether the printer was turned on, and k is the key that starts the second try.
  auto run = RunHeadless(dir, std::string(kNewYorkChart) + "y" + "x " + "n\n" + "k",
                         {"--printer", "sh printer.sh"});
  ASSERT_TRUE(dir.Exists("printed.txt")) << run.out;
  std::string printed = dir.Read("printed.txt");
  // The retry begins with the blank line and the heading. The line end that the ready wait puts
  // before a first try is absent here.
  EXPECT_EQ(printed.substr(0, 15), " \r\n\r\nDATE: 7.4.");
  EXPECT_NE(printed.find("PLACIDUS HOUSE CUSPS"), std::string::npos);

  ScratchDir seen;
  seen.Write("printer.sh", "exit 1\n");
  auto dialogue =
      RunHeadless(seen, std::string(kNewYorkChart) + "y ", {"--printer", "sh printer.sh"});
  // The printer dialogue takes over the screen from row 1, replacing the chart.
  EXPECT_EQ(dialogue.At(1, 1, 29), "Printer device not available.");
  EXPECT_EQ(dialogue.At(4, 1, 30), "Was printer turned on (Y/N) ? ");
  auto online =
      RunHeadless(seen, std::string(kNewYorkChart) + "y n\n", {"--printer", "sh printer.sh"});
  EXPECT_EQ(online.At(6, 1, 60), "Put printer on-line and we will try again.  Press any key...");
}

TEST(ChartTable, PrinterAnswersYesThenNoEndInTheGenericReport) {
  ScratchDir dir;
  auto run = RunHeadless(dir, std::string(kNewYorkChart) + "y y\nn\n",
                         {"--printer", "/nonexistent/printer"});
  // Answering yes and then no leaves the dialogue without a retry. The report then carries error
  // 25 for a command that fails, where one that does not finish gives 24.
  EXPECT_TRUE(run.RowContains(8, "A parallel printer connected to LPT1: should print.")) << run.out;
  EXPECT_TRUE(run.RowContains(10, " 25 ")) << run.out;
  EXPECT_TRUE(run.RowContains(10, "Error line = ")) << run.out;
  // One more key leaves the report for the main menu.
  auto back = RunHeadless(dir, std::string(kNewYorkChart) + "y y\nn\nk",
                          {"--printer", "/nonexistent/printer"});
  EXPECT_EQ(back.At(4, 31, 9), "MAIN MENU");
}

TEST(ChartTable, PrinterHardcopyOpensWithTheCarriageReturnOfTheReadyWait) {
  // The same bytes whether the printer is a file or a command.
  for (const char* sink : {"file:printed.txt", "sh printer.sh"}) {
    // Both sinks write to printed.txt and the script appends, so each needs a directory of its
    // own.
    ScratchDir dir;
    dir.Write("printer.sh", "cat >> printed.txt\n");
    RunHeadless(dir, std::string(kNewYorkChart) + "y ", {"--printer", sink});
    ASSERT_TRUE(dir.Exists("printed.txt")) << sink;
    EXPECT_EQ(dir.Read("printed.txt").substr(0, 17), "\r\n \r\n\r\nDATE: 7.4.") << sink;
  }
}

// Sets an environment variable for the programs run while it lives.
class ScopedEnv {
 public:
  // The last argument of setenv allows replacing a value that is already set. Programs started
  // afterwards inherit the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  // Removes the variable; a value from before the object was made is not put back.
  ~ScopedEnv() { unsetenv(name_); }
  // A copy would unset the variable at its own end while the first object still counts on it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Keeps the pointer and not the text, so the name must outlive the object. String literals do.
  const char* name_;
};

TEST(ChartTable, PrinterCommandThatNeverEndsIsADeviceTimeout) {
  ScopedEnv timeout("CELESTRA_PRINTER_TIMEOUT", "0.5");
  // A printer command that hangs on the first try and prints afterwards: the printer dialogue,
  // and "try again" prints the table.
  ScratchDir dir;
  // The exec puts sleep in the place of the shell, so there is a single process to stop when the
  // time is up. The mark is made before the hang, so the second try prints.
  dir.Write("printer.sh",
            "if [ -f on ]; then cat >> printed.txt; else touch on; exec sleep 60; fi\n");
  auto run = RunHeadless(dir, std::string(kNewYorkChart) + "y " + "n\n" + "k",
                         {"--printer", "sh printer.sh"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(dir.Exists("printed.txt")) << run.out;
  EXPECT_NE(dir.Read("printed.txt").find("PLACIDUS HOUSE CUSPS"), std::string::npos);
  // Runs sleep itself as the printer, because the mark left in this directory would let the script
  // print at once.
  auto dialogue = RunHeadless(dir, std::string(kNewYorkChart) + "y ", {"--printer", "sleep 60"});
  EXPECT_EQ(dialogue.At(1, 1, 29), "Printer device not available.");
  // The generic report at the end of the dialogue names the device timeout.
  auto report =
      RunHeadless(dir, std::string(kNewYorkChart) + "y y\nn\n", {"--printer", "sleep 60"});
  EXPECT_TRUE(report.RowContains(10, " 24 ")) << report.out;

  // Replaces the value set above until the test ends. A text that is no number stops the program
  // with status 2 and a message naming the variable.
  ScopedEnv bad("CELESTRA_PRINTER_TIMEOUT", "soon");
  auto refused = RunHeadless(dir, "9");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("CELESTRA_PRINTER_TIMEOUT"), std::string::npos) << refused.err;
}

// Latitude 70 lies beyond the limit of 66 degrees in the message. The dialogue shows the error on
// the screen, while the batch command writes it to standard error and ends with 3.
TEST(ChartCalculation, HighLatitudeReportsTheLatitudeMessage) {
  ScratchDir dir;
  auto run = RunHeadless(dir, "2\n1.4.1976\npm\n3.30\n5\n74\n70\ny");
  EXPECT_TRUE(run.RowContains(
      12, "ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE GREATER THAN 66 DEGREES"))
      << run.out;
  EXPECT_EQ(run.At(13, 1, 4), "ERL=");
  auto batch = RunProgram(dir, {"chart", "--date", "1.4.1976", "--time", "3.30", "--ampm", "PM",
                                "--zone", "5", "--long", "74", "--lat", "70"});
  EXPECT_EQ(batch.status, 3);
  EXPECT_NE(batch.err.find("LATITUDE GREATER THAN 66 DEGREES"), std::string::npos);
}

TEST(ChartBatch, BadInputNeverGivesNaN) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> inputs = {
      {"13.45.2000", "3.30", "5", "74", "40"}, {"1.1.0", "3.30", "5", "74", "40"},
      {"1.1.-500", "25.99", "5", "74", "40"},  {"6.1.2000", "3.30", "-3", "-200", "89.59"},
      {"6.1.9999", "3.30", "5", "400", "-60"},
  };
  for (const auto& in : inputs) {
    auto run = RunProgram(dir, {"chart", "--date", in[0], "--time", in[1], "--ampm", "AM", "--zone",
                                in[2], "--long", in[3], "--lat", in[4], "--json"});
    // Values out of their range are refused (2), the others give a chart or the program's
    // calculation failure.
    EXPECT_TRUE(run.status == 0 || run.status == 2 || run.status == 3) << in[0] << run.err;
    EXPECT_EQ(run.out.find("nan"), std::string::npos) << in[0];
    EXPECT_EQ(run.out.find("null"), std::string::npos) << in[0];
  }
}

TEST(ChartBatch, BadArgumentsExitTwoNamingThem) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    // The option that the message must name. The first case lacks several options, and --date is
    // the one reported.
    const char* named;
  } cases[] = {
      {{"chart", "--time", "3.30"}, "--date"},
      {{"chart", "--date", "1990", "--time", "1", "--ampm", "AM", "--zone", "5", "--long", "7",
        "--lat", "4"},
       "--date"},
      {{"chart", "--date", "1.1.1990", "--time", "x", "--ampm", "AM", "--zone", "5", "--long", "7",
        "--lat", "4"},
       "--time"},
      {{"chart", "--date", "1.1.1990", "--time", "1", "--ampm", "AM", "--zone", "5", "--long", "7",
        "--lat", "4", "--report", "bogus"},
       "--report"},
      {{"chart", "--frob"}, "--frob"},
  };
  for (const auto& c : cases) {
    auto run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace celestra::testing
