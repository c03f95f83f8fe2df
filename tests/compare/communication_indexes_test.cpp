/*
 * Holds the communication indexes of two charts to their rules, first with single aspects scored
 * by hand, then with random and generated charts on which every walk must give the same bits. A
 * walk takes the pairs of points, finds the aspect and orb of their separation, adds its score to
 * the harmonious or the inharmonious sum and offers it to the three strongest slots. PlainIndexes
 * spells this out as the reference for the single-pair walks, and ComputeIndexesPlainly then
 * serves as the reference for the batches. The comparisons are exact, so a walk that adds the
 * scores in another order can fail by its last bit.
 */
#include "compare/communication_indexes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

#include "chart/aspect_table.hpp"
#include "engine/kernels.hpp"
#include "tests/support/generated_charts.hpp"

namespace celestra::compare {
namespace {

// These are entry numbers of the aspect table, at 0, 180, 120, 90, 60, 45, 135 and 72 degrees.
// Entry 8, at 150 degrees, appears below as a plain number.
constexpr int kCjn = 1, kOpp = 2, kTri = 3, kSqr = 4, kSxt = 5, kSsq = 6, kSes = 7, kQtl = 9;

// Chart 1 has every point at 0 degrees and chart 2 every point at 20: 20 degrees is no aspect,
// so only the points placed by a test (at distances from the background that are no aspect
// either) take part.
struct Pair {
  ComparisonChart chart2;
  ComparisonChart chart1;
  Pair() {
    chart2.position.fill(20);
    chart1.position.fill(0);
  }
};

ComparisonSwitches AllOn() {
  // The order is Ascendant, Midheaven, nodes.
  return {true, true, true};
}

TEST(CommunicationIndexes, OneAspectScoresByThePairRules) {
  struct Case {
    const char* what;
    int point2;
    float at2;
    int point1;
    float at1;
    // A score is the aspect's orb limit less the orb, times the value the rules give the aspect,
    // times the weights of both points. Sun trine Moon is 7 * 3 * 5 * 5 = 525; the sextile with
    // orb 3 starts from 5 - 3 = 2, and an exact semisquare from its limit of 2.
    float score;
  } cases[] = {
      {"Sun trine Moon", 1, 10, 2, 130, 525},
      {"Venus square Venus: rule 4 overrides rule 2", 4, 10, 4, 100, -672},
      {"Venus square Neptune keeps 1, orb 1", 4, 10, 9, 101, (7 - 1) * -4 * 4 * 1.5f},
      {"Venus square Saturn: rule 3 overrides rule 2, orb 2", 4, 10, 7, 102, (7 - 2) * -6 * 4 * 2},
      {"Venus square Jupiter: rule 2 turns the square harmonious", 4, 10, 6, 100,
       7 * 3.2f * 4 * 2.5f},
      {"Venus semisquare Jupiter", 4, 10, 6, 55, 2 * 2.5f * 4 * 2.5f},
      {"Moon sesquiquadrate Mars: rule 3", 2, 30, 5, 165, 2 * -3.75f * 5 * 3},
      {"Mars square Mars: rule 4 with Mars", 5, 10, 5, 100, 7 * -8 * 3 * 3},
      {"Venus conjunct Mars: rule 6", 4, 100, 5, 100, 7 * 10.5f * 4 * 3},
      {"Sun opposite Ascendant", 1, 10, 11, 190, 7 * 9 * 5 * 3},
      {"Ascendant opposite Sun", 11, 10, 1, 190, 7 * 9 * 5 * 3},
      {"Ascendant opposite Ascendant", 11, 10, 11, 190, 7 * 9 * 3 * 3},
      {"Sun opposite Sun: rule 1", 1, 10, 1, 190, 7 * -6 * 5 * 5},
      {"Mercury opposite Jupiter: rule 5", 3, 10, 6, 190, 7 * -6 * 1 * 2.5f},
      {"Jupiter opposite Pluto stays harmonious", 6, 10, 10, 190, 7 * 6 * 2.5f * 1},
      {"Sun quintile Moon", 1, 30, 2, 102, 2 * 2.5f * 5 * 5},
      {"Sun sextile Moon, orb 3", 1, 10, 2, 73, 2 * 3 * 5 * 5},
      {"opposition 7 degrees off scores 0", 1, 10, 2, 183, 0},
  };
  for (const auto& c : cases) {
    // In the first case the Sun at 10 stands 10 degrees from chart 1's background and the Moon at
    // 130 stands 110 from chart 2's. Neither is an aspect, so the trine between the two is all
    // that scores.
    Pair pair;
    pair.chart2.position[static_cast<std::size_t>(c.point2)] = c.at2;
    pair.chart1.position[static_cast<std::size_t>(c.point1)] = c.at1;
    StrongestAspects strongest;
    auto indexes = ComputeIndexes(pair.chart2, pair.chart1, AllOn(), &strongest);
    const float harmonious = c.score >= 0 ? c.score : 0;
    // Without an inharmonious score a nonzero constant stands in, so that the compatibility index
    // has something to divide by. Its size counts in the total index as well.
    const float inharmonious = c.score < 0 ? c.score : kNoInharmoniousScore;
    EXPECT_FLOAT_EQ(indexes.harmoniousIndex, harmonious) << c.what;
    EXPECT_FLOAT_EQ(indexes.inharmoniousIndex, inharmonious) << c.what;
    EXPECT_FLOAT_EQ(indexes.totalIndex, std::fabs(inharmonious) + harmonious) << c.what;
    EXPECT_FLOAT_EQ(indexes.compatibilityIndex, harmonious / std::fabs(inharmonious)) << c.what;
    // At 173 degrees the opposition is still inside its window, but its first factor is 7 - 7 = 0,
    // so the aspect is found and adds nothing.
    if (c.score == 0) {
      EXPECT_EQ(strongest.slots[0].aspect, 0) << c.what << ": a zero score is never kept";
    } else {
      EXPECT_EQ(strongest.slots[0].point2, c.point2) << c.what;
      EXPECT_EQ(strongest.slots[0].point1, c.point1) << c.what;
      EXPECT_FLOAT_EQ(strongest.slots[0].score, c.score) << c.what;
      // An empty second slot shows that the background points added no aspect of their own.
      EXPECT_EQ(strongest.slots[1].aspect, 0) << c.what;
    }
  }
}

TEST(CommunicationIndexes, SelfConjunctionOfIdenticalChartsScoresTheWeightSquared) {
  // The index is the point number and entry 0 is unused. A point conjunct itself scores 14.7 times
  // its weight squared: 14.7 * 16 = 235.2 for Venus and 14.7 * 9 = 132.3 for Mars.
  const float weights[] = {0, 5, 5, 1, 4, 3, 2.5f, 2, 1, 1.5f, 1, 3, 1, 2};
  for (int point = 1; point <= 13; ++point) {
    const float w = weights[point];
    EXPECT_FLOAT_EQ(AspectScore(point, point, kCjn, 0), 7 * (7 * 0.3f) * w * w) << point;
  }
  // Two identical charts score every point against itself: Venus and Mars add 235.2 + 132.3
  // plus their mutual conjunctions (rule 6, twice).
  Pair pair;
  // 100 degrees lies 100 from one background and 80 from the other, both outside the square's
  // window of 83 to 97.
  pair.chart2.position[4] = pair.chart2.position[5] = 100;
  pair.chart1.position[4] = pair.chart1.position[5] = 100;
  auto indexes = ComputeIndexes(pair.chart2, pair.chart1, AllOn());
  // Each mutual conjunction is 7 * 10.5 * 4 * 3 = 882. It counts twice, because Venus with Mars
  // and Mars with Venus are separate pairs.
  EXPECT_FLOAT_EQ(indexes.harmoniousIndex, 235.2f + 132.3f + 2 * 882);
}

TEST(CommunicationIndexes, TheStrongestAspectWithItsDescription) {
  Pair pair;
  pair.chart2.position[1] = 10;
  // The quarter degree is exact in binary and gives an orb other than 0, so the separation, the
  // orb and the reduced score can be told apart.
  pair.chart1.position[2] = 130.25f;
  StrongestAspects strongest;
  ComputeIndexes(pair.chart2, pair.chart1, AllOn(), &strongest);
  const ScoredAspect& top = strongest.slots[0];
  EXPECT_EQ(StrongAspectDescription(top), "SUN   TRI   MOO");
  EXPECT_FLOAT_EQ(top.separation, 120.25f);
  EXPECT_FLOAT_EQ(top.orb, 0.25f);
  EXPECT_FLOAT_EQ(top.score, (7 - 0.25f) * 3 * 5 * 5);
  EXPECT_EQ(StrongAspectDescription(strongest.slots[1]), "");
}

TEST(CommunicationIndexes, StrongestSlotsShiftAndTiesKeepTheEarlierAspect) {
  struct Case {
    std::vector<float> offered;
    // Slots rank by size and keep the sign. After -50 and 40, the -60 takes the first slot and
    // pushes both down one, and the 5 finds no room. Zeros leave the slots as they were.
    std::array<float, 3> kept;
  } cases[] = {
      {{10, 30, 20}, {30, 20, 10}},   {{-50, 40, -60, 5}, {-60, -50, 40}},
      {{10, -10, 10}, {10, -10, 10}},  // an equal strength goes below the earlier one
      {{1, 2, 3, 4}, {4, 3, 2}},      {{0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    StrongestAspects strongest;
    for (float score : c.offered) strongest.Offer({1, 2, kTri, 120, 0, score});
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_FLOAT_EQ(strongest.slots[static_cast<std::size_t>(slot)].score,
                      c.kept[static_cast<std::size_t>(slot)])
          << "slot " << slot;
  }
  // A tie with the first slot: the earlier aspect stays first.
  StrongestAspects tie;
  // The points differ here because scores alone would not show which of two offers of equal size
  // came first.
  tie.Offer({1, 2, kTri, 120, 0, 100});
  tie.Offer({3, 4, kSqr, 90, 0, -100});
  EXPECT_EQ(tie.slots[0].point2, 1);
  EXPECT_EQ(tie.slots[1].point2, 3);
}

// A missing birth time or a switched-off angle drops a pair only when both points are 11 or above,
// so the Midheaven still scores against the Sun with its switch off. The birth time rule names
// points 11 and 12 only, which lets node against node pass. The nodes also need their switch on
// and a point count that reaches them.
TEST(CommunicationIndexes, WhichPairsTakePart) {
  struct Case {
    const char* what;
    int point2;
    int point1;
    bool unknown2;
    bool unknown1;
    ComparisonSwitches switches;
    int count2;
    bool scored;
  } cases[] = {
      {"ASC without birth time against a planet", 11, 1, true, false, AllOn(), 14, true},
      {"ASC without birth time against ASC", 11, 11, true, false, AllOn(), 14, false},
      {"ASC without birth time against the node", 11, 13, true, false, AllOn(), 14, false},
      {"node against chart 1's ASC without birth time", 13, 11, false, true, AllOn(), 14, false},
      {"MID against MID of chart 1 without birth time", 12, 12, false, true, AllOn(), 14, false},
      {"nodes of two charts without birth times", 13, 13, true, true, AllOn(), 14, true},
      {"MID against MID, Midheaven off", 12, 12, false, false, {true, false, true}, 14, false},
      {"Sun against MID, Midheaven off", 1, 12, false, false, {true, false, true}, 14, true},
      {"ASC against MID, Ascendant off", 11, 12, false, false, {false, true, true}, 14, false},
      {"MID against ASC, Ascendant off", 12, 11, false, false, {false, true, true}, 14, false},
      {"ASC against ASC, all on", 11, 11, false, false, AllOn(), 14, true},
      {"node with the nodes off", 13, 1, false, false, {true, true, false}, 14, false},
      {"node of a chart saved without nodes", 13, 1, false, false, AllOn(), 12, false},
      {"south node never", 14, 1, false, false, AllOn(), 14, false},
      {"Part of Fortune never", 15, 1, false, false, AllOn(), 15, false},
  };
  for (const auto& c : cases) {
    Pair pair;
    pair.chart2.pointCount = c.count2;
    pair.chart1.pointCount = 14;
    pair.chart2.timeUnknown = c.unknown2;
    pair.chart1.timeUnknown = c.unknown1;
    // Each case is an exact trine, so the cases differ only in whether the pair is let in.
    pair.chart2.position[static_cast<std::size_t>(c.point2)] = 10;
    pair.chart1.position[static_cast<std::size_t>(c.point1)] = 130;
    auto indexes = ComputeIndexes(pair.chart2, pair.chart1, c.switches);
    const float expected = c.scored ? AspectScore(c.point2, c.point1, kTri, 0) : 0;
    EXPECT_FLOAT_EQ(indexes.harmoniousIndex, expected) << c.what;
    // The pair would score above zero if it took part, so an index of 0 can only mean that it was
    // left out. The Sun stands in for points 14 and 15, which are not scored at all.
    EXPECT_GT(AspectScore(c.point2 > 13 ? 1 : c.point2, c.point1, kTri, 0), 0) << c.what;
  }
}

TEST(CommunicationIndexes, AspectWindowsIncludeTheirLimits) {
  struct Case {
    // Both limits belong to a window: 43 and 47 are semisquares with orb 2, while 47.01 is no
    // aspect. A negative separation is measured by its distance from the angle, so -2 is a
    // conjunction with orb 2.
    float separation;
    int aspect;
    float orb;
  } cases[] = {
      {0, kCjn, 0},    {7, kCjn, 7},   {7.001f, 0, 0},       {43, kSsq, 2},  {47, kSsq, 2},
      {47.01f, 0, 0},  {55, kSxt, 5},  {65, kSxt, 5},        {71, kQtl, 1},  {75, 0, 0},
      {83, kSqr, 7},   {120, kTri, 0}, {135.5f, kSes, 0.5f}, {173, kOpp, 7}, {180, kOpp, 0},
      {172.99f, 0, 0}, {150, 8, 0},    {-2, kCjn, 2},
  };
  for (const auto& c : cases) {
    float orb = -1;
    EXPECT_EQ(AspectAt(c.separation, orb), c.aspect) << c.separation;
    // The orb is compared only when an aspect was found; what it holds otherwise is left open.
    if (c.aspect != 0) {
      EXPECT_FLOAT_EQ(orb, c.orb) << c.separation;
    }
  }
}

// The pair walk straight from the rules, one aspect test after the other.
CommunicationIndexes PlainIndexes(const ComparisonChart& c2, const ComparisonChart& c1,
                                  const ComparisonSwitches& sw, StrongestAspects& strongest) {
  const auto& table = chart::Aspects();
  float harmonious = 0, inharmonious = 0;
  // With the nodes off the walk ends at point 12, whatever the chart holds. Point 15 needs no test
  // of its own, since the charts compared with this walk have 14 points at most.
  const int n2 = sw.nodes ? c2.pointCount : 12, n1 = sw.nodes ? c1.pointCount : 12;
  for (int i = 1; i <= n2; ++i) {
    for (int j = 1; j <= n1; ++j) {
      if (i == 14 || j == 14) continue;
      // The birth time and angle switches matter only between points from 11 on; a pair with a
      // planet in it skips these tests.
      if (i >= 11 && j >= 11) {
        if (c2.timeUnknown && (i == 11 || i == 12)) continue;
        if (c1.timeUnknown && (j == 11 || j == 12)) continue;
        if (!sw.ascendant && (i == 11 || j == 11)) continue;
        if (!sw.midheaven && (i == 12 || j == 12)) continue;
      }
      float s = std::fabs(c2.position[static_cast<std::size_t>(i)] -
                          c1.position[static_cast<std::size_t>(j)]);
      // The separation is folded once: 350 becomes 10. A longitude beyond 360 can leave a negative
      // value, and the other walks must arrive at the same one.
      if (s > 180) s = 360 - s;
      for (int k = 1; k <= 9; ++k) {
        const float o = std::fabs(s - static_cast<float>(table.Entry(k).angle));
        // Only a larger orb is turned away, so a separation exactly on the limit still counts.
        if (o > static_cast<float>(table.Entry(k).orb)) continue;
        const float score = AspectScore(i, j, k, o);
        if (score < 0) {
          inharmonious += score;
        } else {
          harmonious += score;
        }
        // The order of the offers is part of the result, because of two scores equal in size the
        // earlier keeps the higher slot. The pairs must therefore come with chart 2's point in the
        // outer loop.
        strongest.Offer({i, j, k, s, o, score});
        // The first window that holds the separation ends the search, so a pair scores one aspect
        // at most.
        break;
      }
    }
  }
  // AspectScore and this closing step come from the tested header; the reference is independent
  // only in how it walks the pairs.
  return FinishIndexes(harmonious, inharmonious);
}

TEST(CommunicationIndexes, EveryWalkEqualsThePlainRulesBitForBit) {
  // The eight-lane call below is made either way, so it must give the same result on a processor
  // without such lanes.
  if (!detail::EightLanesAvailable()) std::cout << "(no eight-lane walk on this processor)\n";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> halfDegrees(0, 719);
  std::uniform_real_distribution<float> anywhere(0, 360);
  std::bernoulli_distribution coin(0.5);
  for (int trial = 0; trial < 3000; ++trial) {
    ComparisonChart c2, c1;
    for (auto* chart : {&c2, &c1}) {
      // Half degrees hit the window limits exactly; the rest lands anywhere.
      for (int p = 1; p <= 15; ++p)
        chart->position[static_cast<std::size_t>(p)] =
            coin(random) ? static_cast<float>(halfDegrees(random)) / 2 : anywhere(random);
      chart->pointCount = coin(random) ? 14 : 12;
      chart->timeUnknown = coin(random);
    }
    if (trial % 50 == 0) c1.position[3] = 725.5f;  // a damaged record beyond 360 degrees
    ComparisonSwitches sw{coin(random), coin(random), coin(random)};
    StrongestAspects plain;
    const auto b = PlainIndexes(c2, c1, sw, plain);
    // A failed ASSERT leaves only this lambda, not the test, so the walks after it are still
    // compared and each message names its walk.
    auto same = [&](const CommunicationIndexes& a, const char* walk) {
      ASSERT_EQ(a.harmoniousIndex, b.harmoniousIndex) << walk << " " << trial;
      ASSERT_EQ(a.inharmoniousIndex, b.inharmoniousIndex) << walk << " " << trial;
      ASSERT_EQ(a.compatibilityIndex, b.compatibilityIndex) << walk << " " << trial;
      ASSERT_EQ(a.totalIndex, b.totalIndex) << walk << " " << trial;
    };
    auto sameSlots = [&](const StrongestAspects& kept, const char* walk) {
      for (int s = 0; s < 3; ++s) {
        const auto& x = kept.slots[static_cast<std::size_t>(s)];
        const auto& y = plain.slots[static_cast<std::size_t>(s)];
        ASSERT_EQ(x.point2, y.point2) << walk << " " << trial;
        ASSERT_EQ(x.point1, y.point1) << walk << " " << trial;
        ASSERT_EQ(x.aspect, y.aspect) << walk << " " << trial;
        ASSERT_EQ(x.separation, y.separation) << walk << " " << trial;
        ASSERT_EQ(x.orb, y.orb) << walk << " " << trial;
        ASSERT_EQ(x.score, y.score) << walk << " " << trial;
      }
    };
    // Each walk gets slots of its own, since offers add to what the slots already hold.
    StrongestAspects searched, plainly, inLanes;
    same(ComputeIndexes(c2, c1, sw, &searched), "search mode");
    sameSlots(searched, "search mode");
    same(ComputeIndexes(c2, c1, sw), "indexes only");
    same(detail::ComputeIndexesPlainly(c2, c1, sw, &plainly), "plain walk");
    sameSlots(plainly, "plain walk");
    same(detail::ComputeIndexesPlainly(c2, c1, sw, nullptr), "plain walk, indexes only");
    same(detail::ComputeIndexesInLanes(4, c2, c1, sw, &inLanes), "four lanes");
    sameSlots(inLanes, "four lanes");
    same(detail::ComputeIndexesInLanes(4, c2, c1, sw, nullptr), "four lanes, indexes only");
    same(detail::ComputeIndexesInLanes(8, c2, c1, sw, nullptr), "eight lanes");
  }
}

// One primary against batches of secondaries, every batch width against the plain walk. The
// batches are reused with fewer lanes, so that a lane left from the batch before must not count.
TEST(CommunicationIndexes, EveryBatchWidthEqualsThePlainWalkBitForBit) {
  if (!detail::SixteenLanesAvailable()) std::cout << "(no sixteen-lane batch on this processor)\n";
  std::mt19937 random(11);
  std::uniform_int_distribution<int> halfDegrees(0, 719);
  std::uniform_real_distribution<float> anywhere(0, 360);
  std::uniform_int_distribution<int> lanes(1, kBatchLanes);
  // Point counts as a damaged record may hold them, besides 12 and 14.
  const int pointCounts[] = {12, 14, 14, 12, 13, 5, 0, 11};
  std::uniform_int_distribution<int> pointCount(0, 7);
  std::bernoulli_distribution coin(0.5);
  auto randomChart = [&] {
    ComparisonChart chart;
    for (int p = 1; p <= 15; ++p)
      chart.position[static_cast<std::size_t>(p)] =
          coin(random) ? static_cast<float>(halfDegrees(random)) / 2 : anywhere(random);
    chart.pointCount = pointCounts[pointCount(random)];
    chart.timeUnknown = coin(random);
    return chart;
  };
  // Width 1 runs the lanes singly, and each width keeps its own batch through all the trials.
  SecondaryBatch batches[3];
  const int widths[] = {16, 8, 1};
  for (int trial = 0; trial < 400; ++trial) {
    ComparisonChart primary = randomChart();
    std::vector<ComparisonChart> secondaries(static_cast<std::size_t>(lanes(random)));
    for (auto& secondary : secondaries) secondary = randomChart();
    // Longitudes beyond the circle and below 0, as damaged records hold them: the separation
    // comes out negative, -6.5 and -0.5 here, inside the conjunction's window.
    if (trial % 20 == 0) {
      // 725.5 - 359 is 366.5, and folding gives 360 - 366.5 = -6.5.
      primary.position[2] = 725.5f;
      secondaries[0].position[1] = 359;
    }
    if (trial % 20 == 10) {
      // 357 + 3.5 is 360.5, which folds to -0.5.
      primary.position[1] = 357;
      secondaries[0].position[1] = -3.5f;
    }
    const ComparisonSwitches sw{coin(random), coin(random), coin(random)};
    for (int w = 0; w < 3; ++w) {
      SecondaryBatch& batch = batches[w];
      batch.Clear();
      // The switches go in with each secondary and again with the calculation, and both calls get
      // the same set.
      for (const auto& secondary : secondaries) ASSERT_TRUE(batch.Add(secondary, sw));
      CommunicationIndexes found[kBatchLanes];
      detail::ComputeBatchIndexesInLanes(widths[w], batch, primary, sw, found);
      for (std::size_t lane = 0; lane < secondaries.size(); ++lane) {
        // The secondary takes the place of chart 2 and the primary that of chart 1. Results lie in
        // the order in which the secondaries were added.
        const auto b = detail::ComputeIndexesPlainly(secondaries[lane], primary, sw, nullptr);
        const auto& a = found[lane];
        ASSERT_EQ(a.harmoniousIndex, b.harmoniousIndex) << widths[w] << " " << trial << " " << lane;
        ASSERT_EQ(a.inharmoniousIndex, b.inharmoniousIndex) << widths[w] << " " << trial;
        ASSERT_EQ(a.compatibilityIndex, b.compatibilityIndex) << widths[w] << " " << trial;
        ASSERT_EQ(a.totalIndex, b.totalIndex) << widths[w] << " " << trial;
      }
    }
  }
  // Calculated charts: every pair of a small generated file, in full batches.
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(48, 3));
  for (const ComparisonSwitches sw : {ComparisonSwitches{true, true, false}, AllOn()}) {
    // With sixteen lanes q + p % 32 reaches at most 16 + 31 = 47, the last of the 48 charts. The
    // shift gives neighbouring primaries different batches, and no chart meets itself.
    for (std::size_t p = 1; p < charts.size(); ++p) {
      SecondaryBatch batch;
      for (std::size_t q = 1; q <= kBatchLanes; ++q) batch.Add(charts[q + p % 32].points, sw);
      CommunicationIndexes found[kBatchLanes];
      ComputeBatchIndexes(batch, charts[p].points, sw, found);
      for (std::size_t q = 1; q <= kBatchLanes; ++q) {
        const auto b =
            detail::ComputeIndexesPlainly(charts[q + p % 32].points, charts[p].points, sw, nullptr);
        ASSERT_EQ(found[q - 1].harmoniousIndex, b.harmoniousIndex) << p << " " << q;
        ASSERT_EQ(found[q - 1].inharmoniousIndex, b.inharmoniousIndex) << p << " " << q;
      }
    }
  }
  SecondaryBatch full;
  const ComparisonChart chart;
  for (int lane = 0; lane < kBatchLanes; ++lane) ASSERT_TRUE(full.Add(chart, AllOn()));
  // A full batch refuses another chart by returning false, so a caller has to calculate and clear
  // it first.
  EXPECT_FALSE(full.Add(chart, AllOn()));
}

// The search's wide walks follow the engine's one choice of path: none on the portable path,
// eight lanes on AVX2, sixteen as well on AVX-512; and on each path a full batch of calculated
// charts scores as the plain walk does.
TEST(CommunicationIndexes, TheWideWalksFollowTheEnginesPath) {
  using engine::VectorPath;
  // The chosen path outlives this test, so the destructor puts back the one found at the start,
  // however the test ends.
  struct Restore {
    VectorPath before = engine::ActiveVectorPath();
    ~Restore() { engine::UseVectorPath(before); }
  } restore;
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(20, 5));
  for (VectorPath path : {VectorPath::kPortable, VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (engine::KernelsFor(path) == nullptr) continue;
    engine::UseVectorPath(path);
    EXPECT_EQ(detail::EightLanesAvailable(), path != VectorPath::kPortable);
    EXPECT_EQ(detail::SixteenLanesAvailable(), path == VectorPath::kAvx512);
    SecondaryBatch batch;
    // The batch is filled after the path is chosen, and chart 0 stays out of it as the primary.
    for (std::size_t q = 1; q <= kBatchLanes; ++q) batch.Add(charts[q].points, AllOn());
    CommunicationIndexes found[kBatchLanes];
    ComputeBatchIndexes(batch, charts[0].points, AllOn(), found);
    for (std::size_t q = 1; q <= kBatchLanes; ++q) {
      const auto plain =
          detail::ComputeIndexesPlainly(charts[q].points, charts[0].points, AllOn(), nullptr);
      const auto one = ComputeIndexes(charts[q].points, charts[0].points, AllOn());
      EXPECT_EQ(found[q - 1].harmoniousIndex, plain.harmoniousIndex) << q;
      EXPECT_EQ(found[q - 1].inharmoniousIndex, plain.inharmoniousIndex) << q;
      EXPECT_EQ(one.totalIndex, plain.totalIndex) << q;
    }
  }
}

TEST(CommunicationIndexes, NodesOffComparesTwelvePointsAndKeepsTheCount) {
  auto owned = std::make_unique<chart::ChartData>();
  chart::ChartData& chart = *owned;
  // The same background as in Pair: 20 degrees for the current chart, which acts as chart 2, and 0
  // for the first.
  chart.Position.fill(20);
  chart.FirstChartPosition.fill(0);
  chart.PointCount = 14;
  chart.FirstChartPointCount = 14;
  chart.Position[13] = 10;  // the node trine chart 1's Moon
  chart.FirstChartPosition[2] = 130;
  chart.birth.AmPm = "AM";
  chart.FirstChartAmPm = "AM";
  shell::Settings settings;
  settings.nodesSwitch = 0;
  // The comparison writes to the chart it is given: with the nodes off it lowers both point counts
  // to 12.
  EXPECT_FLOAT_EQ(CompareWithFirstChart(chart, settings).harmoniousIndex, 0);
  EXPECT_EQ(chart.PointCount, 12);
  EXPECT_EQ(chart.FirstChartPointCount, 12);

  // Both counts must be raised again, or the second comparison would still stop before the node.
  chart.PointCount = 14;
  chart.FirstChartPointCount = 14;
  settings.nodesSwitch = 1;
  // The node has weight 2 and the Moon 5, so the exact trine gives 7 * 3 * 2 * 5 = 210.
  EXPECT_FLOAT_EQ(CompareWithFirstChart(chart, settings).harmoniousIndex, 7 * 3 * 2 * 5);
  EXPECT_EQ(chart.PointCount, 14);
}

TEST(CommunicationIndexes, UnknownBirthTimeIsPmAtZero) {
  auto owned = std::make_unique<chart::ChartData>();
  chart::ChartData& chart = *owned;
  // PM together with a time of exactly 0 marks an unknown birth time. Zero hours AM is an ordinary
  // time, and so is 0.01 PM, one minute later.
  chart.birth.AmPm = "PM";
  chart.birth.TimeEntered = 0;
  chart.FirstChartAmPm = "AM";
  chart.FirstChartTime = 0;
  EXPECT_TRUE(CurrentChart(chart).timeUnknown);
  EXPECT_FALSE(FirstChart(chart).timeUnknown);
  chart.FirstChartAmPm = "PM";
  chart.FirstChartTime = 0.01f;
  EXPECT_FALSE(FirstChart(chart).timeUnknown);
}

}  // namespace
}  // namespace celestra::compare
