/*
 * Checks the layout arithmetic of the chart wheel, without drawing anything. The tests follow the
 * data through its stages: the options pick the points to plot, these are sorted by longitude
 * together with their texts, the sorted points are dealt out to the twelve houses, and the house
 * counts set the size of each sector and the angle of a point inside it. Points, houses and
 * sectors are numbered from 1, so index 0 is unused throughout. Several tests feed one stage
 * straight into the next, while others build the input of a stage by hand with Points and Cusps.
 */
#include "graphics/wheel_layout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/wheel.hpp"
#include "shell/custom_parameters.hpp"
#include "tests/graphics/wheel_fixture.hpp"

namespace celestra::graphics {
namespace {

constexpr double kPi = std::numbers::pi;
// The size of one house in an even division, 30 degrees. Expected sector sizes below are multiples
// of it.
constexpr double kTwelfthTurn = kPi / 6;

TEST(WheelPoints, PlottedSetFollowsTheOptions) {
  const chart::ChartData c = testing::CrowdedChart();
  struct Case {
    bool nodes, fortune;
    int count;
    std::vector<std::string> slots11on;  // names of slots 11..count
  };
  // Ten planets are always in; the nodes add two points and the Part of Fortune one. Points 11 and
  // 12 of the chart are never plotted, so plotted slots from 11 on do not match chart indexes.
  const Case cases[] = {
      {false, false, 10, {}},
      {true, false, 12, {"MNN", "MSN"}},
      {true, true, 13, {"MNN", "MSN", "PF "}},
      // Without the nodes the Part of Fortune moves up to slot 11.
      {false, true, 11, {"PF "}},
  };
  for (const Case& k : cases) {
    const PlottedPoints p = SelectPlottedPoints(c, k.nodes, k.fortune);
    ASSERT_EQ(p.count, k.count) << k.nodes << k.fortune;
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(p.longitude[slot], c.Position[slot]);
    for (std::size_t i = 0; i < k.slots11on.size(); ++i) {
      const int slot = 11 + static_cast<int>(i);
      // Only the first three characters name the point; the formatted position follows them.
      EXPECT_EQ(p.text[slot].substr(0, 3), k.slots11on[i]) << k.nodes << k.fortune << slot;
    }
    if (!k.nodes && k.fortune) {
      EXPECT_EQ(p.longitude[11], c.Position[15]);
    }
  }
}

TEST(WheelPoints, OptionsNeedTheSwitchAndThePoints) {
  chart::ChartData c = testing::CrowdedChart();
  shell::Settings s;
  s.nodesSwitch = 1;
  s.fortuneSwitch = 0;
  WheelOptions o = WheelOptionsFor(c, s);
  EXPECT_TRUE(o.showNodes);
  EXPECT_FALSE(o.showFortune);
  // A chart from the chart file may lack the nodes.
  c.NodesPresent = 0;
  // Fortune is switched on in the same step in which the nodes go missing, so the second call also
  // shows that the two options do not depend on each other.
  s.fortuneSwitch = 1;
  o = WheelOptionsFor(c, s);
  EXPECT_FALSE(o.showNodes);
  EXPECT_TRUE(o.showFortune);
}

// Only the order goes by absolute value: -3 lands between 1 and 5 but keeps its sign.
TEST(WheelSort, ExchangeSortOrdersByAbsoluteValue) {
  struct Case {
    std::vector<float> in, out;
  };
  const Case cases[] = {
      {{5, -3, 1, -7, 0}, {0, 1, -3, 5, -7}},
      {{359.5f, 0.25f, 180, 90}, {0.25f, 90, 180, 359.5f}},
      {{1, 2, 3}, {1, 2, 3}},
      {{}, {}},
  };
  // Each case is copied because the sort works in place on k.in.
  for (Case k : cases) {
    ExchangeSort(k.in);
    EXPECT_EQ(k.in, k.out);
  }
}

// The chart lists its points by index, not by longitude, so the texts have to be moved with the
// numbers. Sorted, the thirteen longitudes run 1, 105, 125 and so on up to 330, 340, 355.
TEST(WheelSort, TextsFollowTheirLongitudes) {
  chart::ChartData c = testing::CrowdedChart();
  const SortedPoints s = SortPlottedPoints(SelectPlottedPoints(c, true, true));
  ASSERT_EQ(s.count, 13);
  for (int i = 1; i < s.count; ++i) EXPECT_LE(s.longitude[i], s.longitude[i + 1]) << i;
  EXPECT_EQ(s.longitude[1], 1.0f);
  EXPECT_EQ(s.text[1], c.PositionText[10]);   // Pluto at 1 degree
  EXPECT_EQ(s.text[13], c.PositionText[13]);  // the north node at 355
}

TEST(WheelSort, PointsAtTheSameLongitudeKeepTheirOwnTexts) {
  chart::ChartData c = testing::CrowdedChart();
  // Only the longitude changes. The texts were formatted earlier and still differ, so each can be
  // counted: finding a text again by its longitude would give one of them twice and the other not
  // at all.
  c.Position[6] = c.Position[5];  // Jupiter joins Mars exactly
  const SortedPoints s = SortPlottedPoints(SelectPlottedPoints(c, false, false));
  int mars = 0, jupiter = 0;
  for (int i = 1; i <= s.count; ++i) {
    mars += s.text[i] == c.PositionText[5];
    jupiter += s.text[i] == c.PositionText[6];
  }
  EXPECT_EQ(mars, 1);
  EXPECT_EQ(jupiter, 1);
}

// Fills slots 1..n in the order given and does not sort, so a test controls exactly what
// AssignHouses receives.
SortedPoints Points(std::vector<std::pair<float, std::string>> points) {
  SortedPoints s;
  s.count = static_cast<int>(points.size());
  for (int i = 1; i <= s.count; ++i) {
    s.longitude[i] = points[i - 1].first;
    s.text[i] = points[i - 1].second;
  }
  return s;
}

std::array<float, 13> Cusps(float first, float step) {
  std::array<float, 13> c{};
  for (int k = 1; k <= 12; ++k) {
    // At most one turn is taken off, which is enough while the last cusp stays below 720. From 350
    // in steps of 30, cusp 2 is 380 and becomes 20, and cusp 12 is 680 and becomes 320.
    float v = first + step * static_cast<float>(k - 1);
    c[k] = v >= 360 ? v - 360 : v;
  }
  return c;
}

TEST(WheelHouses, PointsFallBetweenTheirCusps) {
  // Cusps 10, 40, ..., 340.
  const HouseContents h = AssignHouses(Points({{25, "A"}, {100, "B"}, {345, "C"}}), Cusps(10, 30));
  EXPECT_EQ(h.count[1], 1);
  EXPECT_EQ(h.text[1][1], "A");
  // The fraction is the way through the house: 25 lies 15 degrees past cusp 1 in a house of 30
  // degrees.
  EXPECT_FLOAT_EQ(h.fraction[1][1], 0.5f);
  EXPECT_EQ(h.count[4], 1);
  EXPECT_FLOAT_EQ(h.fraction[4][1], 0.0f);  // 100 is cusp 4 itself
  EXPECT_EQ(h.count[12], 1);
  EXPECT_EQ(h.text[12][1], "C");
  // The total catches a point that is lost or put into two houses.
  int total = 0;
  for (int k = 1; k <= 12; ++k) total += h.count[k];
  EXPECT_EQ(total, 3);
  // Entry 13 repeats house 1, so the house after 12 can be read as h + 1 without wrapping.
  EXPECT_EQ(h.count[13], h.count[1]);
}

TEST(WheelHouses, APointOnACuspStartsThatHouse) {
  // Every point lies exactly on a cusp: each one is drawn, first in its house.
  const HouseContents h = AssignHouses(
      Points({{10, "on 1"}, {40, "on 2"}, {40.5f, "after 2"}, {340, "on 12"}}), Cusps(10, 30));
  // A cusp belongs to the house it opens, not to the one it closes: 40 must not be counted here as
  // well.
  EXPECT_EQ(h.count[1], 1);
  EXPECT_EQ(h.text[1][1], "on 1");
  EXPECT_EQ(h.count[2], 2);
  EXPECT_EQ(h.text[2][1], "on 2");
  EXPECT_FLOAT_EQ(h.fraction[2][1], 0.0f);
  EXPECT_EQ(h.text[2][2], "after 2");
  EXPECT_EQ(h.count[12], 1);
}

TEST(WheelHouses, TheHouseOverZeroAriesIsSortedAgain) {
  // Cusps 350, 20, ...: house 1 runs from 350 over 0 Aries to 20.
  const HouseContents h = AssignHouses(
      Points({{5, "past"}, {19.9f, "end"}, {20, "next"}, {355, "before"}}), Cusps(350, 30));
  // By longitude alone 355 would come last, but measured from the cusp at 350 it lies 5 degrees
  // in, 5 lies 15 degrees in and 19.9 lies 29.9 degrees in. The point at 20 already opens house 2.
  ASSERT_EQ(h.count[1], 3);
  EXPECT_EQ(h.text[1][1], "before");
  EXPECT_FLOAT_EQ(h.fraction[1][1], 5.0f / 30);
  EXPECT_EQ(h.text[1][2], "past");
  EXPECT_FLOAT_EQ(h.fraction[1][2], 15.0f / 30);
  EXPECT_EQ(h.text[1][3], "end");
  EXPECT_EQ(h.count[2], 1);
  EXPECT_EQ(h.text[2][1], "next");
}

TEST(WheelHouses, AWideHouseOverZeroAriesKeepsItsLaterPoints) {
  // House 12 runs from 300 to 100, past 90 degrees.
  std::array<float, 13> cusps = {0, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 290, 300};
  const HouseContents h =
      AssignHouses(Points({{30, "a"}, {95, "b"}, {310, "c"}, {100, "cusp 1"}}), cusps);
  // Counted from 300, the points lie 10, 90 and 155 degrees into a house of 160 degrees. The point
  // at 95 shows that the part after 0 Aries may reach beyond the first quarter of the circle.
  ASSERT_EQ(h.count[12], 3);
  EXPECT_EQ(h.text[12][1], "c");
  EXPECT_EQ(h.text[12][2], "a");
  EXPECT_EQ(h.text[12][3], "b");
  EXPECT_EQ(h.count[1], 1);
}

TEST(WheelHouses, FixtureCounts) {
  const chart::ChartData c = testing::CrowdedChart();
  const HouseContents h =
      AssignHouses(SortPlottedPoints(SelectPlottedPoints(c, true, true)), c.Cusp);
  // House 1 (100 to 122) holds 105, house 2 (122 to 148) the seven points from 125 to 145, house 3
  // the south node at 175, and house 9 (328 over 0 Aries to 2) the points at 330, 340, 355 and 1.
  // Together they are the thirteen plotted points.
  const std::array<int, 13> expected = {0, 1, 7, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0};
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(h.count[k], expected[k]) << "house " << k;
  // In house 9 the point past 0 Aries comes last.
  EXPECT_EQ(h.text[9][4], c.PositionText[10]);
}

TEST(WheelHouses, FortuneWithoutNodesIsTheEleventhPoint) {
  const chart::ChartData c = testing::CuspOneDiffersChart();
  const HouseContents h =
      AssignHouses(SortPlottedPoints(SelectPlottedPoints(c, false, true)), c.Cusp);
  int total = 0;
  for (int k = 1; k <= 12; ++k) total += h.count[k];
  EXPECT_EQ(total, 11);
  // Fortune is at 250, between cusp 6 at 245 and cusp 7 at 275. The south node at 240 belongs to
  // house 5 and is not plotted here, so a mix-up of slots would show.
  ASSERT_EQ(h.count[6], 1);
  EXPECT_EQ(h.text[6][1], c.PositionText[15]);
  // Mars lies exactly on cusp 4 and opens house 4.
  ASSERT_EQ(h.count[4], 2);
  EXPECT_EQ(h.text[4][1], c.PositionText[5]);
  EXPECT_FLOAT_EQ(h.fraction[4][1], 0.0f);
  // House 9 runs over 0 Aries: the Moon at 350 comes before the Sun at 2.
  ASSERT_EQ(h.count[9], 2);
  EXPECT_EQ(h.text[9][1], c.PositionText[2]);
  EXPECT_EQ(h.text[9][2], c.PositionText[1]);
}

// The sizes of the sectors in twelfths of a turn.
std::array<double, 13> Spans(const std::array<Sector, 13>& s) {
  std::array<double, 13> spans{};
  for (int h = 1; h <= 12; ++h) {
    double span = s[h].end - s[h].start;
    // Angles start again at 0 after a full turn, so a negative difference means that the sector
    // runs across that point.
    if (span < 0) span += 2 * kPi;
    spans[h] = span / kTwelfthTurn;
  }
  return spans;
}

TEST(WheelSectors, SizesFollowTheCrowdedHouses) {
  struct Case {
    const char* name;
    std::array<int, 13> count;    // houses 1..12
    std::array<double, 4> spans;  // houses h0, h0+1, h0+2 of the quadrant that changes
    int firstHouse;
  };
  // The three spans of each row add up to 3, because a quadrant keeps its quarter turn and a
  // crowded house can grow only at the cost of its two neighbours. With five in house 8, that
  // house grows to 5/3, house 7 shrinks to 3/5 and house 9 keeps 3 - 5/3 - 3/5 = 0.73333. Six in
  // house 5 give 5/3 * (1 + 0.33 * 3/6) = 1.94167.
  const Case cases[] = {
      {"at most three everywhere", {0, 3, 3, 3, 2, 1, 0, 3, 3, 3, 1, 2, 3}, {0, 1, 1, 1}, 1},
      // House 1 shrinks to 3/7, house 2 grows to 5/3 * (1 + 0.33 * 4/7), house 3 keeps the rest.
      {"seven in house 2",
       {0, 2, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 3.0 / 7, 1.98095, 0.59048},
       1},
      {"four in house 1", {0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 4.0 / 3, 0.75, 0.91667}, 1},
      // The next two houses together hold more than six: house 4 shrinks by 3/4 * 6/7.
      {"four and three after house 4",
       {0, 0, 0, 0, 1, 4, 3, 0, 0, 0, 0, 0, 0},
       {0, 0.64286, 4.0 / 3, 1.02381},
       4},
      {"six in house 5", {0, 0, 0, 0, 1, 6, 2, 0, 0, 0, 0, 0, 0}, {0, 0.5, 1.94167, 0.55833}, 4},
      {"six in house 1, five after",
       {0, 6, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 5.0 / 3, 0.5, 5.0 / 6},
       1},
      {"six in house 1, two after", {0, 6, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 0.5, 0.5}, 1},
      {"five in house 8", {0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0}, {0, 0.6, 5.0 / 3, 0.73333}, 7},
  };
  for (const Case& k : cases) {
    // Only houses 1..12 are filled in; the entries after them stay zero.
    std::array<int, 15> count{};
    for (int h = 1; h <= 12; ++h) count[h] = k.count[h];
    const std::array<Sector, 13> sectors = LayoutSectors(count);
    const std::array<double, 13> spans = Spans(sectors);
    for (int h = 1; h <= 12; ++h) {
      // Offsets 1..3 are the houses of the quadrant under test: with firstHouse 4, house 5 has
      // offset 2. The nine houses outside it must keep their even size.
      const int offset = h - k.firstHouse + 1;
      const double expected = offset >= 1 && offset <= 3 ? k.spans[offset] : 1.0;
      EXPECT_NEAR(spans[h], expected, 2e-4) << k.name << ", house " << h;
      // Sectors join up.
      const int next = h % 12 + 1;
      double gap = sectors[next].start - sectors[h].end;
      // House 7 starts at exactly 0, so a house 6 that ends at a full turn gives a gap of -2 pi,
      // which is the same place on the circle.
      if (gap < -kPi) gap += 2 * kPi;
      EXPECT_NEAR(gap, 0, 1e-5) << k.name << ", after house " << h;
    }
    // Each quadrant is exactly a quarter turn: houses 1, 4, 7 and 10 start on the axes.
    EXPECT_NEAR(sectors[1].start, kPi, 1e-6) << k.name;
    EXPECT_NEAR(sectors[4].start, 1.5 * kPi, 1e-5) << k.name;
    EXPECT_EQ(sectors[7].start, 0.0f) << k.name;
    EXPECT_NEAR(sectors[10].start, 0.5 * kPi, 1e-5) << k.name;
    EXPECT_NEAR(sectors[12].end, kPi, 1e-5) << k.name;
  }
}

TEST(WheelSectors, MiddleAndNominalStart) {
  std::array<int, 15> count{};
  count[2] = 7;
  const std::array<Sector, 13> s = LayoutSectors(count);
  for (int h = 1; h <= 12; ++h) {
    EXPECT_FLOAT_EQ(s[h].middle, (s[h].start + s[h].end) / 2) << h;
    double nominal = kPi + (h - 1) * kTwelfthTurn;
    // House 7 comes out at a full turn and has to count as 0. The small margin keeps rounding from
    // leaving it just below the limit.
    if (nominal >= 2 * kPi - 1e-3) nominal -= 2 * kPi;
    EXPECT_NEAR(s[h].nominalStart, nominal, 1e-5) << h;
  }
  // House 3 starts late, so its cusp label sits halfway back towards the even division.
  EXPECT_NEAR(CuspLabelAngle(3, s[3]), (s[3].start + s[3].nominalStart) / 2, 1e-6);
  // House 4 starts on an axis and is never shifted, so its label stays exactly at the start.
  EXPECT_EQ(CuspLabelAngle(4, s[4]), s[4].start);
  EXPECT_EQ(CuspLabelDirection(4), 1);
  EXPECT_EQ(CuspLabelDirection(5), -1);
  EXPECT_EQ(CuspLabelDirection(10), -1);
  EXPECT_EQ(CuspLabelDirection(11), 1);
}

// The sector is 1 wide, so the terms can be read off directly. Points start from 0.96, a little
// before the sector, and the k-th of n is placed k / (n + 0.5) along. For the third row that is
// 0.96 + 0.75 / 2.5 = 1.26, and the last of seven reaches 0.96 + 7 / 7.5 = 1.893, still short of
// the end at 2.
TEST(WheelSectors, PointsSpreadInsideTheirSector) {
  Sector s;
  s.start = 1;
  s.end = 2;
  struct Case {
    float fraction;
    int k, n;
    double angle;
  };
  const Case cases[] = {
      // Up to three points: a quarter by true place, three quarters evenly spaced.
      {0.2f, 1, 1, 0.96 + 0.25 * 0.2 + 0.75 / 1.5},
      {0.9f, 3, 3, 0.96 + 0.25 * 0.9 + 0.75 * 3 / 3.5},
      {0.0f, 1, 2, 0.96 + 0.75 / 2.5},
      // More than three: evenly spaced whatever their places.
      {0.9f, 1, 4, 0.96 + 1 / 4.5},
      {0.1f, 4, 4, 0.96 + 4 / 4.5},
      {0.5f, 7, 7, 0.96 + 7 / 7.5},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(PointAngle(s, k.fraction, k.k, k.n), k.angle, 1e-6) << k.k << "/" << k.n;
}

}  // namespace
}  // namespace celestra::graphics
