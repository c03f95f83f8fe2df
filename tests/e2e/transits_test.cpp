// TRANSITS LIST through the program: from the main menu to "Finished.  " with the list on the
// screen, on the printer or in a file, the ways out of the dialogue, and the batch command.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "database/chart_record.hpp"
#include "database/names_index.hpp"
#include "tests/e2e/headless_run.hpp"
#include "tests/support/typed_chart.hpp"

namespace celestra::testing {
namespace {

// CHART.ZOD and POINTER.ZOD holding one chart, JOHN DOE, saved as the program saves it under
// the given custom parameters.
void SeedJohnDoeSavedWith(const ScratchDir& dir, const shell::CustomParameters& params) {
  shell::Settings settings;
  settings.params = params;
  shell::DeriveSettings(settings);
  chart::ChartData c = ChartOfTypedBirth({"07.04.1976", 10.30f, "AM", 5, 74, 40.43f}, settings);
  auto& b = c.birth;
  b.FirstName = "JOHN";
  b.LastName = "DOE";
  b.Sex = "M";
  dir.Write("CHART.ZOD", database::RecordFromChart(c, settings, 1).bytes());
  dir.Write("POINTER.ZOD", database::IndexLine({"DOE", "JOHN", 1}));
}

void SeedJohnDoe(const ScratchDir& dir) {
  SeedJohnDoeSavedWith(dir, {});
}

// Main-menu item 6, the chart by name, all aspects, the start date and place, confirmed.
const std::string kToTarget = "6\nNJOHN\nDOE\nN03.10.2024\n74\nY";

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The list of the batch command as the printer receives it: CR LF line ends, and an empty line
// for the carriage return of each printer-ready wait, the first before the list and the others
// at the paper pauses before its lines 50 and 100.
std::string AsPrinted(const std::string& batchList) {
  std::string out = "\r\n";
  int line = 0;
  for (std::size_t at = 0, end; (end = batchList.find('\n', at)) != std::string::npos;
       at = end + 1, ++line) {
    // The header and an empty line come before the list's first line.
    if (line == 2 + 49 || line == 2 + 99) out += "\r\n";
    out += batchList.substr(at, end - at) + "\r\n";
  }
  return out;
}

TEST(TransitsList, ToAFileFromTheMainMenu) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  auto run = RunHeadless(dir, kToTarget + "F\nJOHN.TRN\n");
  ASSERT_EQ(run.status, 0) << run.err;
  int finished = 0;
  for (int row = 1; row <= 25; ++row) {
    if (run.RowContains(row, "Finished.  Press any key to continue...")) finished = row;
  }
  ASSERT_GT(finished, 0) << run.out;
  // Progress: the planets from Mars on, in transit order.
  EXPECT_TRUE(run.RowContains(finished - 2, "MAR   JUP   SAT   URA   NEP   PLU   ")) << run.out;
  ASSERT_TRUE(dir.Exists("JOHN.TRN"));
  const std::string file = dir.Read("JOHN.TRN");
  EXPECT_EQ(file.rfind("Transits for  6  months starting  03.10.2024  for  JOHN DOE\r\n\r\n", 0),
            0u)
      << file;
  // The file holds what the batch command prints, with CR LF line ends.
  auto batch = RunProgram(dir, {"transits", "1", "--start", "03.10.2024", "--long", "74"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(file, WithCrLf(batch.out));
  EXPECT_GT(std::count(file.begin(), file.end(), '\n'), 50);
}

TEST(TransitsList, InTheZodiacTheChartWasSavedIn) {
  // The transiting planets are placed in the saved chart's zodiac and adjustment, whatever
  // CUSTOM.ZOD says when the list is run: the list is the one run with the custom parameters
  // the chart was saved with. The Sun from 1 July 2024 for one month.
  auto custom = [](int zodiac, int degrees, int minutes) {
    shell::CustomParameters p;
    p[2] = zodiac, p[3] = degrees, p[4] = minutes, p[7] = 4, p[8] = 1;
    return p;
  };
  auto text = [](const shell::CustomParameters& p) {
    std::string out;
    for (int i = 1; i <= 11; ++i) out += (i > 1 ? "," : "") + std::to_string(p[i]);
    return out + "\r\n";
  };
  struct Case {
    const char* name;
    shell::CustomParameters saved, now;
  };
  const std::vector<std::string> batch = {"transits", "1", "--start", "07.01.2024", "--long", "74"};
  for (const auto& c : {Case{"tropical, listed sidereal", custom(0, 0, 0), custom(2, 0, 0)},
                        Case{"sidereal, listed tropical", custom(2, 1, 30), custom(0, 0, 0)},
                        Case{"other adjustment", custom(2, 1, 30), custom(2, 0, -45)}}) {
    ScratchDir dir;
    SeedJohnDoeSavedWith(dir, c.saved);
    dir.Write("CUSTOM.ZOD", text(c.saved));
    const auto expected = RunProgram(dir, batch);
    ASSERT_EQ(expected.status, 0) << c.name << expected.err;
    dir.Write("CUSTOM.ZOD", text(c.now));
    const auto listed = RunProgram(dir, batch);
    EXPECT_EQ(listed.out, expected.out) << c.name;
    auto run = RunHeadless(dir, "6\nNJOHN\nDOE\nN07.01.2024\n74\nYF\nJOHN.TRN\n");
    ASSERT_TRUE(dir.Exists("JOHN.TRN")) << c.name << run.out;
    EXPECT_EQ(dir.Read("JOHN.TRN"), WithCrLf(expected.out)) << c.name;
    // The solar return of a 4 July birthday falls on 4 July in either zodiac.
    const auto sunReturn = listed.out.find("   SUN  CJN  SUN ");
    ASSERT_NE(sunReturn, std::string::npos) << c.name << "\n" << listed.out;
    EXPECT_EQ(listed.out.substr(listed.out.rfind('\n', sunReturn) + 1, 10), " 7/ 4/2024")
        << c.name << "\n"
        << listed.out;
  }
}

TEST(TransitsList, StatusRowAndTheCustomStartPlanetAndMonths) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  // P7 = 1 is the Moon in transit order, P8 = 1 one month.
  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,0,1,1,0,0,0\r\n");
  auto run = RunHeadless(dir, "6\nNJOHN\nDOE\nY");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(1, 20, 37), "Enter Starting Date for Transits List");
  EXPECT_EQ(run.At(3, 1, 50), "Limit transits list to major aspects only? (Y/N) Y");
  EXPECT_EQ(run.At(5, 1, 19), "DATE: MM.DD.YYYY ? ");
  EXPECT_EQ(run.At(25, 1, 33), "Starting planet: MOO   Months: 1 ");
  EXPECT_EQ(run.At(25, 37, 10), "Calc time:");
  EXPECT_EQ(run.At(25, 60, 12), "Free memory:");
  EXPECT_NE(run.At(25, 72, 8), std::string(8, ' '));

