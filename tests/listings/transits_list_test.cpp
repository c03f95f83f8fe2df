// The sensitive points, the list's texts and settings, and the search's edge cases.
#include "listings/transits_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/time_scales.hpp"
#include "listings/transits_output.hpp"
#include "listings/transits_points.hpp"
#include "listings/transits_search.hpp"

namespace celestra::listings {
namespace {

NatalPoints SpreadNatal(int count) {
  NatalPoints natal;
  for (int i = 1; i <= 15; ++i) natal.position[static_cast<std::size_t>(i)] = 7.5f + 23.25f * i;
  for (int c = 1; c <= 12; ++c) natal.cusp[static_cast<std::size_t>(c)] = 3.0f + 30.0f * c - 30;
  natal.count = count;
  return natal;
}

TEST(SensitivePoints, CountsForNodesAndAspects) {
  struct Case {
    int natal, aspects;
    std::size_t points;
  };
  // Conjunction and opposition one point each, every further aspect two, and ten cusps.
  for (const auto& c : {Case{12, 5, 12 * 8 + 10}, Case{12, 9, 12 * 16 + 10},
                        Case{14, 5, 14 * 8 + 10}, Case{14, 9, 234}}) {
    const auto points = BuildSensitivePoints(SpreadNatal(c.natal), c.aspects);
    EXPECT_EQ(points.size(), c.points) << c.natal << " " << c.aspects;
    // The Part of Fortune and the cusps of houses 1 and 10 never take part.
    for (const auto& p : points) {
      const bool natalPoint = p.natalPoint >= 1 && p.natalPoint <= c.natal;
      const bool cusp = p.natalPoint >= 17 && p.natalPoint <= 27 && p.natalPoint != 25;
      EXPECT_TRUE(natalPoint || cusp) << p.RecordText();
    }
  }
}

TEST(SensitivePoints, OrderSidesAndWrapping) {
  NatalPoints natal = SpreadNatal(12);
  natal.position[1] = 10.0f;  // the Sun
  const auto points = BuildSensitivePoints(natal, 9);
  // First the conjunction and opposition of every natal point ...
  EXPECT_EQ(points[0].RecordText(), " 10@ 1? 1 3");
  EXPECT_EQ(points[1].RecordText(), " 190@ 1? 2 3");
  EXPECT_EQ(points[2].natalPoint, 2);
  // ... then for each natal point the upper (natal - angle) and lower (natal + angle) points.
  const std::size_t square = 12 * 2 + 2;  // trine, then square, of the Sun
  EXPECT_EQ(points[square].RecordText(), " 280@ 1? 4 2");
  EXPECT_EQ(points[square + 1].RecordText(), " 100@ 1? 4 1");
  EXPECT_EQ(SideWord(points[square].side), "UPPER");
  EXPECT_EQ(SideWord(points[square + 1].side), "LOWER");
  EXPECT_EQ(SideWord(points[0].side), " ");
  // The cusps come last as conjunctions, named by the house ordinals 2nd .. 12th.
  const auto& last = points.back();
  EXPECT_EQ(last.natalPoint, 27);
  EXPECT_EQ(last.aspect, 1);
  EXPECT_EQ(points[points.size() - 10].natalPoint, 17);
  for (const auto& p : points) {
    EXPECT_GE(p.longitude, 0.0f);
    EXPECT_LT(p.longitude, 360.0f);
  }
}

TEST(SensitivePoints, SortIsAscendingForEveryCount) {
  std::mt19937 random(7);
  for (int count : {0, 1, 2, 3, 4, 7, 8, 15, 16, 17, 100, 234}) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(static_cast<float>(random() % 50));
    auto sorted = values;
    GappedInsertionSort(sorted, [](float x) { return x; });
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << count;
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), values.begin())) << count;
  }
}

