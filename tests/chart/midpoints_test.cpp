// Midpoints on the shorter arc, the gapped insertion sort, the four-column list and the
// midpoint/planet conjunctions.
#include "chart/midpoints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "chart/format_position.hpp"
#include "shell/tables.hpp"
#include "tests/chart/session_fixture.hpp"

namespace celestra::chart {
namespace {

using testing::SessionFixture;

// A chart whose points 1..15 stand at the given longitudes, with their position texts.
ChartData ChartAt(std::initializer_list<float> longitudes) {
  // Index 0 is never written, because points are numbered from 1. Points missing from a short list
  // keep whatever ChartData starts with.
  ChartData chart;
  int i = 1;
  for (float x : longitudes) {
    chart.Position[static_cast<std::size_t>(i)] = x;
    // The text is stored beside the longitude and not derived from it later, so a test that moves
    // a point has to set both. Points 1 to 10 get two trailing blanks; points 11 to 15 get none.
    chart.PositionText[static_cast<std::size_t>(i)] =
        FormatPosition(x, i).full + (i <= 10 ? "  " : "");
    // Point 15 is the last one filled, so a longer list is cut off here.
    if (++i > 15) break;
  }
  // AM with 3.3 counts as a known birth time. PM with 0 would mean an unknown one and would drop
  // ASC and MID from the midpoints.
  chart.birth.AmPm = "AM";
  chart.birth.TimeEntered = 3.3f;
  return chart;
}

// Twelve points with no midpoint/planet conjunction at all (and two nodes, also clear of them).
ChartData QuietChart() {
  // The nodes, points 13 and 14, stand opposite each other at 200 and 20, and point 15 stands at
  // 0. Several tests rely on this chart giving an empty conjunction list, so changing a single
  // longitude can break them.
  return ChartAt({278, 174, 116, 34, 301, 146, 61, 125, 23, 17, 355, 262, 200, 20, 0});
}

// Only the node switch is set; the other settings keep their defaults.
shell::Settings WithNodes(int nodes) {
  shell::Settings settings;
  settings.nodesSwitch = nodes;
  return settings;
}

// ComputeMidpoints has to run first, since it fills the entries 1..count that the sort then
// orders. This overload of the sort gets only values and texts, so tables.pair still has its
// unsorted order in the result and must not be read beside them.
MidpointTables Sorted(const ChartData& chart, const shell::Settings& settings) {
  MidpointTables tables;
  ComputeMidpoints(chart, settings, tables);
  SortMidpoints(tables.value, tables.text, tables.count);
  return tables;
}

// The midpoint is the plain mean, moved by 180 when the points are more than half a circle apart.
// For 10 and 200 the mean is 105 and the distance 190, so the result is 285. For 100 and 290 it is
// 195 + 180 = 375, which becomes 15. At exactly 180 apart the moved value is expected too: 0 and
// 180 give 270 in either order.
TEST(Midpoints, OnTheShorterArc) {
  const struct {
    float a, b, midpoint;
  } cases[] = {{350, 10, 0},  {10, 350, 0}, {10, 200, 285}, {0, 180, 270},
               {180, 0, 270}, {20, 40, 30}, {100, 290, 15}, {359, 181, 270}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(MidpointOf(c.a, c.b), c.midpoint) << c.a << " " << c.b;

  // The tables are left unsorted here, so entry 1 is the first pair computed, SUN/MOO.
  MidpointTables tables;
  ComputeMidpoints(ChartAt({350, 10}), WithNodes(0), tables);
  EXPECT_EQ(tables.text[1], "00Ari00  SUN/MOO");
}

// With n points in use there are n * (n - 1) / 2 pairs: 12 points give 66 and 14 give 91. Without
// a birth time ASC and MID drop out, leaving 10 points and 45 pairs, or 12 points and 66 pairs
// once the nodes are added.
TEST(Midpoints, WhichPairsAreUsed) {
  const struct {
    const char* name;
    int nodes;
    const char* ampm;
    float time;
    int count;
  } cases[] = {
      {"twelve points", 0, "AM", 3.3f, 66},
      {"with nodes", 1, "AM", 3.3f, 91},
      {"PM 0.00 leaves out ASC and MID", 0, "PM", 0, 45},
      {"PM 0.00 with nodes", 1, "PM", 0, 66},
  };
  for (const auto& c : cases) {
    ChartData chart = QuietChart();
    chart.birth.AmPm = c.ampm;
    chart.birth.TimeEntered = c.time;
    MidpointTables tables = Sorted(chart, WithNodes(c.nodes));
    EXPECT_EQ(tables.count, c.count) << c.name;
    for (int j = 1; j <= tables.count; ++j) {
      const std::string& text = tables.text[static_cast<std::size_t>(j)];
      // Seven characters of position, two blanks and seven characters of pair name make 16. The
      // column offsets in the list tests depend on this width.
      EXPECT_EQ(text.size(), 16u) << c.name;
      EXPECT_EQ(text.find("PF"), std::string::npos) << c.name;
      // Only the two PM rows have the time 0, so this picks out the cases without a birth time.
      if (c.time == 0) {
        EXPECT_EQ(text.find("ASC"), std::string::npos) << c.name << " " << text;
        EXPECT_EQ(text.find("MID"), std::string::npos) << c.name << " " << text;
      }
    }
  }
}

// Entries 1..n of a sort, as "value text" pairs.
std::vector<std::string> SortOf(std::initializer_list<std::pair<float, const char*>> entries) {
  // One slot more than kMidpointSlots, because the entries run from 1 and slot 0 stays unused.
  std::array<float, kMidpointSlots + 1> value{};
  std::array<std::string, kMidpointSlots + 1> text{};
  int n = 0;
  for (auto [v, t] : entries) {
    // Counting up before the write puts the first entry at index 1 and leaves n as the number of
    // entries.
    ++n;
    value[static_cast<std::size_t>(n)] = v;
    text[static_cast<std::size_t>(n)] = t;
  }
  SortMidpoints(value, text, n);
  std::vector<std::string> out;
  for (int k = 1; k <= n; ++k) out.push_back(text[static_cast<std::size_t>(k)]);
  return out;
}

// Equal values are never swapped directly, but a swap across a larger gap can carry one past the
// other. The expected orders pin the gap sequence, so replacing the sort by a library sort would
// fail here even though the values came out ascending.
TEST(SortMidpoints, TheGapsDecideTheOrderOfEqualValues) {
  // Gaps 2 then 1: the two fives change places (a stable sort would keep a before b).
  EXPECT_EQ(SortOf({{5, "a"}, {5, "b"}, {1, "c"}}), (std::vector<std::string>{"c", "b", "a"}));
  // Gap 2 compares a with c, which are equal, and then swaps b with d, giving a d c b. Gap 1 moves
  // d to the front, giving d a c b.
  EXPECT_EQ(SortOf({{3, "a"}, {3, "b"}, {3, "c"}, {0, "d"}}),
            (std::vector<std::string>{"d", "a", "c", "b"}));
  // Equal values that no larger gap moves keep their order.
  EXPECT_EQ(SortOf({{1, "a"}, {1, "b"}}), (std::vector<std::string>{"a", "b"}));
  // One entry or none leaves nothing to compare, and the sort has to accept both counts.
  EXPECT_EQ(SortOf({{2, "x"}}), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(SortOf({}).empty());
}

TEST(SortMidpoints, FullTablesComeOutAscending) {
  for (int nodes : {0, 1}) {
    MidpointTables tables = Sorted(QuietChart(), WithNodes(nodes));
    // Starts at 2 because each entry is compared with the one before it. Equal neighbours are
    // allowed.
    for (int k = 2; k <= tables.count; ++k)
      EXPECT_LE(tables.value[static_cast<std::size_t>(k - 1)],
                tables.value[static_cast<std::size_t>(k)]);
    // Every text still stands with its own value.
    for (int k = 1; k <= tables.count; ++k)
      EXPECT_EQ(tables.text[static_cast<std::size_t>(k)].substr(0, 7),
                FormatPosition(tables.value[static_cast<std::size_t>(k)], 1).brief);
  }
}

// The one-argument overload also moves tables.pair, so that entry k names the two points whose
// midpoint is value k. The test recomputes each midpoint from its pair to prove that the three
// arrays moved together.
TEST(SortMidpoints, WholeTablesKeepEachPairWithItsMidpoint) {
  const ChartData chart = QuietChart();
  MidpointTables tables;
  ComputeMidpoints(chart, WithNodes(1), tables);
  SortMidpoints(tables);
  // The same order as sorting the values and texts alone.
  const MidpointTables alone = Sorted(chart, WithNodes(1));
  // Whole arrays are compared, slot 0 and the slots beyond count included, so both overloads have
  // to leave those alike as well.
  EXPECT_EQ(tables.text, alone.text);
  EXPECT_EQ(tables.value, alone.value);
  const auto& names = shell::Tables().PointNames;
  for (int k = 1; k <= tables.count; ++k) {
    const auto [i, j] = tables.pair[static_cast<std::size_t>(k)];
    EXPECT_FLOAT_EQ(tables.value[static_cast<std::size_t>(k)],
                    MidpointOf(chart.Position[static_cast<std::size_t>(i)],
                               chart.Position[static_cast<std::size_t>(j)]));
    // Offset 9 skips the seven characters of position and the two blanks, leaving the pair name.
    EXPECT_EQ(tables.text[static_cast<std::size_t>(k)].substr(9),
              names[static_cast<std::size_t>(i)] + "/" + names[static_cast<std::size_t>(j)]);
  }
}

// Each column takes 23 midpoints, so the columns begin with entries 1, 24, 47 and 70. A text is 16
// wide and is followed by four blanks, which puts the columns at offsets 0, 20, 40 and 60.
TEST(MidpointList, FourColumnsReadTopToBottom) {
  MidpointTables twelve = Sorted(QuietChart(), WithNodes(0));
  auto lines = MidpointListLines(twelve);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0].substr(0, 16), twelve.text[1]);
  EXPECT_EQ(lines[0].substr(20, 16), twelve.text[24]);
  EXPECT_EQ(lines[0].substr(40, 16), twelve.text[47]);
  EXPECT_EQ(lines[19].substr(40, 16), twelve.text[66]);
  for (const auto& line : lines) EXPECT_LE(line.size(), 60u) << "66 midpoints leave column 4 empty";
  EXPECT_EQ(lines[20].find_first_not_of(' ', 40), std::string::npos) << lines[20];

  MidpointTables fourteen = Sorted(QuietChart(), WithNodes(1));
  lines = MidpointListLines(fourteen);
  EXPECT_EQ(lines[0].substr(60), fourteen.text[70]);
  EXPECT_EQ(lines[21].substr(60), fourteen.text[91]);
  EXPECT_EQ(lines[22],
            fourteen.text[23] + "    " + fourteen.text[46] + "    " + fourteen.text[69] + "    ")
      << "the last slot of column 4 is empty";
}

TEST(Conjunctions, WithinOneDegreeAcrossZeroAries) {
  const struct {
    float planet, midpoint;
    bool conjunct;
  } cases[] = {{0.4f, 359.8f, true},  {359.8f, 0.4f, true}, {0.4f, 1.5f, false},
               {359.5f, 0.6f, false}, {100, 101, false},    {100, 100.99f, true},
               {89.9f, 270.5f, false}};
  for (const auto& c : cases) {
    // The other eleven points stand at 180, at least 79 degrees from every midpoint in the cases,
    // so only the Sun can produce a conjunction.
    ChartData chart = ChartAt({c.planet, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180});
    MidpointTables tables;
    // The table is filled by hand with a single entry, so the result does not depend on
    // ComputeMidpoints.
    tables.count = 1;
    tables.value[1] = c.midpoint;
    tables.text[1] = FormatPosition(c.midpoint, 1).brief + "  VEN/MAR";
    FindConjunctions(chart, tables);
    EXPECT_EQ(tables.conjunctions.size(), c.conjunct ? 1u : 0u) << c.planet << " " << c.midpoint;
  }
}

TEST(Conjunctions, TextAndWhichPointsAreTested) {
  // The Sun half a degree from the Moon stands a quarter degree from their midpoint.
  ChartData chart = QuietChart();
  chart.Position[1] = 10;
  chart.Position[2] = 10.5f;
  chart.PositionText[1] = FormatPosition(10, 1).full + "  ";
  chart.PositionText[2] = FormatPosition(10.5f, 2).full + "  ";
  MidpointTables tables = Sorted(chart, WithNodes(0));
  FindConjunctions(chart, tables);
  // Searches the whole list, so the test does not depend on where these two lines stand among
  // other conjunctions.
  auto found = [&](const std::string& text) {
    return std::find(tables.conjunctions.begin(), tables.conjunctions.end(), text) !=
           tables.conjunctions.end();
  };
  // The midpoint of 10 and 10.5 is 10.25 degrees, shown as 10Ari15 because a quarter degree is 15
  // minutes.
  EXPECT_TRUE(found("SUN 10Ari00 conjunct SUN/MOO at 10Ari15"));
  EXPECT_TRUE(found("MOO 10Ari30 conjunct SUN/MOO at 10Ari15"));
  // The width is fixed: 11 for the point and its position, 10 for " conjunct ", 7 for the pair, 4
  // for " at " and 7 for the midpoint make 39. The second screen column is placed by it.
  for (const auto& text : tables.conjunctions) EXPECT_EQ(text.size(), 39u) << text;

  // The nodes are never tested; ASC and MID are not tested without a birth time.
  ChartData quiet = QuietChart();
  // SUN at 278 and MOO at 174 have their midpoint at 226, so the node would be an exact
  // conjunction if it were tested.
  quiet.Position[13] = 226;  // the SUN/MOO midpoint
  MidpointTables withNodes = Sorted(quiet, WithNodes(1));
  FindConjunctions(quiet, withNodes);
  for (const auto& text : withNodes.conjunctions) EXPECT_NE(text.substr(0, 3), "MNN") << text;

  // ASC stands on the SUN/JUP midpoint, MID on the SUN/MAR midpoint, the Sun on MAR/JUP.
  ChartData angles = ChartAt({100, 5, 242, 280, 40, 160, 343, 140, 237, 147, 130, 70});
  // Reduces the list to the first name of each line, which shows both which points were tested and
  // in what order.
  auto conjunctionsOf = [](const ChartData& c) {
    MidpointTables t = Sorted(c, WithNodes(0));
    FindConjunctions(c, t);
    std::string firsts;
    for (const auto& text : t.conjunctions) firsts += text.substr(0, 3) + " ";
    return firsts;
  };
  EXPECT_EQ(conjunctionsOf(angles), "SUN SUN ASC MID ");  // the Sun also on ASC/MID
  // PM with 0 removes ASC and MID as tested points and also removes the ASC/MID midpoint at 100.
  // Of the four conjunctions only the Sun on MAR/JUP is left.
  angles.birth.AmPm = "PM";
  angles.birth.TimeEntered = 0;
  EXPECT_EQ(conjunctionsOf(angles), "SUN ");
}

TEST(Conjunctions, MoreThanTheTableOfSixtySevenAreKept) {
  // All twelve points at one place: every point is conjunct every one of the 66 midpoints.
  ChartData chart = ChartAt({100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
  // Twelve points times 66 midpoints give 792 conjunctions, and all of them have to be kept even
  // though the screen has room for far fewer.
  MidpointTables tables = Sorted(chart, WithNodes(0));
  FindConjunctions(chart, tables);
  ASSERT_EQ(tables.conjunctions.size(), 792u);
  auto lines = ConjunctionLines(tables);
  ASSERT_EQ(lines.size(), 23u);
  // The screen lines show two columns of 23, so line r pairs conjunctions r and r + 23 and only
  // the first 46 appear. This list counts from 0, unlike the midpoint arrays, which count from 1.
  EXPECT_EQ(lines[0], tables.conjunctions[0] + " " + tables.conjunctions[23]);
  EXPECT_EQ(lines[22], tables.conjunctions[22] + " " + tables.conjunctions[45]);
}

TEST(MidpointsHardcopy, ListEmptyLineAndConjunctions) {
  std::string text = MidpointsHardcopyText(QuietChart(), WithNodes(0));
  MidpointTables tables = Sorted(QuietChart(), WithNodes(0));
  std::string expected;
  for (const auto& line : MidpointListLines(tables)) expected += line + "\r\n";
  expected += "\r\n";
  // No conjunctions: 23 lines that only move to the second column.
  for (int r = 0; r < 23; ++r) expected += std::string(40, ' ') + "\r\n";
  EXPECT_EQ(text, expected);
}

struct MidpointScreens {
  explicit MidpointScreens(const std::string& script, ChartData chart) : f(script) {
    // The chart must be in the session before ShowMidpoints runs, since the screen takes it from
    // there.
    f.session.chart = chart;
    returned = f.RunUntilWait([&] { ShowMidpoints(f.session); });
  }
  SessionFixture f;
  // Stays false when the script ran out while the screen was waiting for a key.
  bool returned = false;
};

TEST(ShowMidpoints, ListThenConjunctionsThenTheQuestion) {
  MidpointTables tables = Sorted(QuietChart(), WithNodes(0));
  // With an empty script the run stops at the first wait, so the midpoint list is still on the
  // screen.
  MidpointScreens list("", QuietChart());
  EXPECT_FALSE(list.returned);
  EXPECT_EQ(list.f.Row(1).substr(0, 16), tables.text[1]);
  // Screen rows count from 1, so row 23 of the second column shows entry 23 + 23 = 46.
  EXPECT_EQ(list.f.Row(23).substr(20, 16), tables.text[46]);
  EXPECT_EQ(list.f.Row(24).substr(0, 56),
            "Press any key to display midpoint/planet conjunctions...");

  // One key leaves the list and the script ends at the hardcopy question, so this screen and its
  // question can both be read.
  MidpointScreens none("x", QuietChart());
  EXPECT_EQ(none.f.Row(1).substr(0, 68),
            "This chart has no midpoint/planet conjunctions under one degree orb.");
  EXPECT_EQ(none.f.Row(24).substr(0, 22), "Print hardcopy?  Y/N  ");

  ChartData busy = ChartAt({100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
  MidpointScreens many("x", busy);
  EXPECT_EQ(many.f.Row(1).substr(0, 39), "SUN 10Can00 conjunct SUN/MOO at 10Can00");
  // This is the 46th conjunction of the Sun. The pairs led by SUN, MOO, MER, VEN and MAR number 11
  // + 10 + 9 + 8 + 7 = 45, and JUP/SAT comes next; equal values keep the sort from moving any of
  // them.
  EXPECT_EQ(many.f.Row(23).substr(40, 39), "SUN 10Can00 conjunct JUP/SAT at 10Can00");
  EXPECT_EQ(many.f.Row(24).substr(0, 22), "Print hardcopy?  Y/N  ");

  // The n answers the hardcopy question, after which ShowMidpoints returns without another wait.
  MidpointScreens done("xn", QuietChart());
  EXPECT_TRUE(done.returned);
}

}  // namespace
}  // namespace celestra::chart