  auto list = RunHeadless(dir, "6\nNJOHN\nDOE\nY03.10.2024\n74\nYF\nMOON.TRN\n");
  ASSERT_TRUE(dir.Exists("MOON.TRN")) << list.out;
  const std::string file = dir.Read("MOON.TRN");
  EXPECT_EQ(file.rfind("Transits for  1  month starting  03.10.2024  for  JOHN DOE\r\n", 0), 0u);
  // The Moon first, and the major aspects only.
  EXPECT_NE(file.find("AM   MOO  "), std::string::npos);
  for (const char* minor : {"  SSQ  ", "  SES  ", "  INC  ", "  QTL  "})
    EXPECT_EQ(file.find(minor), std::string::npos) << minor;
}

TEST(TransitsList, OnTheScreenInPagesOfTwenty) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  auto first = RunHeadless(dir, kToTarget + "S\n");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.At(1, 1, 59), "Transits for  6  months starting  03.10.2024  for  JOHN DOE");
  EXPECT_EQ(first.At(3, 1, 37), " 3/12/2024 AM   MAR  TRI  MID   UPPER");
  EXPECT_EQ(first.At(23, 45, 25), "For more, press Return...");
  // Return shows the next 21 below an empty line, up to the next pause on the last row.
  auto second = RunHeadless(dir, kToTarget + "S\n\n");
  EXPECT_EQ(second.At(2, 45, 25), "For more, press Return...");
  EXPECT_EQ(second.At(3, 1, 80), std::string(80, ' '));
  EXPECT_EQ(second.At(4, 1, 1), " ");
  EXPECT_EQ(second.At(4, 3, 1), "/");
  EXPECT_EQ(second.At(24, 3, 1), "/");
  EXPECT_EQ(second.At(25, 45, 25), "For more, press Return...");
}