TEST(SensitivePoints, CutDownToWhatTheSlowPlanetsReach) {
  std::vector<SensitivePoint> points;
  for (float x : {5.0f, 14.9f, 15.0f, 100.0f, 114.0f, 116.0f, 200.0f, 209.0f, 300.0f, 345.0f})
    points.push_back({x, 1, 1, kSideSingle});
  KeepSlowPlanetPoints(points, SlowPlanets{100, 200, 300, 50});
  std::vector<float> kept;
  for (const auto& p : points) kept.push_back(p.longitude);
  EXPECT_EQ(kept, (std::vector<float>{5.0f, 14.9f, 15.0f, 100.0f, 114.0f, 200.0f, 209.0f, 300.0f,
                                      345.0f}));
}

TEST(SensitivePoints, NodesOnlyWhenSwitchedOnAndSaved) {
  // A chart saved without its nodes holds nothing meaningful at points 13 and 14.
  struct Case {
    int nodesSwitch, nodesPresent, count;
  };
  for (const auto& c : {Case{1, 1, 14}, Case{1, 0, 12}, Case{0, 1, 12}, Case{0, 0, 12}}) {
    chart::ChartData chart;
    chart.NodesPresent = c.nodesPresent;
    chart.Position[13] = 123.0f;
    chart.Cusp[2] = 45.0f;
    shell::Settings settings;
    settings.nodesSwitch = c.nodesSwitch;
    const auto natal = NatalPointsOf(chart, settings);
    EXPECT_EQ(natal.count, c.count) << c.nodesSwitch << c.nodesPresent;
    EXPECT_EQ(natal.position[13], 123.0f);
    EXPECT_EQ(natal.cusp[2], 45.0f);
  }
}

TEST(TransitSettings, FallbacksAndMonthWord) {
  struct Case {
    int parameter, startPlanet, months;
  };
  for (const auto& c : {Case{0, 5, 6}, Case{11, 5, 11}, Case{13, 5, 6}, Case{-1, 5, 6},
                        Case{1, 1, 1}, Case{10, 10, 10}, Case{12, 5, 12}}) {
    EXPECT_EQ(StartPlanetFrom(c.parameter), c.startPlanet) << c.parameter;
    EXPECT_EQ(MonthsFrom(c.parameter), c.months) << c.parameter;
  }
  EXPECT_EQ(MonthWord(1), " month ");
  EXPECT_EQ(MonthWord(2), " months ");
  EXPECT_EQ(DaysOf(1), 30);
  EXPECT_EQ(DaysOf(6), 182);
  EXPECT_EQ(DaysOf(12), 365);
}

TEST(TransitSettings, StatusRow) {
  // The custom value counts in transit order: 1 is the Moon and 4 the Sun.
  EXPECT_EQ(StatusPlanetText(1, 6), "Starting planet: MOO   Months: 6 ");
  EXPECT_EQ(StatusPlanetText(4, 12), "Starting planet: SUN   Months: 12 ");
  EXPECT_EQ(StatusPlanetText(5, 1), "Starting planet: MAR   Months: 1 ");
  EXPECT_EQ(StatusTimeText(0), "Calc time: 0 min");
  // Weights of the planets from the start planet on, times months * speed * node factor / 6.
  EXPECT_EQ(EstimatedMinutes(1.0f, 6, false, true, 1), 42);   // 3+21+5+5+4+2+1+.3+.15+.15
  EXPECT_EQ(EstimatedMinutes(1.0f, 6, false, false, 10), 0);  // 0.3 rounds to 0
  EXPECT_EQ(EstimatedMinutes(1.0f, 12, true, false, 5), 25);  // 11.6 * 2 * 1.08 = 25.06
  EXPECT_EQ(EstimatedMinutes(0.0f, 12, true, false, 1), 0);
  // The free-memory figure from column 72 ends before column 80, whatever the machine has.
  EXPECT_EQ(FreeMemoryFigure(60000), " 60000");
  EXPECT_EQ(FreeMemoryFigure(64ULL << 30), " 9999999");
  EXPECT_LE(71 + FreeMemoryFigure(~0ULL).size(), 79u);
}

