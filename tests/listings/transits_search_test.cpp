// The transit search against an independent brute force: the same ephemeris scanned every hour
// over the period (from local midnight of the start date), every crossing of every sensitive point
// found by its sign change, dated by the half day nearest to it, and a pass within one day after a
// reported one on the same point dropped. The search must report exactly these.
#include "listings/transits_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "engine/time_scales.hpp"
#include "engine/transit_order.hpp"
#include "listings/transits_points.hpp"
#include "tests/support/typed_chart.hpp"

namespace celestra::listings {
namespace {

double Wrap180(double x) {
  return std::remainder(x, 360.0);
}

// Below this a pass is a graze: the planet comes within a few thousandths of a degree of the
// point and turns, and whether it touches depends on the last digits of the ephemeris.
constexpr double kGraze = 2E-4;

struct Expected {
  double hour;                // of the crossing, from the first evaluation (negative before it)
  std::set<int> evaluations;  // the half days it may be dated by
  bool required = true;       // false where the one-day rule or a graze leaves it open
  bool matched = false;
};

// Every hour from local midnight of the start date (six hours before the first evaluation) to
// the last evaluation.
struct HourlyScan {
  static constexpr int kLeadIn = 6;  // the samples before the first evaluation

  HourlyScan(TransitEphemeris& ephemeris, int chartPoint, const TransitPeriod& period)
      : last(period.LastEvaluation()) {
    const double midnight = period.Instant(0) - kLeadIn / 24.0;
    for (int i = 0; i <= 12 * last + kLeadIn; ++i)
      longitude.push_back(
          ephemeris.Longitude(chartPoint, (midnight + i / 24.0 - 2415020.0) / 36525.0));
  }
  // The longitude at evaluation k is the hourly sample 12 k + kLeadIn.
  double AtEvaluation(int k) const { return longitude[static_cast<std::size_t>(12 * k + kLeadIn)]; }
  // The distance at an hour from the first evaluation, held inside the scan.
  double Distance(int hour, double point) const {
    const int i = std::clamp(hour + kLeadIn, 0, static_cast<int>(longitude.size()) - 1);
    return std::fabs(Wrap180(longitude[static_cast<std::size_t>(i)] - point));
  }