TEST(TransitsList, OnThePrinterWithPaperPauses) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  const std::string printed = dir.path() + "/printed.txt";
  // The space bar before the list and at each paper pause (before lines 50 and 100).
  auto run = RunHeadless(dir, kToTarget + "P\n   ", {"--printer", "file:" + printed});
  ASSERT_EQ(run.status, 0) << run.err;
  bool finished = false;
  for (int row = 1; row <= 25; ++row) finished |= run.RowContains(row, "Finished.  ");
  EXPECT_TRUE(finished) << run.out;
  auto batch = RunProgram(dir, {"transits", "1", "--start", "03.10.2024", "--long", "74"});
  EXPECT_EQ(dir.Read("printed.txt"), AsPrinted(batch.out));
  // Every line of the list reached the printer.
  std::string lines = batch.out, paper = dir.Read("printed.txt");
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_NE(paper.find(lines.substr(at, end - at)), std::string::npos)
        << lines.substr(at, end - at);
  // Without the space bar at the first paper pause the program waits there.
  auto waiting = RunHeadless(dir, kToTarget + "P\n ", {"--printer", "file:" + printed});
  EXPECT_TRUE(waiting.RowContains(24, "IF PRINTER IS READY, PRESS THE SPACE BAR...") ||
              waiting.RowContains(23, "IF PRINTER IS READY, PRESS THE SPACE BAR..."))
      << waiting.out;
}

TEST(TransitsList, PrinterFaultIsRetried) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  // A printer that fails its first pass and prints the second.
  dir.Write("printer.sh",
            "if [ -f tried ]; then cat >> printed.txt; else touch tried; cat >/dev/null; exit 1; "
            "fi\n");
  auto run = RunHeadless(dir, kToTarget + "P\n   N\n    ", {"--printer", "sh printer.sh"});
  ASSERT_EQ(run.status, 0) << run.err;
  bool finished = false;
  for (int row = 1; row <= 25; ++row) finished |= run.RowContains(row, "Finished.  ");
  EXPECT_TRUE(finished) << run.out;
  ASSERT_TRUE(dir.Exists("printed.txt"));
  auto batch = RunProgram(dir, {"transits", "1", "--start", "03.10.2024", "--long", "74"});
  EXPECT_EQ(dir.Read("printed.txt"), AsPrinted(batch.out));
}

TEST(TransitsList, FileThatCannotBeWritten) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  auto run = RunHeadless(dir, kToTarget + "F\nNO/SUCH/DIR.TRN\n");
  bool reported = false;
  // The directory does not exist: path not found.
  for (int row = 1; row <= 25; ++row)
    reported |= run.RowContains(row, "ERROR =  76    Error line =  830");
  EXPECT_TRUE(reported) << run.out;
}

TEST(TransitsList, WaysOut) {
  ExpectScreens(
      {
          {"record 0", "6\nY0\n", {{4, 31, "MAIN MENU"}}},
          {"first name X", "6\nNX\n", {{4, 31, "MAIN MENU"}}},
          {"date X", "6\nNJOHN\nDOE\nNX\n", {{4, 31, "MAIN MENU"}}},
          {"target X", kToTarget + "X\n", {{4, 31, "MAIN MENU"}}},
      },
      SeedJohnDoe);
}

TEST(TransitsList, TargetAnswers) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  const std::string question = "Write results to File (F), Printer (P), or Screen (S) ";
  ExpectScreens(
      dir, {
               {"two letters",
                kToTarget + "FS\n",
                {{20, 55, "Select just one option..."}, {11, 1, question}}},
               {"another letter",
                kToTarget + "Q\n",
                {{11, 1, question + "? "}, {20, 55, std::string(25, ' ')}}},
               {"file", kToTarget + "f\n", {{13, 1, "Name of file (e.g., B:JOHN1287.TRN) ? "}}},
           });
}

TEST(TransitsList, NoTransitWritesNoFile) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  // Pluto alone for one month: it reaches no point of this chart in March 2024.
  dir.Write("CUSTOM.ZOD", "0,0,0,0,0,0,10,1,0,0,0\r\n");
  auto run = RunHeadless(dir, "6\nNJOHN\nDOE\nN03.01.2024\n74\nYF\nNONE.TRN\n");
  ASSERT_EQ(run.status, 0) << run.err;
  bool finished = false;
  for (int row = 1; row <= 25; ++row) finished |= run.RowContains(row, "Finished.  ");
  EXPECT_TRUE(finished) << run.out;
  EXPECT_FALSE(dir.Exists("NONE.TRN"));
}

TEST(TransitsList, MissingFiles) {
  ScratchDir dir;
  auto run = RunHeadless(dir, "6\n");
  EXPECT_TRUE(run.RowContains(2, "ERROR =  53    Error line =  950")) << run.out;
  dir.Write("CHART.ZOD", "");
  auto noIndex = RunHeadless(dir, "6\n");
  EXPECT_EQ(noIndex.At(10, 1, 23), "Pointer file not found!") << noIndex.out;
}

