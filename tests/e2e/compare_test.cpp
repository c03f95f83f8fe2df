// Chart comparison and FIND COMPATIBLE CHARTS through the real program: the criteria screen and
// its answers, the record-number listing, the report to a file, the printer and the screen,
// Esc, and the compare and search batch commands.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>

#include "tests/e2e/headless_run.hpp"
#include "tests/support/generated_charts.hpp"
#include "tests/support/saved_charts.hpp"

namespace celestra::testing {
namespace {

using compare::testing::SavedChart;

// JOHN and MARY ANN meet a trine and a square of their Venuses either way round (525 and -672,
// total 1197); PAT is apart from both by no aspect at all.
std::vector<database::ChartRecord> ThreeCharts() {
  // The order fixes the record numbers used throughout the tests: JOHN is 1, MARY ANN is 2 and PAT
  // is 3.
  const SavedChart john = compare::testing::JohnSmith();
  const SavedChart mary = compare::testing::MaryAnnJones();
  SavedChart pat;
  pat.first = "PAT";
  pat.last = "KIM";
  pat.sex = "F";
  pat.date = "07.04.1960";
  pat.At(350);
  return {john.Record(), mary.Record(), pat.Record()};
}

// Writes the chart file and an index to match it in length. The index names go by position alone
// and repeat after seven, so the eighth record is SMITH,JOHN again, whatever name the record
// itself holds. Only the numbers, counted from 1, tie an index line to its record.
void WriteChartFile(const ScratchDir& dir, const std::vector<database::ChartRecord>& records) {
  dir.Write("CHART.ZOD", compare::testing::FileBytes(records));
  std::string index;
  const char* names[] = {"SMITH,JOHN", "JONES,MARY ANN", "KIM,PAT", "DOE,JANE",
                         "ROE,RICK",   "LOW,LIZ",        "HAY,HAL"};
  for (std::size_t n = 0; n < records.size(); ++n)
    index += std::string(names[n % 7]) + ", " + std::to_string(n + 1) + " \r\n";
  dir.Write("POINTER.ZOD", index);
}

// The batch commands end their lines with a line feed and the report files with carriage return
// and line feed, so batch output passes through here before the two are compared.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Callers that mean one match number include the comma, as in "MATCH #1,", so that "MATCH #10," is
// not counted with it; "MATCH #" alone counts the matches of all primaries.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Item 4, then every criterion up to the target: no sex rule, no year limits, the minimums.
std::string Criteria(const std::string& harmonious = "0000", const std::string& total = "0000",
                     const std::string& ratio = "0") {
  // The string starts at the question about males and females: N, four empty answers for the year
  // limits, then the three minimums. Callers put the menu item and the choice of charts in front,
  // and the target letter behind.
  return "N\n\n\n\n\n" + harmonious + "\n" + total + "\n" + ratio + "\n";
}

TEST(FindCompatibleChartsRun, CriteriaScreen) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // Each case gives the keys and the texts expected at a row and column, both counted from 1. The
  // keys stop at the question of interest, so the screen is seen as it waits there.
  const std::vector<ScreenCase> cases = {
      {"criteria screen",
       "4\n",
       {{1, 25, "CRITERIA FOR CHART COMPARISON"},
        {2, 25, "-----------------------------"},
        {4, 1, "Select charts for comparison (enter ALL or R to Review) ? "},
        {6, 1, "Compare selected chart(s) just among themselves (J)"},
        {7, 1, "or against the entire database as refined below (DB) ?"},
        {9, 1, "Only compare males to females  Y/N ?"},
        {11, 8, "MALES"},
        {15, 7, "FEMALES"},
        {17, 1, "Youngest birth-year limit (e.g., 1965) ?"},
        {21, 1, "Minimum Compatibility Index (H/I ratio) (e.g., 1.5) ?"},
        {23, 1, "Write results to File (F), Printer (P), or Screen (S) ?"}}},
      {"two target letters",
       "4\nALL\n" + Criteria() + "FS\n",
       {{20, 55, "Select just one option..."}}},
      {"file name",
       "4\nALL\n" + Criteria() + "f\n",
       {{24, 1, "Name of file (e.g., B:CLIENT54.ZOD) ? "}}},
  };
  ExpectScreens(dir, cases);
  // "x" at a question goes back to the main menu; a wrong answer asks again.
  RunResult left = RunHeadless(dir, "4\nsome\nALL\nx\n");
  // "some" is no valid choice of charts and is asked again, ALL is taken, and the x answers the
  // question after it.
  EXPECT_TRUE(left.RowContains(4, "MAIN MENU")) << left.out;
}

TEST(FindCompatibleChartsRun, AllChartsToAFileAsTheBatchCommandPrintsIt) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // "500" is too short for a minimum and is asked again; "0500" is 500. Had "500" been taken,
  // the ratio would have been 500 and nothing would match.
  RunResult run = RunHeadless(dir, "4\nall\nN\n\n\n\n\n0000\n500\n0500\n0\nF\nout.txt\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.RowContains(4, "MAIN MENU")) << "the search ends without a message";
  const std::string report = dir.Read("out.txt");
  // A pair is searched from both sides, so JOHN and MARY ANN each head an entry with the other as
  // first match. PAT reaches no total of 500 and heads none.
  EXPECT_EQ(Count(report, "MATCH #1,"), 2) << report;
  EXPECT_NE(report.find("JOHN       SMITH        01.15.1950 \r\nMATCH #1,  MARY ANN JONES "
                        "03.20.1955\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("VEN   SQR   VEN     90d  0m   0d  0m       -672.0\r\n"),
            std::string::npos);

  // The same minimum given as an option must lead to the same text as the screen's answers, so a
  // change to one route's report has to be made in the other as well.
  RunResult batch = RunProgram(dir, {"search", "--all", "--min-total", "500"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(WithCrLf(batch.out), report);
}

TEST(FindCompatibleChartsRun, RecordNumbersListedAndTypedThenAmongThemselves) {
  ScratchDir dir;
  std::vector<database::ChartRecord> records = ThreeCharts();
  // The loop adds records 4 to 7. Two of them are replaced just below, which leaves 4 and 6 as
  // charts that are in the file but never selected.
  for (int n = 4; n <= 7; ++n)
    records.push_back(SavedChart{}.At(static_cast<float>(n * 50)).Record());
  records[4] = ThreeCharts()[0];  // record 5 is JOHN again, record 7 ...
  records[6] = ThreeCharts()[1];  // ... MARY ANN again
  WriteChartFile(dir, records);

  RunResult listing = RunHeadless(dir, "4\nR\n");
  ASSERT_EQ(listing.status, 0) << listing.err;
  // Record n stands on row n + 2, so the first is on row 3 and the seventh on row 9, with the
  // question below them on row 23.
  EXPECT_EQ(listing.At(3, 1, 15), "SMITH,JOHN, 1  ");
  EXPECT_EQ(listing.At(9, 1, 12), "HAY,HAL, 7  ");
  EXPECT_EQ(listing.At(23, 1, 53), "Record numbers (<CR> after each - F when Finished) ? ");

  // 5, 5, 7 keeps 5 and 7; the listing brings back the criteria screen, which now asks J or DB.
  RunResult pairing = RunHeadless(dir, "4\nR\n5\n5\n7\nF\n");
  EXPECT_EQ(pairing.At(7, 1, 56), "or against the entire database as refined below (DB) ?  ");

  RunResult run = RunHeadless(dir, "4\nR\n5\n5\n7\nF\nj\n" + Criteria() + "F\nout.txt\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = dir.Read("out.txt");
  // Two records among themselves make two ordered pairs, 5 with 7 and 7 with 5. Records 1 and 2
  // hold the same two people, so a search that went on to the entire database would find more
  // matches than these.
  EXPECT_EQ(Count(report, "MATCH #"), 2) << report;
  EXPECT_EQ(report.find("JOHN       SMITH        01.15.1950 \r\nMATCH #1,  MARY ANN JONES"), 0u)
      << report;
  EXPECT_NE(report.find("MARY ANN   JONES        03.20.1955 \r\nMATCH #1,  JOHN SMITH"),
            std::string::npos);

  // Only the harmonious minimum is given here, and the outcome must still equal the screen's run
  // with all three minimums at zero.
  RunResult batch =
      RunProgram(dir, {"search", "--records", "5,7", "--among", "--min-harmonious", "0"});
  EXPECT_EQ(WithCrLf(batch.out), report);
}

TEST(FindCompatibleChartsRun, EscStopsAnAllSearchOtherKeysDoNot) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // The Esc is already waiting in the keys when the search begins. The report file has been
  // created by then and stays behind empty.
  RunResult stopped = RunHeadless(dir, "4\nALL\n" + Criteria() + "F\nout.txt\n{ESC}");
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_TRUE(dir.Exists("out.txt"));
  EXPECT_EQ(dir.Read("out.txt"), "");

  RunResult went = RunHeadless(dir, "4\nALL\n" + Criteria() + "F\nout.txt\nq");
  // With every minimum at zero even PAT, who has no aspects, matches. Three charts give 3 × 2 = 6
  // ordered pairs, so six matches prove that the q stopped nothing.
  EXPECT_EQ(Count(dir.Read("out.txt"), "MATCH #"), 6);
}

// A chart file of 144 million pairs, none of which reaches a harmonious index of 32001: on one
// processor the whole search is a minute's work or more.
void WriteLongSearch(const ScratchDir& dir) {
  // Each of the 12000 charts is compared with the 11999 others, which makes 143,988,000 ordered
  // pairs. No index is written; the tests that use this file select ALL and never ask for the
  // listing.
  dir.Write("CHART.ZOD",
            compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(12000, 5)));
}

TEST(FindCompatibleChartsRun, EscStopsALongSearchWithoutAMatchAtOnce) {
  ScratchDir dir;
  WriteLongSearch(dir);
  RunLimits limits;
  limits.seconds = 20;
  // The run is held to the processor the test is on now, so that a machine with many of them
  // cannot finish the search early and hide an Esc that went unnoticed. The limit of 20 seconds is
  // well below the time of the full search.
  limits.cpus = {sched_getcpu()};
  RunResult run = RunProgram(dir, {"--keys", "-"},
                             "4\nALL\n" + Criteria("32001") + "F\nout.txt\n{ESC}", limits);
  // A killed run must end the test here, because its status and screen would say nothing about
  // Esc.
  ASSERT_FALSE(run.killed) << "the search was not stopped within " << limits.seconds << " s";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.seconds, 10) << "Esc is read before the first pair";
  EXPECT_TRUE(run.RowContains(4, "MAIN MENU")) << run.out;
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(FindCompatibleChartsRun, TerminalShowsTheSearchAndTakesEscBeforeAnyMatch) {
  if (!TmuxServer::Available()) GTEST_SKIP() << "tmux missing";
  ScratchDir dir;
  WriteLongSearch(dir);
  // The server gets a socket of its own in the scratch directory, which keeps it apart from any
  // tmux session the user has open.
  const TmuxServer tmux(dir.path() + "/tmux.sock");
  // Each call reads the screen afresh, so WaitFor can poll it until the text it waits for appears.
  auto pane = [&] { return tmux.Pane(); };
  // On one processor, as the run above.
  tmux.Run("new-session -d -x 80 -y 25 'cd " + dir.path() + " && TERM=xterm-256color taskset -c " +
           std::to_string(sched_getcpu()) + " " + CELESTRA_BINARY + "; sleep 30'");
  // Keys sent before the menu is up could be lost, hence the wait. The sleep in the command above
  // keeps the pane open after the program ends, so a failure can still show its last screen.
  ASSERT_TRUE(WaitFor([&] { return pane().find("MAIN MENU") != std::string::npos; })) << pane();
  tmux.Run(std::string("send-keys 4 Enter ALL Enter N Enter Enter Enter Enter Enter 32001 Enter ") +
           "0000 Enter 0 Enter F Enter out.txt Enter");
  // All three texts are looked for in one captured screen; separate captures could mix different
  // moments. Only when the search is visibly under way is Esc sent, unlike the headless run, where
  // the key is there from the start.
  ASSERT_TRUE(WaitFor([&] {
    const std::string shown = pane();
    return shown.find("Searching...") != std::string::npos &&
           shown.find("Primary chart =") != std::string::npos &&
           shown.find("Secondary chart =") != std::string::npos;
  })) << pane();
  tmux.Run("send-keys Escape");
  EXPECT_TRUE(WaitFor([&] { return pane().find("MAIN MENU") != std::string::npos; }, 5)) << pane();
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(FindCompatibleChartsRun, ScreenTargetPausesAfterEachEntry) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // A harmonious minimum of 1 leaves out PAT, whose index is zero, so the only entries are JOHN
  // with MARY ANN and the reverse. The first case stops at the pause after the first entry; the
  // blank added in the second is the key that moves on to the next.
  const std::string toScreen = "4\nALL\n" + Criteria("0001") + "S\n";
  const std::vector<ScreenCase> cases = {
      {"first entry",
       toScreen,
       {{1, 1, "Searching..."},
        {4, 1, "Primary chart = 1 "},
        {6, 1, "Secondary chart = 2 "},
        {9, 1, "JOHN       SMITH        01.15.1950 "},
        {10, 1, "MATCH #1,  MARY ANN JONES 03.20.1955"},
        {12, 1, "Communication Index (Harmonious):           +525"},
        {23, 1, "Press any key to continue..."}}},
      {"second entry",
       toScreen + " ",
       {{4, 1, "Primary chart = 2 "},
        {6, 1, "Secondary chart = 1 "},
        {10, 1, "MATCH #1,  JOHN SMITH 01.15.1950"}}},
  };
  ExpectScreens(dir, cases);
}

TEST(FindCompatibleChartsRun, PrinterTargetPrintsTheReport) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // The printer is directed to a file in the scratch directory, where the printed report can be
  // read back like any other.
  RunResult run = RunHeadless(dir, "4\nALL\n" + Criteria("0001") + "P\n",
                              {"--printer", "file:" + dir.path() + "/printed.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string printed = dir.Read("printed.txt");
  EXPECT_EQ(Count(printed, "MATCH #1,"), 2) << printed;
  EXPECT_NE(printed.find("Three Strongest Aspects:"), std::string::npos);
}

TEST(FindCompatibleChartsRun, FailuresOfTheSelection) {
  ScratchDir dir;
  // Only the chart file is written, not the index. The listing of record numbers is made from the
  // index, so R ends with a message while the program itself still ends with status 0.
  dir.Write("CHART.ZOD", compare::testing::FileBytes(ThreeCharts()));
  RunResult noIndex = RunHeadless(dir, "4\nR\n");
  ASSERT_EQ(noIndex.status, 0) << noIndex.err;
  EXPECT_EQ(noIndex.At(10, 1, 23), "Pointer file not found!");

  WriteChartFile(dir, ThreeCharts());
  RunResult zero = RunHeadless(dir, "4\nR\n2\n0\nF\nJ\n" + Criteria() + "F\nout.txt\n");
  bool message = false;
  // Record numbers start at 1, so 0 names no record. The message is sought on all 25 rows, as its
  // place on the screen is not part of what is tested.
  for (int row = 1; row <= 25; ++row)
    message = message || zero.RowContains(row, "BAD RECORD NUMBER - SELECT ONLY EXISTING RECORDS");
  EXPECT_TRUE(message) << zero.out;
}

TEST(FindCompatibleChartsRun, EmptyChartFileReportsNothing) {
  ScratchDir dir;
  dir.Write("POINTER.ZOD", "");
  // The directory holds an empty index and no chart file. A search over ALL must still create the
  // report, leave it empty and return to the menu.
  RunResult run = RunHeadless(dir, "4\nALL\n" + Criteria() + "F\nout.txt\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("out.txt"), "");
  EXPECT_TRUE(run.RowContains(4, "MAIN MENU"));
}

TEST(CompareBatchCommand, SynastryOfTwoSavedCharts) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  RunResult run = RunProgram(dir, {"compare", "1", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string zone = std::string(42, ' ');
  // Chart 2 supplies the left-hand body of each aspect and chart 1 the right-hand one, as the
  // heading says. The figures follow from the two values: 525 / 672 is 0.78 after rounding, and
  // the total adds the sizes without their signs, 525 + 672 = 1197.
  EXPECT_EQ(run.out,
            "\n"
            "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 MARY ANN JONES\n"
            "-------------   --------   ------    ------   #1 JOHN SMITH\n"
            "SUN  TRI  MOO   120d  0m   0d  0m    +525.0 \n"
            "VEN  SQR  VEN    90d  0m   0d  0m    -672.0 \n"
            "\n"
            "Communication Index (Harmonious):           +525\n"
            "Communication Index (Inharmonious):         -672\n"
            "Compatibility Index (Har./Inhar.):          0.78\n"
            "Total Communication Index:                  1197\n"
            "\n");

  // With --transits the same aspects carry a word such as Partile in place of the value, so there
  // is nothing to add up and no index follows.
  RunResult transits = RunProgram(dir, {"compare", "1", "2", "--transits"});
  EXPECT_NE(transits.out.find("SUN  TRI  MOO   120d  0m   0d  0m   Partile    \n"),
            std::string::npos)
      << transits.out;
  EXPECT_EQ(transits.out.find("Total Communication Index"), std::string::npos);

  // Status 2 marks a command line that is wrong in itself, such as one record where two are
  // needed, a number that is none, or --among without a list. Status 6 marks a well-formed request
  // for a record that the file of three does not hold.
  EXPECT_EQ(RunProgram(dir, {"compare", "1"}).status, 2);
  EXPECT_EQ(RunProgram(dir, {"compare", "1", "9"}).status, 6);
  EXPECT_EQ(RunProgram(dir, {"search", "--all", "--among"}).status, 2);
  EXPECT_EQ(RunProgram(dir, {"search", "--records", "1,x", "--among"}).status, 2);
}

TEST(ComparisonListingRun, SecondChartOfACalculationRunComparedWithTheFirst) {
  ScratchDir dir;
  const std::string twoCharts =
      "2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn"
      "7\n1.1.1980\nam\n10.00\n5\n74.00\n40.45\nyn";
  // The same item number means two things: 7 after the first chart leads to the entry of the
  // second, while 7 after the second leads to the comparison. Keys inserted before it must keep
  // the count of charts.
  RunResult asked = RunHeadless(dir, twoCharts + "7\n");
  ASSERT_EQ(asked.status, 0) << asked.err;
  bool question = false;
  for (int row = 1; row <= 25; ++row)
    question =
        question || asked.RowContains(row, "For which:  Transits (T) or Chart Synastry (C) ? ");
  EXPECT_TRUE(question) << asked.out;

  RunResult listing = RunHeadless(dir, twoCharts + "7\nc\n");
  EXPECT_EQ(listing.At(2, 1, 57), "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 1.1.1980");
  EXPECT_EQ(listing.At(3, 1, 57), "-------------   --------   ------    ------   #1 7.4.1976");
  // These charts have more aspects than one screen holds, so the listing pauses with this prompt
  // on row 22.
  EXPECT_EQ(listing.At(22, 43, 25), "For more, press Return...");

  RunResult transits = RunHeadless(dir, twoCharts + "7\nt\n");
  EXPECT_EQ(transits.At(2, 1, 59), "#2 ASPECTS #1    ANGLES     ORBS    DIRECTION   #2 1.1.1980");
  bool word = false;
  // Rows 4 to 21 are the body of the listing, between the two heading lines and the prompt. At
  // least one of the direction words must appear there.
  for (int row = 4; row <= 21; ++row)
    word = word || transits.RowContains(row, "Applying") || transits.RowContains(row, "Separating");
  EXPECT_TRUE(word) << transits.out;
}

TEST(ComparisonListingRun, SecondReviewedChartIsComparedInSynastryWithoutTheQuestion) {
  ScratchDir dir;
  WriteChartFile(dir, ThreeCharts());
  // Review JOHN (chart #1), then MARY ANN, and take the comparison (item 5 of eight).
  RunResult run = RunHeadless(dir, "3\ny1\nn6\ny2\nn5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The rows equal the lines of the compare command's output, counted with its empty first line:
  // headings on 2 and 3, aspects from 4, the total on 10.
  EXPECT_EQ(run.At(2, 1, 63), "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 MARY ANN JONES");
  EXPECT_EQ(run.At(3, 1, 59), "-------------   --------   ------    ------   #1 JOHN SMITH");
  EXPECT_EQ(run.At(4, 1, 44), "SUN  TRI  MOO   120d  0m   0d  0m    +525.0 ");
  EXPECT_EQ(run.At(10, 1, 48), "Total Communication Index:                  1197");
  EXPECT_EQ(run.At(24, 1, 22), "Print hardcopy?  Y/N  ");
}

}  // namespace
// A search cut into shards and run by GNU parallel on four local workers: the shards' reports
// without their header lines, concatenated in order, and merged, are the one-run report;
// --merge refuses a shard that is cut short or begins inside a primary's matches.
TEST(SearchShardsRun, ShardsRunByGnuParallelMergeIntoTheOneRunReport) {
  // The shell's command -v prints the path of a program it finds and nothing otherwise, so empty
  // output means the tool is missing.
  if (Capture("command -v parallel").empty()) GTEST_SKIP() << "GNU parallel is not installed";
  ScratchDir dir;
  WriteChartFile(dir, compare::testing::GeneratedChartRecords(60, 4));
  const std::vector<std::string> search = {"search",      "--all", "--min-harmonious", "3000",
                                           "--min-total", "3500",  "--min-compat",     "1.2"};
  const RunResult whole = RunProgram(dir, search);
  ASSERT_EQ(whole.status, 0) << whole.err;
  // These two checks guard the test data: with too few primaries, or none with a second match, the
  // shards could merge correctly without showing that the cuts fall between primaries.
  ASSERT_GE(Count(whole.out, "MATCH #1,"), 10) << "too few primaries with matches";
  ASSERT_GE(Count(whole.out, "MATCH #2,"), 3);

  // The quoted '>' reaches parallel as an argument, so each job writes its own file; unquoted, the
  // outer shell would send all output to one. Each {} becomes the shard number. A failing job
  // stops the rest and makes parallel fail, so "done" is printed only when all seven succeeded.
  std::string line = "cd '" + dir.path() + "' && parallel --will-cite -j4 --halt now,fail=1 '" +
                     std::string(CELESTRA_BINARY) + "'";
  for (const std::string& arg : search) line += " " + arg;
  line += " --threads 1 --shard {}/7 '>' shard{}.txt ::: 1 2 3 4 5 6 7 && echo done";
  ASSERT_EQ(Capture(line), "done\n");
  std::string joined;
  std::vector<std::string> merge = {"search", "--merge"};
  for (int n = 1; n <= 7; ++n) {
    const std::string report = dir.Read("shard" + std::to_string(n) + ".txt");
    // The first line of a shard's report is its header and is not in the one-run report, so it is
    // cut off before joining. The order of the shard numbers is the order of the primaries.
    joined += report.substr(report.find('\n') + 1);
    merge.push_back("shard" + std::to_string(n) + ".txt");
  }
  EXPECT_EQ(joined, whole.out);
  const RunResult merged = RunProgram(dir, merge);
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, whole.out);

  // The first primary's report cut short, and the report from its second match on.
  const std::string first = dir.Read("shard1.txt");
  // The header is put back in front of the split report, so that file is refused for starting at a
  // second match and not for lacking its header.
  const std::string header = first.substr(0, first.find('\n') + 1);
  const std::size_t second = first.find("MATCH #2,");
  ASSERT_NE(second, std::string::npos) << first;
  dir.Write("cut.txt", first.substr(0, first.size() - 40));
  dir.Write("split.txt", header + first.substr(second));
  // Only the last character, the line end, is missing here; even so small a cut must be noticed.
  dir.Write("noend.txt", first.substr(0, first.size() - 1));
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // The seven shards with the first one's report replaced.
  auto withFirst = [&](const std::string& file) {
    // Position 2 is the first file name, after "search" and "--merge". The other six shards stay
    // intact, so the replaced one is the sole reason for a refusal.
    std::vector<std::string> args = merge;
    args[2] = file;
    return args;
  };
  const Case cases[] = {
      {withFirst("cut.txt"), 6},
      {withFirst("split.txt"), 6},
      {withFirst("noend.txt"), 6},
      {{"search", "--merge", "missing.txt"}, 6},
      {{"search", "--merge", "."}, 6},
      {{"search", "--merge"}, 2},
      {{"search", "--merge", "shard1.txt", "--all"}, 2},
      {{"search", "--all", "--shard", "0/3"}, 2},
      {{"search", "--all", "--shard", "4/3"}, 2},
      {{"search", "--all", "--shard", "3"}, 2},
      {{"search", "--all", "--shard", "1/x"}, 2},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    // The third argument names the case in a failure message; a shorter list falls back to its
    // last one, so {"search", "--merge"} is shown as "--merge".
    const std::string what = c.args[std::min<std::size_t>(2, c.args.size() - 1)];
    EXPECT_EQ(run.status, c.status) << what << ": " << run.err;
    // A refused merge must not print the part it had already read: the output stays empty, so a
    // script cannot take half a report for a whole one.
    if (c.status == 6) {
      EXPECT_EQ(run.out, "") << what;
    }
  }
}

}  // namespace celestra::testing
