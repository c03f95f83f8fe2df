// The aspect table, the pair rules, the line format, the Internal Communication Index and the
// screen pauses of DISPLAY ASPECTS.
#include "chart/aspects.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "chart/aspect_table.hpp"
#include "tests/chart/session_fixture.hpp"

namespace celestra::chart {
namespace {

using testing::SessionFixture;

// Every point of the chart at the same longitude, so that every pair is a conjunction and the
// pair rules alone decide what is listed.
ChartData AllConjunct(float longitude = 100) {
  // Points are numbered from 1. The time is one that keeps the Ascendant and Midheaven in play,
  // and the count of 14 takes in both nodes but not the Part of Fortune, point 15.
  ChartData chart;
  for (auto& p : chart.Position) p = longitude;
  chart.birth.AmPm = "AM";
  chart.birth.TimeEntered = 3.3f;
  chart.PointCount = 14;
  return chart;
}

// A finding holds its lower point first, so i must be the smaller number; the reversed pair would
// not be found.
bool Listed(const std::vector<AspectFinding>& findings, int i, int j) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const AspectFinding& f) { return f.first == i && f.second == j; });
}

TEST(AspectTable, ParsedFromTheNineTextsInTheirOrder) {
  const AspectTable& table = Aspects();
  const struct {
    const char* abbreviation;
    int orb, angle;
  } expected[] = {{"CJN", 7, 0},  {"OPP", 7, 180}, {"TRI", 7, 120}, {"SQR", 7, 90}, {"SXT", 5, 60},
                  {"SSQ", 2, 45}, {"SES", 2, 135}, {"INC", 2, 150}, {"QTL", 2, 72}};
  // Entries count from 1, and that number is also what Match returns, so the order of the table
  // matters to its callers.
  for (int k = 1; k <= 9; ++k) {
    const auto& e = expected[k - 1];
    EXPECT_EQ(table.Entry(k).abbreviation, e.abbreviation);
    EXPECT_EQ(table.Entry(k).orb, e.orb) << e.abbreviation;
    EXPECT_EQ(table.Entry(k).angle, e.angle) << e.abbreviation;
  }
  // The text is three letters, one digit for the orb and three for the angle: QTL, 2, 072.
  EXPECT_EQ(ParseAspectText("QTL2072").angle, 72);
}