// Without --long the list is for the saved chart's own longitude.
TEST(TransitsCommand, TheChartsOwnLongitudeByDefault) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  const std::vector<std::string> args = {"transits", "1", "--start", "03.10.2024", "--months", "1"};
  auto withLong = [&](const char* longitude) {
    auto more = args;
    more.insert(more.end(), {"--long", longitude, "--json"});
    return RunProgram(dir, more).out;
  };
  auto own = args;
  own.push_back("--json");
  const RunResult run = RunProgram(dir, own);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, withLong("74"));
  EXPECT_NE(run.out, withLong("0"));
  EXPECT_NE(run.out.find("\"westLongitudeDegrees\": 74"), std::string::npos) << run.out;
}

TEST(TransitsCommand, ArgumentsAndExitStatus) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<std::string> base = {"transits", "1", "--start", "03.10.2024", "--long", "74"};
  auto with = [&](std::vector<std::string> more) {
    auto args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  for (const auto& c : {Case{{"transits", "--start", "03.10.2024", "--long", "74"}, 2},
                        Case{{"transits", "1", "--long", "74"}, 2},
                        Case{{"transits", "1", "--start", "03.10.2024"}, 0},
                        Case{{"transits", "1", "--start", "3-10-2024", "--long", "74"}, 2},
                        Case{with({"--months", "13"}), 2}, Case{with({"--months", "0"}), 2},
                        Case{with({"--start-planet", "11"}), 2}, Case{with({"--bogus"}), 2},
                        Case{{"transits", "2", "--start", "03.10.2024", "--long", "74"}, 6},
                        Case{with({"--months", "1", "--start-planet", "1", "--major"}), 0}}) {
    auto run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      EXPECT_FALSE(run.err.empty());
    }
  }
  auto major = RunProgram(dir, with({"--months", "1", "--start-planet", "1", "--major"}));
  EXPECT_EQ(major.out.rfind("Transits for  1  month starting  03.10.2024  for  JOHN DOE\n\n", 0),
            0u);
  EXPECT_EQ(major.out.find('\r'), std::string::npos);
  ScratchDir empty;
  EXPECT_EQ(RunProgram(empty, base).status, 6);
}

TEST(TransitsBatch, StartByIsoDateAndPlaceIsTheTypedStart) {
  ScratchDir dir;
  SeedJohnDoe(dir);
  auto typed = RunProgram(
      dir, {"transits", "1", "--start", "03.10.2024", "--long", "74.00", "--months", "1"});
  auto byPlace = RunProgram(
      dir, {"transits", "1", "--start", "2024-03-10", "--place", "New York City", "--months", "1"});
  ASSERT_EQ(typed.status, 0) << typed.err;
  ASSERT_EQ(byPlace.status, 0) << byPlace.err;
  EXPECT_EQ(byPlace.out, typed.out);
  auto bad = RunProgram(dir, {"transits", "1", "--start", "2024-02-30", "--long", "74"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--start"), std::string::npos) << bad.err;
  auto ambiguous =
      RunProgram(dir, {"transits", "1", "--start", "2024-03-10", "--place", "Springfield"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("ambiguous"), std::string::npos) << ambiguous.err;
}

// The period starts at local midnight of the start date: the Moon's crossings in the hours
// before the first evaluation (06:00) are dated the morning of the start date, first in the list.
TEST(TransitsBatch, CrossingsInTheFirstHoursOfTheStartDate) {
  ScratchDir dir;
  dir.Write("c.json",
            R"({"firstName":"CARA0","lastName":"ROBERTS","sex":"F","birthDate":"11.20.1957",)"
            R"("birthTime":"9.54","amPm":"PM","timeZone":"8.00","longitude":"116.50",)"
            R"("latitude":"-28.19"})"
            "\n");
  const std::string custom = "0,0,0,0,11111";
  auto imported = RunProgram(dir, {"db", "import", "c.json", "--custom", custom});
  ASSERT_EQ(imported.status, 0) << imported.err;
  auto run = RunProgram(dir, {"transits", "1", "--start", "01.01.2027", "--long", "74.00",
                              "--months", "1", "--start-planet", "1", "--custom", custom});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string head = "Transits for  1  month starting  01.01.2027  for  CARA0 ROBERTS\n\n";
  ASSERT_EQ(run.out.rfind(head, 0), 0u) << run.out;
  // The Moon's sesquiquadrates to Mercury (about 03:50) and Saturn (about 04:41) lead the list.
  EXPECT_EQ(run.out.substr(head.size(), 2 * 38),
            " 1/ 1/2027 AM   MOO  SSQ  MER   UPPER\n"
            " 1/ 1/2027 AM   MOO  SSQ  SAT   UPPER\n")
      << run.out;
}

}  // namespace
}  // namespace celestra::testing
