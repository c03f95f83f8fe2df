/*
 * Checks how the aspects between a current chart and a first chart are found, valued, worded and
 * laid out, as hardcopy text, as a listing structure, on the screen and on the printer. Each test
 * fills a session's chart with a background that forms no aspects, then moves a few points so that
 * the expected lines can be worked out by hand. The text tests call the listing functions
 * directly. The screen and printer tests run the whole dialogue on scripted keys, so the input
 * string must hold one answer for each prompt, in order. Some calls write back to the chart, so
 * state set before a call may need setting again before the next.
 */
#include "listings/comparison_listing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/failure.hpp"
#include "shell/failure_handler.hpp"
#include "tests/chart/session_fixture.hpp"

namespace celestra::listings {
namespace {

using chart::testing::SessionFixture;

// The current chart has every point at 20 degrees and the first chart every point at 0: no
// aspects, except between the points a test places (at distances from the background that are
// no aspect either).
void Background(chart::ChartData& chart) {
  // 20 against 0 leaves every pair 20 degrees apart, and a test that moves a point must also check
  // its distance from 20 and from 0.
  chart.Position.fill(20);
  chart.FirstChartPosition.fill(0);
  chart.MotionIndicator.fill(1);
  // Points 11 and 12, the ASC and MID, are inside this count; 13 and up take part only when a test
  // raises it.
  chart.PointCount = 12;
  chart.FirstChartPointCount = 12;
  chart.ChartSlot = 1;
  // Both times are non-zero, so both count as known and pairs of angles stay in the listing.
  chart.birth.AmPm = "AM";
  chart.birth.TimeEntered = 10;
  chart.FirstChartAmPm = "AM";
  chart.FirstChartTime = 9;
  chart.birth.FirstChartDateText = "MARY JONES";
  chart.birth.LaterChartDateText = "JOHN SMITH";
}

// Current Sun trine the first chart's Moon, current Venus square the first chart's Venus.
void TwoAspects(chart::ChartData& chart) {
  // The background comes first because its fills would overwrite the places set below. The moved
  // points make no further aspects: the Sun at 10 is 110 from 120, and Venus at 30 is 100 from 130
  // and 30 from 0.
  Background(chart);
  chart.Position[1] = 10;
  chart.FirstChartPosition[2] = 130;
  chart.Position[4] = 30;
  chart.FirstChartPosition[4] = 120;
}

TEST(ComparisonListing, SynastryHardcopyWithValuesAndIndexes) {
  SessionFixture f;
  TwoAspects(f.session.chart);
  // The indexes follow from the two lines: 525 / 672 = 0.78 and 525 + 672 = 1197.
  EXPECT_EQ(
      ComparisonHardcopyText(f.session.chart, f.session.settings(), ComparisonMode::kSynastry),
      "\r\n"
      "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 JOHN SMITH\r\n"
      "-------------   --------   ------    ------   #1 MARY JONES\r\n"
      "SUN  TRI  MOO   120d  0m   0d  0m    +525.0 \r\n"
      "VEN  SQR  VEN    90d  0m   0d  0m    -672.0 \r\n"
      "\r\n"
      "Communication Index (Harmonious):           +525\r\n"
      "Communication Index (Inharmonious):         -672\r\n"
      "Compatibility Index (Har./Inhar.):          0.78\r\n"
      "Total Communication Index:                  1197\r\n"
      "\r\n");
}

// An answer of T gives direction words and no indexes, C gives values and indexes, and an
// unrecognised or empty answer gives the direction heading with no word after the orb, but still
// the indexes.
TEST(ComparisonListing, ModesDecideHeadingsDirectionsAndIndexes) {
  struct Case {
    const char* answer;
    const char* heading;
    const char* sunLine;
    bool indexes;
  } cases[] = {
      {"T", "#2 ASPECTS #1    ANGLES     ORBS    DIRECTION   #2 JOHN SMITH",
       "SUN  TRI  MOO   121d  0m   1d  0m   Applying    ", false},
      {"C", "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 JOHN SMITH",
       "SUN  TRI  MOO   121d  0m   1d  0m    +450.0 ", true},
      {"X", "#2 ASPECTS #1    ANGLES     ORBS    DIRECTION   #2 JOHN SMITH",
       "SUN  TRI  MOO   121d  0m   1d  0m    ", true},
      {"", "#2 ASPECTS #1    ANGLES     ORBS    DIRECTION   #2 JOHN SMITH",
       "SUN  TRI  MOO   121d  0m   1d  0m    ", true},
  };
  for (const auto& c : cases) {
    SessionFixture f;
    TwoAspects(f.session.chart);
    // Moves the Moon one degree off the exact trine, 131 - 10 = 121, so that there is a direction
    // to name. The orb also lowers the value from 525 to 450.
    f.session.chart.FirstChartPosition[2] = 131;
    const std::string text = ComparisonHardcopyText(f.session.chart, f.session.settings(),
                                                    ComparisonModeFromAnswer(c.answer));
    EXPECT_NE(text.find(std::string("\r\n") + c.heading + "\r\n"), std::string::npos)
        << c.answer << "\n"
        << text;
    // The line breaks on both sides make this a whole-line match; without them the X and empty
    // cases would also pass if a direction word followed.
    EXPECT_NE(text.find(std::string("\r\n") + c.sunLine + "\r\n"), std::string::npos)
        << c.answer << "\n"
        << text;
    EXPECT_EQ(text.find("Total Communication Index:") != std::string::npos, c.indexes) << c.answer;
  }
}

// Only the first longitude moves, forward or backward by the sign of the motion. The word tells
// whether that brings the separation nearer the aspect's angle: from 10 towards 131 the gap of 121
// shrinks to 120, so it applies.
TEST(ComparisonListing, DirectionWords) {
  const chart::DegreesMinutes off{1, 0};
  struct Case {
    float l1, l2, separation, angle, motion;
    chart::DegreesMinutes orb;
    const char* word;
  } cases[] = {
      {10, 131, 121, 120, 1, off, "   Applying"},  // behind, wider, forward
      {10, 131, 121, 120, -1, off, "   Separating"},
      {10, 129, 119, 120, 1, off, "   Separating"},  // behind, narrower
      {10, 129, 119, 120, -1, off, "   Applying"},
      {131, 10, 121, 120, 1, off, "   Separating"},  // ahead, wider
      {131, 10, 121, 120, -1, off, "   Applying"},
      {129, 10, 119, 120, 1, off, "   Applying"},  // ahead, narrower
      {129, 10, 119, 120, -1, off, "   Separating"},
      {355, 5, 10, 0, 1, off, "   Applying"},      // across 0: 355 moves on to 5 + 360
      {5, 355, 10, 0, 1, off, "   Separating"},    // 5 + 360 moves away from 355
      {300, 80, 140, 135, 1, off, "   Applying"},  // 80 + 360 = 440 lies ahead of 300
      {10, 130, 120, 120, 1, {0, 0}, "   Partile"},
      {10, 130.4f, 120.4f, 120, 1, {0, 24}, "   Applying"},
      {10, 131, 121, 120, 0, off, ""},     // no motion: no word
      {10, 130, 120, 120, 1, {0, 1}, ""},  // exactly the angle, but not 0d 0m
  };
  for (const auto& c : cases)
    EXPECT_EQ(DirectionWord(c.l1, c.l2, c.separation, c.angle, c.motion, c.orb), c.word)
        << c.l1 << " " << c.l2 << " motion " << c.motion;
}

// A time of 0 PM stands for an unknown birth time in both charts. The current ASC is trine both
// the Moon and the MID of the first chart, and only the pair with the Moon may remain.
TEST(ComparisonListing, UnknownBirthTimesDropOnlyAngleToAnglePairs) {
  SessionFixture f;
  chart::ChartData& chart = f.session.chart;
  Background(chart);
  chart.birth.AmPm = "PM";
  chart.birth.TimeEntered = 0;
  chart.FirstChartAmPm = "PM";
  chart.FirstChartTime = 0;
  chart.Position[11] = 10;             // current ASC
  chart.FirstChartPosition[2] = 130;   // trine the first chart's Moon
  chart.FirstChartPosition[12] = 130;  // and its MID
  auto listing = BuildComparisonListing(chart, f.session.settings(), ComparisonMode::kSynastry);
  ASSERT_EQ(listing.lines.size(), 1u);
  // point2 belongs to the current chart and point1 to the first, as in the "#2 ASPECTS #1"
  // heading.
  EXPECT_EQ(listing.lines[0].point2, 11);
  EXPECT_EQ(listing.lines[0].point1, 2);
  EXPECT_FLOAT_EQ(listing.indexes.harmoniousIndex, 7 * 3 * 3 * 5);
}

TEST(ComparisonListing, NodesOffListsTwelvePointsAndSetsTheCounts) {
  SessionFixture f;
  chart::ChartData& chart = f.session.chart;
  Background(chart);
  chart.PointCount = 14;
  chart.FirstChartPointCount = 14;
  chart.Position[13] = 10;
  chart.FirstChartPosition[2] = 130;
  f.session.settings().nodesSwitch = 0;
  const std::string text =
      ComparisonHardcopyText(chart, f.session.settings(), ComparisonMode::kSynastry);
  EXPECT_EQ(text.find("MNN"), std::string::npos);
  // Building the text with the nodes off lowers the counts in the chart itself, which is why they
  // are set to 14 again before the second call.
  EXPECT_EQ(chart.PointCount, 12);
  EXPECT_EQ(chart.FirstChartPointCount, 12);
  f.session.settings().nodesSwitch = 1;
  chart.PointCount = 14;
  chart.FirstChartPointCount = 14;
  EXPECT_NE(ComparisonHardcopyText(chart, f.session.settings(), ComparisonMode::kSynastry)
                .find("MNN  TRI  MOO   120d  0m   0d  0m    +210.0 "),
            std::string::npos);
}

// Every point of both charts at the same longitude: 144 conjunctions.
void AllConjunct(chart::ChartData& chart) {
  Background(chart);
  chart.Position.fill(50);
  chart.FirstChartPosition.fill(50);
}

// Rows 4 to 21 hold 18 lines. The current chart's point is the outer loop, so the Sun takes 12
// lines and the Moon's sixth, with Jupiter, ends the page.
TEST(ComparisonListing, ScreenPassAsksTheModeAndPausesEvery18Lines) {
  SessionFixture f("c\n");
  AllConjunct(f.session.chart);
  // False means that the keys ran out with the call still waiting, here at the first page prompt.
  EXPECT_FALSE(f.RunUntilWait([&] { CompareToFirstChart(f.session); }));
  EXPECT_EQ(f.At(2, 1, 60), "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 JOHN SMITH ");
  EXPECT_EQ(f.At(4, 1, 44), "SUN  CJN  SUN     0d  0m   0d  0m    +367.5 ");
  EXPECT_EQ(f.At(21, 1, 44), "MOO  CJN  JUP     0d  0m   0d  0m    +612.5 ");
  EXPECT_EQ(f.At(22, 43, 25), "For more, press Return...");
}

TEST(ComparisonListing, FromSavedChartOptionsTheModeIsSynastryWithoutAsking) {
  // With no keys at all, a question about the mode would stop the run before any listing appeared.
  SessionFixture f("");
  TwoAspects(f.session.chart);
  f.session.chart.SavedChartMode = 1;
  EXPECT_FALSE(f.RunUntilWait([&] { CompareToFirstChart(f.session); }));
  EXPECT_EQ(f.At(2, 1, 60), "#2 ASPECTS #1    ANGLES     ORBS     VALUES   #2 JOHN SMITH ");
  EXPECT_EQ(f.At(4, 1, 44), "SUN  TRI  MOO   120d  0m   0d  0m    +525.0 ");
  EXPECT_EQ(f.At(7, 1, 48), "Communication Index (Harmonious):           +525");
  EXPECT_EQ(f.At(24, 1, 22), "Print hardcopy?  Y/N  ");
}

// The keys choose the mode, ask for the hardcopy and confirm the printer; two aspects fit on one
// page, so no page pause comes between.
TEST(ComparisonListing, PrinterOffAtTheHardcopyGivesPrinterErrorAndTheMainMenu) {
  SessionFixture f("c\ny ");
  TwoAspects(f.session.chart);
  f.pc.printer().SetSink("file:/nonexistent-dir/celestra-printer.txt");
  EXPECT_THROW(f.RunUntilWait([&] { CompareToFirstChart(f.session); }), shell::BackToMainMenu);
  EXPECT_EQ(f.At(1, 1, 17), "Printer error... ");
}

TEST(ComparisonListing, PrinterPassPausesOnceForPaperAtLine40) {
  // mkstemp replaces the X's in place, so the path must be a writable array.
  char path[] = "/tmp/celestra-compare-printer-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Screen pass: the mode, eight page pauses; then the hardcopy, the printer ready, and the
  // paper pause at the 40th printed line.
  SessionFixture f("c\n" + std::string(8, '\n') + "y  ");
  // 144 lines at 18 a page make the eight pauses scripted above, the last one after the final
  // page.
  AllConjunct(f.session.chart);
  f.pc.printer().SetSink(std::string("file:") + path);
  EXPECT_TRUE(f.RunUntilWait([&] { CompareToFirstChart(f.session); }));
  std::ifstream in(path, std::ios::binary);
  std::stringstream printed;
  printed << in.rdbuf();
  std::remove(path);
  const std::string text = printed.str();
  // Pluto with the MID is the 120th pair, so finding it shows that printing went on after the
  // pause.
  EXPECT_NE(text.find("PLU  CJN  MID     0d  0m   0d  0m     +49.0 "), std::string::npos);
  EXPECT_NE(text.find("Total Communication Index:"), std::string::npos);
  EXPECT_EQ(text.find("For more"), std::string::npos);
  bool paused = false;
  for (int row = 1; row <= 25; ++row)
    paused =
        paused || f.Row(row).find("this batch (40 lines) finishes printing.") != std::string::npos;
  EXPECT_TRUE(paused);
}

}  // namespace
}  // namespace celestra::listings