// An aspect matches only when the distance from its angle is less than the orb. 173 is exactly 7
// from 180 and gives none, while 173.5 is 6.5 away and gives aspect 2. 152 is exactly 2 from 150
// and gives none either.
TEST(AspectTable, OrbIsStrict) {
  const struct {
    float distance;
    int aspect;  // 0: none
  } cases[] = {
      {7.0f, 0},   {6.99f, 1}, {46, 6},  {47, 0},     {71, 9},     {75, 0},
      {55, 0},     {55.5f, 5}, {65, 0},  {173, 0},    {173.5f, 2}, {152, 0},
      {148.5f, 8}, {134, 7},   {127, 0}, {113.5f, 3}, {90, 4},     {0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Aspects().Match(c.distance), c.aspect) << c.distance;
}

// The minutes never come out as 60. The fraction of 119.994 is 59.64 minutes, which goes to 60 and
// is carried to 120 degrees 0 minutes. That of 59.99 is 59.4 and stays at 59.
TEST(SplitAngle, HundredthsFirstThenMinutesWithCarry) {
  const struct {
    float angle;
    int degrees, minutes;
  } cases[] = {{120.216667f, 120, 13}, {119.996f, 120, 0}, {119.994f, 120, 0}, {0.2166667f, 0, 13},
               {7.0f, 7, 0},           {45.5f, 45, 30},    {0, 0, 0},          {59.99f, 59, 59}};
  for (const auto& c : cases) {
    DegreesMinutes split = SplitAngle(c.angle);
    EXPECT_EQ(split.degrees, c.degrees) << c.angle;
    EXPECT_EQ(split.minutes, c.minutes) << c.angle;
  }
}

TEST(NatalAspects, DistancesLinesAndIndex) {
  const struct {
    float sun, moon;
    const char* line;  // nullptr: no aspect
  } cases[] = {
      {0, 120.216667f, "SUN  TRI  MOO   120d 13m   0d 13m"},
      {10, 17, nullptr},  // exactly 7 degrees from a conjunction
      {0, 46, "SUN  SSQ  MOO    46d  0m   1d  0m"},
      {0, 47, nullptr},
      {0, 71, "SUN  QTL  MOO    71d  0m   1d  0m"},
      {0, 75, nullptr},
      {355, 1, "SUN  CJN  MOO     6d  0m   6d  0m"},        // across 0 Aries, not 354 apart
      {250, 10, "SUN  TRI  MOO   120d  0m   0d  0m"},       // 240 apart is 120 the short way
      {200, 80.004f, "SUN  TRI  MOO   120d  0m   0d  0m"},  // 119.996 is taken to 120d 0m
  };
  for (const auto& c : cases) {
    ChartData chart = AllConjunct();
    chart.Position[1] = c.sun;
    chart.Position[2] = c.moon;
    // A count of 2 limits the search to Sun and Moon, so there is one finding at most and the
    // other points do not matter.
    auto findings = FindNatalAspects(chart, shell::Settings{}, 2);
    if (c.line == nullptr) {
      EXPECT_TRUE(findings.empty()) << c.sun << " " << c.moon;
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.line;
    // The last column is the distance from the exact angle, without a sign: 46 is 1 degree past
    // 45, and 71 is 1 degree short of 72, and both read 1d 0m.
    EXPECT_EQ(AspectLineText(findings[0]), c.line);
  }
}

TEST(NatalAspects, IndexAddsTheClosenessAndRoundsHalfToEven) {
  ChartData chart = AllConjunct();
  chart.Position[1] = 0;
  chart.Position[2] = 120.216667f;
  // An aspect adds its orb less its distance from the exact angle. The trine here is 13 minutes
  // off, so it adds 7 - 13/60, about 6.78.
  EXPECT_NEAR(CommunicationIndexSum(FindNatalAspects(chart, {}, 2)), 7 - 13.0 / 60, 1e-4);

  const struct {
    float moon;
    const char* line;
  } cases[] = {
      {0.5f, "Internal Communication Index:   6 "},  // 6.5 goes to the even 6
      {1.5f, "Internal Communication Index:   6 "},  // 5.5 goes to the even 6
      {3.0f, "Internal Communication Index:   4 "},
      {50.0f, "Internal Communication Index:   0 "},  // no aspect at all
  };
  for (const auto& c : cases) {
    chart.Position[1] = 0;
    chart.Position[2] = c.moon;
    EXPECT_EQ(CommunicationIndexLine(CommunicationIndexSum(FindNatalAspects(chart, {}, 2))), c.line)
        << c.moon;
  }
}

// Point 11 is the Ascendant, 12 the Midheaven, 13 and 14 are the nodes. As all points are
// conjunct, a missing pair can only come from a rule. At PM 0.00 every pair with 11 or 12 goes,
// while the nodes still pair with the planets.
TEST(NatalAspects, PairRules) {
  struct Case {
    const char* name;
    const char* ampm;
    float time;
    int asc, mid;  // switches
    int nodes;
    std::vector<std::pair<int, int>> listed, notListed;
  };
  const Case cases[] = {
      {"nodes are never paired", "AM", 3.3f, 1, 1, 1, {{1, 13}, {12, 14}, {11, 13}}, {{13, 14}}},
      {"PM 0.00 drops the angles",
       "PM",
       0,
       1,
       1,
       1,
       {{1, 2}, {10, 13}},
       {{1, 11}, {1, 12}, {11, 12}, {11, 14}, {12, 13}}},
      {"AM 0.00 is a time", "AM", 0, 1, 1, 1, {{1, 11}, {11, 12}}, {}},
      {"PM 12.00 is a time", "PM", 12, 1, 1, 1, {{1, 11}}, {}},
      {"ascendant off", "AM", 3.3f, 0, 1, 1, {{1, 12}, {10, 13}}, {{1, 11}, {11, 12}, {11, 13}}},
      {"midheaven off", "AM", 3.3f, 1, 0, 1, {{1, 11}}, {{1, 12}, {11, 12}, {12, 14}}},
      {"nodes off", "AM", 3.3f, 1, 1, 0, {{1, 12}, {11, 12}}, {{1, 13}, {1, 14}, {12, 13}}},
  };
  for (const Case& c : cases) {
    ChartData chart = AllConjunct();
    chart.birth.AmPm = c.ampm;
    chart.birth.TimeEntered = c.time;
    shell::Settings settings;
    settings.ascendantSwitch = c.asc;
    settings.midheavenSwitch = c.mid;
    settings.nodesSwitch = c.nodes;
    // The point count depends on the node switch, so it is worked out from the same settings that
    // FindNatalAspects receives.
    auto findings = FindNatalAspects(chart, settings, AspectPointCount(chart, settings));
    for (auto [i, j] : c.listed)
      EXPECT_TRUE(Listed(findings, i, j)) << c.name << " " << i << "/" << j;
    for (auto [i, j] : c.notListed)
      EXPECT_FALSE(Listed(findings, i, j)) << c.name << " " << i << "/" << j;
    for (const auto& f : findings)
      EXPECT_LT(f.second, 15) << "the Part of Fortune never takes part";
  }
}

// The count bounds the loops over the points, so one that is too large or negative is brought back
// to between 0 and 14.
TEST(NatalAspects, DamagedPointCountStaysWithinThePoints) {
  ChartData chart = AllConjunct();
  chart.PointCount = 30000;
  shell::Settings settings;
  settings.nodesSwitch = 1;
  EXPECT_EQ(AspectPointCount(chart, settings), 14);
  chart.PointCount = -5;
  EXPECT_EQ(AspectPointCount(chart, settings), 0);
}

TEST(NatalAspects, HardcopyText) {
  ChartData chart = AllConjunct();
  chart.Position[1] = 0;
  chart.Position[2] = 120.216667f;
  for (int i = 3; i <= 15; ++i) chart.Position[static_cast<std::size_t>(i)] = 0;
  shell::Settings settings;
  settings.ascendantSwitch = 0;
  settings.midheavenSwitch = 0;
  // Points 3..10 are conjunct the Sun and each other; the Moon trines them all.
  std::string text = AspectsHardcopyText(chart, settings);
  const std::string head =
      "\r\n   ASPECTS       ANGLES     ORBS\r\n-------------   --------   ------\r\n"
      "SUN  TRI  MOO   120d 13m   0d 13m\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // With a line break on both sides the search finds only a complete line.
  EXPECT_NE(text.find("\r\nMOO  TRI  PLU   120d 13m   0d 13m\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nSUN  CJN  MER     0d  0m   0d  0m\r\n"), std::string::npos);
  // 9 trines at 6.7833 and 36 conjunctions at 7 make 313.05.
  const std::string tail = "m\r\n\r\nInternal Communication Index:   313 \r\n\r\n";
  // The Sun and points 3 to 10 are nine points, which make 9 * 8 / 2 = 36 conjunctions. The tail
  // begins with the "m" that ends the last aspect line, so just one blank line may stand between
  // that line and the index.
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// Runs DISPLAY ASPECTS on an all-conjunct chart of 12 points (66 lines) with a script.
struct PausedListing {
  explicit PausedListing(const std::string& script) : f(script) {
    f.session.chart = AllConjunct();
    f.session.chart.PointCount = 14;  // nodes are switched off: the listing makes this 12
    // The result is false when the listing still waits for a key after the script is used up, and
    // true when ShowAspects has come to its end. Each further key in the script therefore shows
    // the screen at the next stop.
    returned = f.RunUntilWait([&] { ShowAspects(f.session); });
  }
  SessionFixture f;
  bool returned = false;
};

// Twelve points make 12 * 11 / 2 = 66 lines. The headings stand in rows 2 and 3 and the first
// aspect in row 4, so the 18th is in row 21 and the prompt in row 22.
TEST(ShowAspects, PausesAfterEvery18thLineOnTheScreen) {
  PausedListing first("");
  EXPECT_FALSE(first.returned);
  EXPECT_EQ(first.f.Row(1).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(first.f.At(2, 1, 32), "   ASPECTS       ANGLES     ORBS");
  EXPECT_EQ(first.f.At(3, 1, 33), "-------------   --------   ------");
  EXPECT_EQ(first.f.At(4, 1, 33), "SUN  CJN  MOO     0d  0m   0d  0m");
  EXPECT_EQ(first.f.At(21, 1, 13), "MOO  CJN  NEP");  // line 18: SUN with 11 others, MOO with 7
  EXPECT_EQ(first.f.At(22, 1, 42), std::string(42, ' '));
  EXPECT_EQ(first.f.At(22, 43, 25), "For more, press Return...");
  // The listing writes the reduced count back into the session's chart.
  EXPECT_EQ(first.f.session.chart.PointCount, 12);

  // After the key the listing goes on and pauses again after line 36 (the screen has scrolled).
  PausedListing second("x");
  EXPECT_FALSE(second.returned);
  EXPECT_EQ(second.f.At(24, 43, 25), "For more, press Return...");
  // The Sun has 11 lines, the Moon 10 and Mercury 9, which makes 30. The sixth line of Venus, with
  // Pluto, is the 36th.
  EXPECT_EQ(second.f.At(23, 1, 13), "VEN  CJN  PLU");  // line 36
  EXPECT_EQ(second.f.At(22, 1, 13), "VEN  CJN  NEP");

  // Three pauses (18, 36, 54), then the index and the hardcopy question.
  PausedListing all("xyz");
  EXPECT_FALSE(all.returned);
  EXPECT_EQ(all.f.At(24, 1, 22), "Print hardcopy?  Y/N  ");
  // 66 exact conjunctions at 7 each make 462.
  EXPECT_EQ(all.f.At(23, 1, 36), "Internal Communication Index:   462 ");
  EXPECT_EQ(all.f.At(21, 1, 13), "ASC  CJN  MID");  // the last line, 66th

  // The "n" answers the hardcopy question, and the command ends.
  PausedListing answered("xyzn");
  EXPECT_TRUE(answered.returned);
}

}  // namespace
}  // namespace celestra::chart