TransitHit HitOn(double jd, int half, int planet, SensitivePoint point) {
  TransitHit hit;
  hit.julianDay = jd;
  hit.halfDay = half;
  hit.planet = planet;
  hit.point = point;
  return hit;
}

TEST(TransitListText, HeaderLinesAndOrder) {
  EXPECT_EQ(TransitsHeader(1, "03.10.2024", "JOHN", "DOE"),
            "Transits for  1  month starting  03.10.2024  for  JOHN DOE");
  EXPECT_EQ(TransitsHeader(2, "3.1.24", "ANN", "LEE"),
            "Transits for  2  months starting  3.1.24  for  ANN LEE");
  const double march10 = engine::JulianDayOfDate(2024, 3, 10);
  // Planet in transit order (1 Moon, 4 Sun), aspect name, natal name or house ordinal, side word.
  EXPECT_EQ(HitLine(HitOn(march10, 1, 5, {100, 12, 3, kSideUpper})),
            " 3/10/2024 AM   MAR  TRI  MID   UPPER");
  EXPECT_EQ(HitLine(HitOn(march10 + 25, 2, 1, {100, 17, 1, kSideSingle})),
            " 4/ 4/2024 PM   MOO  CJN  2nd    ");
  EXPECT_EQ(HitLine(HitOn(march10 + 300, 1, 4, {100, 27, 1, kSideSingle})),
            " 1/ 4/2025 AM   SUN  CJN  12th    ");
  EXPECT_EQ(HitLine(HitOn(march10, 2, 10, {100, 13, 9, kSideLower})),
            " 3/10/2024 PM   PLU  QTL  MNN   LOWER");
  EXPECT_EQ(HitOn(2460379.5, 2, 10, {1.5f, 13, 9, kSideLower}).RecordText(),
            " 2460379.5] 2^ 10& 1.5@ 13? 9 1");

  std::vector<TransitHit> hits = {HitOn(march10 + 1, 1, 5, {}), HitOn(march10, 2, 6, {}),
                                  HitOn(march10, 1, 7, {}), HitOn(march10 + 1, 2, 1, {})};
  SortHits(hits);
  std::vector<int> planets;
  for (const auto& h : hits) planets.push_back(h.planet);
  EXPECT_EQ(planets, (std::vector<int>{7, 6, 5, 1}));

  EXPECT_EQ(TransitsListText(6, "03.10.2024", "JOHN", "DOE", {}), "");
  EXPECT_EQ(TransitsListText(6, "03.10.2024", "JOHN", "DOE", {hits[0]}),
            "Transits for  6  months starting  03.10.2024  for  JOHN DOE\r\n\r\n" +
                HitLine(hits[0]) + "\r\n");
}

// A planet moving at a constant speed, the same for every chart point.
class SteadyEphemeris : public TransitEphemeris {
 public:
  SteadyEphemeris(double start, double perDay) : start_(start), perDay_(perDay) {}
  double Longitude(int, double t) override {
    const double x = std::fmod(start_ + perDay_ * (t * 36525.0 + 2415020.0 - 2460379.5), 360.0);
    return x < 0 ? x + 360 : x;
  }

 private:
  double start_, perDay_;
};

TransitPeriod March2024(int days) {
  TransitPeriod period;
  period.startJulianDay = 2460379.5;
  period.longitude = 0;  // 06:00 and 18:00 universal time
  period.days = days;
  return period;
}