  int last;
  std::vector<double> longitude;
};

// The passes of one point that the list must report, in time order.
std::vector<Expected> ExpectedPasses(const HourlyScan& scan, double point) {
  struct Crossing {
    double hour;
    std::set<int> dates;
  };
  std::vector<Crossing> crossings;
  const int hours = static_cast<int>(scan.longitude.size()) - 1;
  for (int i = 0; i < hours; ++i) {
    const double a = Wrap180(scan.longitude[static_cast<std::size_t>(i)] - point);
    const double b = Wrap180(scan.longitude[static_cast<std::size_t>(i) + 1] - point);
    if (std::fabs(a) > 90 || !((a < 0 && b >= 0) || (a > 0 && b <= 0))) continue;
    const double hour = i - HourlyScan::kLeadIn + std::fabs(a) / (std::fabs(a) + std::fabs(b));
    // Nearest in time, and the nearer of the two evaluations around it by distance.
    const int k0 = std::clamp(static_cast<int>(std::floor(hour / 12)), 0, scan.last - 1);
    const double d0 = std::fabs(Wrap180(scan.AtEvaluation(k0) - point));
    const double d1 = std::fabs(Wrap180(scan.AtEvaluation(k0 + 1) - point));
    crossings.push_back(
        {hour, {std::max(0, static_cast<int>(std::lround(hour / 12))), d0 < d1 ? k0 : k0 + 1}});
  }
  std::vector<Expected> passes;
  std::set<int> lastReported;  // the dates the last reported pass may have
  for (std::size_t c = 0; c < crossings.size(); ++c) {
    // A pair of crossings less than a day apart that never gets far from the point is a graze.
    auto grazes = [&](std::size_t from, std::size_t to) {
      if (crossings[to].hour - crossings[from].hour > 24) return false;
      double furthest = 0;
      for (int h = static_cast<int>(crossings[from].hour); h <= crossings[to].hour + 1; ++h)
        furthest = std::max(furthest, scan.Distance(h, point));
      return furthest < kGraze;
    };
    const bool graze =
        (c + 1 < crossings.size() && grazes(c, c + 1)) || (c > 0 && grazes(c - 1, c));
    int sameAsLast = 0;
    for (int date : crossings[c].dates)
      for (int last : lastReported) sameAsLast += std::abs(date - last) <= 2 ? 1 : 0;
    const int combinations = static_cast<int>(crossings[c].dates.size() * lastReported.size());
    if (!lastReported.empty() && sameAsLast == combinations && !graze) continue;  // same pass
    const bool open = graze || (!lastReported.empty() && sameAsLast > 0);
    passes.push_back({crossings[c].hour, crossings[c].dates, !open});
    if (open) {
      lastReported.insert(crossings[c].dates.begin(), crossings[c].dates.end());
    } else {
      lastReported = crossings[c].dates;
    }
  }
  return passes;
}

NatalPoints NatalFromBirth(const std::string& date, float time, const std::string& ampm, float zone,
                           float longitude, float latitude, int houseSystem = 0) {
  shell::Settings settings;
  settings.params[1] = houseSystem;
  const chart::ChartData chart =
      celestra::testing::ChartOfTypedBirth({date, time, ampm, zone, longitude, latitude}, settings);
  NatalPoints natal;
  for (int i = 1; i <= 15; ++i) natal.position[static_cast<std::size_t>(i)] = chart.Position[i];
  for (int c = 1; c <= 12; ++c) natal.cusp[static_cast<std::size_t>(c)] = chart.Cusp[c];
  natal.count = 14;
  return natal;
}

TransitPeriod PeriodFrom(double year, double month, double day, float longitudeDdmm, int days) {
  TransitPeriod period;
  period.startJulianDay = engine::JulianDayOfDate(year, month, day);
  period.longitude = chart::DmsToDecimal(longitudeDdmm);
  period.days = days;
  return period;
}

// Compares the search's hits of every planet with the brute force; returns the hits checked.
int CheckAgainstBruteForce(const std::vector<SensitivePoint>& sorted, const TransitPeriod& period,
                           const TransitZodiac& zodiac, int startPlanet,
                           SearchStats* statsOut = nullptr) {
  EngineEphemeris ephemeris(zodiac);
  std::vector<SensitivePoint> points = sorted;
  const auto result = SearchTransits(ephemeris, points, period, startPlanet);
  EXPECT_FALSE(result.premature);
  EXPECT_LE(result.stats.longestRefinement, 7);
  if (statsOut) *statsOut = result.stats;

  // Each point by its place in the sorted list; equal points are told apart by their texts.
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < sorted.size(); ++i) place[sorted[i].RecordText()] = i;
  int checked = 0;
  for (int planet = startPlanet; planet <= 10; ++planet) {
    const int chartPoint = engine::TransitOrderToChartPoint(planet);
    const HourlyScan scan(ephemeris, chartPoint, period);
    std::vector<std::vector<int>> found(sorted.size());
    for (const auto& hit : result.hits) {
      if (hit.planet != planet) continue;
      EXPECT_EQ(hit.julianDay, period.startJulianDay + hit.evaluation / 2);
      EXPECT_EQ(hit.halfDay, hit.evaluation % 2 + 1);
      found[place.at(hit.point.RecordText())].push_back(hit.evaluation);
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      std::sort(found[i].begin(), found[i].end());
      auto expected = ExpectedPasses(scan, sorted[i].longitude);
      std::ostringstream where;
      where << "planet " << planet << " point " << sorted[i].RecordText() << " expected";
      for (const auto& e : expected) {
        where << " [" << e.hour / 12 << (e.required ? "" : "?");
        for (int k : e.evaluations) where << " " << k;
        where << "]";
      }
      where << " found";
      for (int k : found[i]) where << " " << k;
      std::size_t next = 0;
      for (int k : found[i]) {
        while (next < expected.size() && !expected[next].required &&
               !expected[next].evaluations.count(k))
          ++next;
        if (next < expected.size() && expected[next].evaluations.count(k)) {
          expected[next++].matched = true;
          ++checked;
          continue;
        }
        // A graze the brute force does not resolve: no crossing near, but the planet turned
        // within a hair of the point.
        double closest = 360;
        for (int h = 12 * k - 12; h <= 12 * k + 12; ++h)
          closest = std::min(closest, scan.Distance(h, sorted[i].longitude));
        bool crossingNear = false;
        for (const auto& e : expected) crossingNear |= std::fabs(e.hour - 12 * k) < 36;
        EXPECT_TRUE(closest < kGraze && !crossingNear)
            << "reported a pass that is not there at " << k << ": " << where.str();
      }
      for (const auto& e : expected)
        EXPECT_TRUE(e.matched || !e.required)
            << "missed the pass at " << e.hour / 12 << ": " << where.str();
    }
  }
  return checked;
}

struct BruteForceCase {
  const char* name;
  NatalPoints natal;
  int nodes;  // 14 natal points with the nodes, else 12
  int aspects;
  double year, month, day;
  float longitude;  // of the place, DDD.MM west
  int days;
  bool sidereal;
};

class TransitSearchBruteForce : public ::testing::TestWithParam<BruteForceCase> {};

TEST_P(TransitSearchBruteForce, ReportsEveryPassOnceDatedToTheNearestHalfDay) {
  const auto& c = GetParam();
  NatalPoints natal = c.natal;
  natal.count = c.nodes;
  TransitZodiac zodiac;
  zodiac.sidereal = c.sidereal;
  const auto period = PeriodFrom(c.year, c.month, c.day, c.longitude, c.days);
  SearchStats stats;
  const int checked =
      CheckAgainstBruteForce(SortedSensitivePoints(natal, c.aspects), period, zodiac, 1, &stats);
  EXPECT_GT(checked, 100);
  std::cout << c.name << ": " << checked << " hits, " << stats.evaluations << " evaluations\n";
}

INSTANTIATE_TEST_SUITE_P(
    Charts, TransitSearchBruteForce,
    ::testing::Values(
        // Mercury turns retrograde on 1 April 2024 and direct on 25 April; Pluto turns on 2 May.
        BruteForceCase{"MercuryStationSpring2024",
                       NatalFromBirth("07.04.1976", 10.30f, "AM", 5.00f, 74.00f, 40.43f), 14,
                       kAllAspectCount, 2024, 3, 10, 74.00f, 91, false},
        // A whole year with the major aspects only, nodes off, a place east of Greenwich.
        BruteForceCase{"YearEastMajorAspects",
                       NatalFromBirth("11.23.1958", 3.15f, "PM", -1.00f, -13.24f, 52.31f, 2), 12,
                       kMajorAspectCount, 1999, 6, 1, -13.24f, 365, false},
        // Sidereal zodiac; Saturn, Uranus and Neptune all turn in the period.
        BruteForceCase{"SiderealSlowStations",
                       NatalFromBirth("02.29.1992", 11.59f, "PM", 8.00f, 122.25f, 37.47f), 14,
                       kAllAspectCount, 2031, 5, 15, 122.25f, 200, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The longitude and time at which a planet turns, found by an hourly scan.
struct TurningPoint {
  double longitude;
  double hour;  // from the first evaluation of the period
};
std::vector<TurningPoint> TurningPoints(const HourlyScan& scan) {
  // Where the motion over a day changes its sign, the furthest hourly longitude nearby.
  std::vector<TurningPoint> turns;
  const auto& l = scan.longitude;
  for (std::size_t i = 24 + HourlyScan::kLeadIn; i + 24 < l.size(); i += 24) {
    const double before = Wrap180(l[i] - l[i - 24]);
    const double after = Wrap180(l[i + 24] - l[i]);
    if (before == 0 || after == 0 || (before > 0) == (after > 0)) continue;
    std::size_t best = i;
    for (std::size_t j = i - 24; j <= i + 24; ++j)
      if ((before > 0 ? 1 : -1) * Wrap180(l[j] - l[best]) > 0) best = j;
    turns.push_back({l[best], static_cast<double>(best) - HourlyScan::kLeadIn});
  }
  return turns;
}

// Points placed just short of where Mercury and Saturn turn, so that the planet reaches them,
// turns within hours or days and leaves them again: every such pass must be reported once, and
// the return within a day must not be. The place is chosen so that Mercury turns between two
// evaluations: the points nearest its turn are beyond both evaluations around it, so no
// evaluation lies past them and only the shape of the turn shows they are reached.
TEST(TransitSearchTurns, PointsJustShortOfAStation) {
  EngineEphemeris ephemeris;
  struct Case {
    int planet;  // transit order
    double year, month, day;
    float longitude;
    int days;
    std::vector<double> shortBy;  // degrees before the turning longitude
    bool touchesBetweenEvaluations;
  };
  const Case cases[] = {
      {2, 2024, 3, 20, -1.00f, 40, {0.0005, 0.001, 0.002, 0.004, 0.02, 0.1, 0.5}, true},
      {7, 2024, 6, 1, 74.00f, 60, {0.0003, 0.001, 0.002, 0.01, 0.05}, false},
  };
  for (const auto& c : cases) {
    const auto period = PeriodFrom(c.year, c.month, c.day, c.longitude, c.days);
    const HourlyScan scan(ephemeris, engine::TransitOrderToChartPoint(c.planet), period);
    const auto turns = TurningPoints(scan);
    ASSERT_FALSE(turns.empty()) << "planet " << c.planet;
    std::vector<SensitivePoint> points;
    int betweenEvaluations = 0;
    for (const auto& turn : turns) {
      // Short of the turn in the direction the planet was moving before it.
      const auto i = static_cast<std::size_t>(turn.hour + HourlyScan::kLeadIn);
      const int up = Wrap180(scan.longitude[i] - scan.longitude[i - 24]) > 0 ? 1 : -1;
      const int k = static_cast<int>(turn.hour / 12);
      for (double d : c.shortBy) {
        double x = turn.longitude - up * d;
        if (x < 0) x += 360;
        points.push_back(
            {static_cast<float>(x), static_cast<int>(points.size()) + 1, 1, kSideSingle});
        const bool beyondBoth = up * Wrap180(x - scan.AtEvaluation(k)) > 0 &&
                                up * Wrap180(x - scan.AtEvaluation(k + 1)) > 0;
        betweenEvaluations += beyondBoth ? 1 : 0;
      }
    }
    if (c.touchesBetweenEvaluations) {
      EXPECT_GE(betweenEvaluations, 2) << "planet " << c.planet;
    }
    GappedInsertionSort(points, [](const SensitivePoint& p) { return p.longitude; });
    const int checked = CheckAgainstBruteForce(points, period, {}, c.planet);
    EXPECT_GE(checked, static_cast<int>(points.size()));
  }
}

// Short lists started on many dates, so that the Moon and the fast planets cross points in the
// six hours between local midnight of the start date and the first evaluation.
TEST(TransitSearchFirstHours, ShortListsFromManyStartDates) {
  const NatalPoints charts[] = {
      NatalFromBirth("11.20.1957", 9.54f, "PM", 8.00f, 116.50f, -28.19f),
      NatalFromBirth("05.31.1944", 1.07f, "AM", -3.00f, -37.35f, 55.45f, 1),
  };
  const float places[] = {74.00f, -151.12f, 0.00f, 179.30f, -120.00f};
  int checked = 0;
  for (int start = 0; start < 60; ++start) {
    NatalPoints natal = charts[start % 2];
    const double month = 1 + start % 12, day = 1 + (start * 7) % 28, year = 1990 + start;
    const auto period = PeriodFrom(year, month, day, places[start % 5], 2 + start % 3);
    SCOPED_TRACE(::testing::Message() << "start " << month << "/" << day << "/" << year << " place "
                                      << places[start % 5]);
    checked += CheckAgainstBruteForce(SortedSensitivePoints(natal, kAllAspectCount), period, {},
                                      1 + start % 2);
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace celestra::listings