TEST(TransitSearch, EqualPointsHitAtTheSameInstant) {
  // Mercury and Venus at the same natal longitude: every aspect to them is hit twice at once.
  NatalPoints natal = SpreadNatal(12);
  natal.position[3] = natal.position[4] = 201.25f;
  auto points = SortedSensitivePoints(natal, 5);
  EngineEphemeris ephemeris;
  const auto result = SearchTransits(ephemeris, points, March2024(365), 1);
  int pairs = 0;
  for (const auto& hit : result.hits) {
    if (hit.point.natalPoint != 3) continue;
    const auto twins = std::count_if(result.hits.begin(), result.hits.end(), [&](const auto& h) {
      return h.point.natalPoint == 4 && h.planet == hit.planet && h.evaluation == hit.evaluation &&
             h.point.aspect == hit.point.aspect && h.point.side == hit.point.side;
    });
    EXPECT_EQ(twins, 1) << hit.RecordText();
    ++pairs;
  }
  EXPECT_GT(pairs, 50);
}

TEST(TransitSearch, NothingToReachGivesNoHits) {
  // A slow planet that stays clear of every point for the whole period.
  std::vector<SensitivePoint> points = {{100.0f, 1, 1, kSideSingle}, {200.0f, 2, 1, kSideSingle}};
  SteadyEphemeris ephemeris(10.0, 0.01);
  const auto result = SearchTransits(ephemeris, points, March2024(182), 10);
  EXPECT_TRUE(result.hits.empty());
  EXPECT_FALSE(result.premature);
  EXPECT_EQ(TransitsListText(6, "03.10.2024", "JOHN", "DOE", result.hits), "");
}

TEST(TransitSearch, DatedToTheNearerHalfDay) {
  // One degree a day from 0 at 0h of the start date: 06:00 is at 0.25, 18:00 at 0.75.
  struct Case {
    float point;
    int evaluation;
  };
  for (const auto& c : {Case{0.4f, 0}, Case{0.6f, 1}, Case{0.99f, 1}, Case{1.1f, 2},
                        Case{10.74f, 21}, Case{10.76f, 21}, Case{11.01f, 22}}) {
    std::vector<SensitivePoint> points = {{c.point, 1, 1, kSideSingle}};
    SteadyEphemeris ephemeris(0.0, 1.0);
    const auto result = SearchTransits(ephemeris, points, March2024(30), 10);
    ASSERT_EQ(result.hits.size(), 1u) << c.point;
    EXPECT_EQ(result.hits[0].evaluation, c.evaluation) << c.point;
    EXPECT_EQ(result.hits[0].julianDay, 2460379.5 + c.evaluation / 2) << c.point;
    EXPECT_EQ(result.hits[0].halfDay, c.evaluation % 2 + 1) << c.point;
  }
}

TEST(TransitSearch, ShortOfMemoryCutsThePointsThenStops) {
  NatalPoints natal = SpreadNatal(14);
  auto all = SortedSensitivePoints(natal, 9);
  EngineEphemeris ephemeris;
  // Room for the points and 40 hits: the Moon fills it, the list is cut down, and the search
  // goes on with what is left until that room is used up too.
  TransitSearchHooks hooks;
  hooks.memoryLimit = all.size() + 40;
  int terminations = 0;
  hooks.prematureTermination = [&] { ++terminations; };
  std::vector<int> started;
  hooks.planetStarted = [&](int planet) { started.push_back(planet); };
  auto points = all;
  const auto result = SearchTransits(ephemeris, points, March2024(365), 1, hooks);
  EXPECT_TRUE(result.premature);
  EXPECT_EQ(terminations, 1);
  EXPECT_LT(points.size(), all.size());
  EXPECT_EQ(result.hits.size() + points.size(), hooks.memoryLimit);
  // The search stopped: not every planet was started.
  EXPECT_LT(started.size(), 10u);
  // With room enough nothing is cut.
  hooks.memoryLimit = 0;
  points = all;
  const auto full = SearchTransits(ephemeris, points, March2024(30), 1, hooks);
  EXPECT_FALSE(full.premature);
  EXPECT_EQ(points.size(), all.size());
}

}  // namespace
}  // namespace celestra::listings
