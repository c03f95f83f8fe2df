#include "listings/transits_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/moon.hpp"
#include "engine/planets.hpp"
#include "engine/transit_order.hpp"
#include "engine/zodiac_offset.hpp"
#include "shell/format.hpp"

namespace celestra::listings {

double EngineEphemeris::Longitude(int chartPoint, double centuries) {
  const double offset =
      zodiac_.sidereal ? engine::SiderealOffsetOf(centuries, zodiac_.deltaDegMin) : 0.0;
  if (chartPoint == 2) return engine::ComputeMoon(centuries, offset).longitude;
  return engine::ComputePlanets(centuries, offset, true, chartPoint).LongitudeOf(chartPoint);
}

double TransitPeriod::Instant(int k) const {
  const double hour = longitude / 15.0 + (k % 2 == 0 ? 6.0 : 18.0);
  return startJulianDay + k / 2 + hour / 24.0;
}

double TransitPeriod::Centuries(int k) const {
  const double hour = longitude / 15.0 + (k % 2 == 0 ? 6.0 : 18.0);
  return (startJulianDay - 2415020.0 + k / 2 + hour / 24.0) / 36525.0;
}

double TransitPeriod::StartCenturies() const {
  return (startJulianDay - 2415020.0 + longitude / 15.0 / 24.0) / 36525.0;
}

std::string TransitHit::RecordText() const {
  return shell::NumberText(julianDay) + "]" + shell::NumberText(static_cast<float>(halfDay)) + "^" +
         shell::NumberText(static_cast<float>(planet)) + "&" + point.RecordText();
}

MotionBounds MotionBoundsOf(int chartPoint) {
  // Measured on the ephemeris over the years 1800 to 2200 at half-day spacing (fastest motion
  // and largest change of motion), then widened: speeds by a quarter, changes of motion twofold.
  static const MotionBounds kBounds[] = {
      {1.3, 0.002},     // Sun
      {19.2, 1.04},     // Moon
      {2.75, 0.4},      // Mercury
      {1.6, 0.086},     // Venus
      {1.0, 0.031},     // Mars
      {0.31, 0.0074},   // Jupiter
      {0.17, 0.0047},   // Saturn
      {0.08, 0.0022},   // Uranus
      {0.05, 0.0017},   // Neptune
      {0.051, 0.0016},  // Pluto
  };
  return kBounds[std::clamp(chartPoint, 1, 10) - 1];
}

namespace {

// Single-precision longitudes near 360 degrees are exact to about 3E-5 degree.
constexpr double kLongitudeNoise = 5E-5;
// The longest step, in half days (15 days).
constexpr int kLongestStep = 30;
// A pass within this many half days after a hit on the same point is the same pass.
constexpr int kSamePass = 2;
// The most a step may move a planet, so that two longitudes always compare the short way round.
constexpr double kLongestArc = 150.0;
constexpr int kNoHit = std::numeric_limits<int>::min() / 2;

// The signed difference of two longitudes, -180 < x <= 180.
double Wrap180(double x) {
  x = std::fmod(x, 360.0);
  if (x > 180.0) x -= 360.0;
  if (x <= -180.0) x += 360.0;
  return x;
}

struct Entry {
  double longitude;
  int id;  // the entry's place in the list as it was sorted, for the pass bookkeeping
  SensitivePoint point;
};

struct TableFull {};

// The hit table and the point list, which share the machine's memory.
class SearchTables {
 public:
  SearchTables(std::vector<SensitivePoint>& points, const TransitSearchHooks& hooks,
               std::vector<TransitHit>& hits, std::function<SlowPlanets()> slowPlanets)
      : points_(points),
        hooks_(hooks),
        hits_(hits),
        slowPlanets_(std::move(slowPlanets)),
        idCount_(points.size()) {
    for (std::size_t i = 0; i < points.size(); ++i)
      entries_.push_back({points[i].longitude, static_cast<int>(i), points[i]});
  }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t idCount() const { return idCount_; }

  // Records a hit. When the table cannot grow the point list is cut down once to what the slow
  // planets can reach, which frees room; when it cannot grow after that, TableFull is thrown.
  void Record(const TransitHit& hit) {
    if (TryAdd(hit)) return;
    if (!shrunk_) {
      shrunk_ = true;
      const SlowPlanets slow = slowPlanets_();
      KeepSlowPlanetPoints(points_, slow);
      std::erase_if(entries_,
                    [&](const Entry& e) { return !SlowPlanetsCanReach(e.point.longitude, slow); });
      entries_.shrink_to_fit();
      if (TryAdd(hit)) return;
    }
    throw TableFull{};
  }

 private:
  bool TryAdd(const TransitHit& hit) {
    try {
      if (hooks_.memoryLimit != 0 && hits_.size() + entries_.size() >= hooks_.memoryLimit)
        throw std::bad_alloc();
      hits_.push_back(hit);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  std::vector<SensitivePoint>& points_;
  const TransitSearchHooks& hooks_;
  std::vector<TransitHit>& hits_;
  std::function<SlowPlanets()> slowPlanets_;
  std::size_t idCount_;
  std::vector<Entry> entries_;
  bool shrunk_ = false;
};

// One planet stepped through the period. The planet is evaluated at the half-day instants of
// the period only; a step jumps ahead by whole half days.
//
// Why nothing is missed: a step never spans a turn of direction (its length is capped by the
// slowest motion the planet can have at its start, given the largest change of motion), so
// within a step the longitude moves one way and every point between the two longitudes is
// crossed exactly once. Such a crossing is narrowed down to the two neighbouring evaluations it
// lies between and dated by the one with the smaller distance. Where the direction turns (a
// station, always inside one half day or at its ends), the turn is located between three
// neighbouring evaluations, and a point that the planet reaches and leaves again between them
// (touched without a sign change at any evaluation) is dated by the parabola through the three.
class PlanetSweep {
 public:
  PlanetSweep(TransitEphemeris& ephemeris, int planet, const TransitPeriod& period,
              SearchTables& tables, std::vector<int>& lastHit, SearchStats& stats,
              const TransitSearchHooks& hooks)
      : ephemeris_(ephemeris),
        planet_(planet),
        chartPoint_(engine::TransitOrderToChartPoint(planet)),
        period_(period),
        last_(period.LastEvaluation()),
        bounds_(MotionBoundsOf(chartPoint_)),
        tables_(tables),
        lastHit_(lastHit),
        stats_(stats),
        hooks_(hooks),
        longitude_(static_cast<std::size_t>(last_ + 1), std::numeric_limits<double>::quiet_NaN()) {}

  void Run() {
    // Motion below these limits counts as these limits when steps are sized.
    const double slowest = planet_ <= 5 ? 0.01 : 0.002;
    int k = 0;
    double lk = At(0);
    bool measured = false;
    double lastDelta = 0, lastSpan = 0, lastMotion = 0;
    double turnDelta = LeadIn(lk);
    while (k < last_) {
      int step = 1;  // the first step measures the motion
      if (measured) {
        double motion = lastDelta / lastSpan;
        if (std::fabs(motion) < slowest) {
          const bool up = motion > 0 || (motion == 0 && lastMotion <= 0);
          motion = up ? slowest : -slowest;
        }
        lastMotion = motion;
        const int direction = motion > 0 ? 1 : -1;
        const double reach = std::floor(2.0 * DistanceAhead(lk, direction) / std::fabs(motion));
        step = static_cast<int>(std::clamp(reach, 1.0, static_cast<double>(kLongestStep)));
        // The motion at k is at least this (the last step's mean motion, less what the
        // largest change of motion and the rounding of the longitudes can account for) ...
        const double least = (std::fabs(lastDelta) - 2.0 * kLongitudeNoise) / lastSpan -
                             bounds_.acceleration * lastSpan;
        // ... so the planet cannot turn within this many half days.
        const double noTurn = least > 0 ? std::floor(2.0 * least / bounds_.acceleration) : 0.0;
        step = std::min(step, static_cast<int>(std::clamp(noTurn, 1.0, 1E6)));
        step = std::min(step, std::max(1, static_cast<int>(2.0 * kLongestArc / bounds_.speed)));
      }
      step = std::min(step, last_ - k);
      const int k2 = k + step;
      const double l2 = At(k2);
      const double delta = Wrap180(l2 - lk);
      if (delta != 0) {
        Crossings(k, k2, lk, delta);
        if (turnDelta != 0 && (delta > 0) != (turnDelta > 0)) Turn(k, k2);
        turnDelta = delta;
      }
      measured = true;
      lastDelta = delta;
      lastSpan = step / 2.0;
      k = k2;
      lk = l2;
    }
  }

 private:
  // The six hours from local midnight of the start date to the first evaluation: every point
  // crossed in them is dated by that evaluation (the morning of the start date), the nearest
  // half day inside the period. Returns the lead-in's motion, so that a turn at the first
  // evaluation is found as a turn between two steps is.
  double LeadIn(double l0) {
    const double midnight = ephemeris_.Longitude(chartPoint_, period_.StartCenturies());
    ++stats_.evaluations;
    const double delta = Wrap180(l0 - midnight);
    if (delta == 0) return 0;
    const int direction = delta > 0 ? 1 : -1;
    for (const Entry& entry : PointsAhead(midnight, direction, std::fabs(delta))) Hit(0, entry);
    // A turn about the first evaluation: the points beyond it that the planet reaches and
    // leaves again before the next one.
    const double after = Wrap180(At(1) - l0);
    if ((after > 0) != (delta > 0) && after != 0) Touches(0, l0, -delta, after, -0.5);
    return delta;
  }

  // The planet's longitude at evaluation k (each evaluated once).
  double At(int k) {
    double& value = longitude_[static_cast<std::size_t>(k)];
    if (std::isnan(value)) {
      value = ephemeris_.Longitude(chartPoint_, period_.Centuries(k));
      ++stats_.evaluations;
      ++refinementCost_;
    }
    return value;
  }

  // The arc from `from` to the nearest point in the direction of motion (a point exactly at
  // `from` counts as passed); 360 when there is none.
  double DistanceAhead(double from, int direction) const {
    const auto& entries = tables_.entries();
    if (entries.empty()) return 360.0;
    auto less = [](const Entry& e, double x) { return e.longitude < x; };
    if (direction > 0) {
      auto it = std::upper_bound(entries.begin(), entries.end(), from,
                                 [](double x, const Entry& e) { return x < e.longitude; });
      return it != entries.end() ? it->longitude - from : entries.front().longitude + 360.0 - from;
    }
    auto it = std::lower_bound(entries.begin(), entries.end(), from, less);
    return it != entries.begin() ? from - std::prev(it)->longitude
                                 : from + 360.0 - entries.back().longitude;
  }

  // The points within `arc` degrees of `from` in the direction of motion, `from` itself
  // excluded, nearest first.
  std::vector<Entry> PointsAhead(double from, int direction, double arc) const {
    std::vector<Entry> found;
    const auto& entries = tables_.entries();
    const std::size_t n = entries.size();
    if (n == 0) return found;
    std::size_t start;
    if (direction > 0) {
      start = static_cast<std::size_t>(
          std::upper_bound(entries.begin(), entries.end(), from,
                           [](double x, const Entry& e) { return x < e.longitude; }) -
          entries.begin());
    } else {
      start = static_cast<std::size_t>(
          std::lower_bound(entries.begin(), entries.end(), from,
                           [](const Entry& e, double x) { return e.longitude < x; }) -
          entries.begin());
      start = (start + n - 1) % n;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = direction > 0 ? (start + i) % n : (start + n - i) % n;
      const double offset = direction * Wrap180(entries[at].longitude - from);
      if (offset <= 0 || offset > arc) break;
      found.push_back(entries[at]);
    }
    return found;
  }

  // Every point crossed between evaluations a and b (the planet moving one way, by delta).
  void Crossings(int a, int b, double la, double delta) {
    const int direction = delta > 0 ? 1 : -1;
    for (const Entry& entry : PointsAhead(la, direction, std::fabs(delta))) {
      const double offset = direction * Wrap180(entry.longitude - la);
      refinementCost_ = 0;
      const int j = b - a == 1 ? b : Narrow(a, b, la, direction, offset);
      stats_.longestRefinement = std::max(stats_.longestRefinement, refinementCost_);
      const double before = std::fabs(Wrap180(At(j - 1) - entry.longitude));
      const double after = std::fabs(Wrap180(At(j) - entry.longitude));
      Hit(before < after ? j - 1 : j, entry);
    }
  }

  // The evaluation j in (a, b] such that the crossing of the point `offset` degrees beyond la
  // lies between evaluations j - 1 and j: first where the motion so far predicts it, then its
  // neighbour, then by halving.
  int Narrow(int a, int b, double la, int direction, double offset) {
    // Invariant: the planet has not yet reached the point at lo and has reached it at hi.
    int lo = a, hi = b;
    auto probe = [&](int m) {
      if (direction * Wrap180(At(m) - la) >= offset) {
        hi = m;
      } else {
        lo = m;
      }
    };
    const double span = direction * Wrap180(At(b) - la);
    const double fraction = span > 0 ? std::clamp(offset / span, 0.0, 1.0) : 1.0;
    const int guess = std::clamp(a + static_cast<int>(std::ceil(fraction * (b - a))), a + 1, b);
    if (guess < hi) probe(guess);
    if (hi - lo > 1) probe(hi == guess ? guess - 1 : guess + 1);
    while (hi - lo > 1) probe(lo + (hi - lo) / 2);
    return hi;
  }

  // The direction turned between the step before evaluation k and the step from k to k2: find
  // the evaluation where the longitude is furthest and date the points touched beyond it.
  void Turn(int k, int k2) {
    // A turn at the first evaluation is the lead-in's to find.
    for (int j = std::max(k, 1); j < k2 && j < last_; ++j) {
      const double lj = At(j);
      const double before = Wrap180(At(j - 1) - lj);
      const double after = Wrap180(At(j + 1) - lj);
      if ((before < 0 && after < 0) || (before > 0 && after > 0)) {
        Touches(j, lj, before, after);
        return;
      }
    }
  }

  // The parabola y = b x + c x^2 (x in half days from evaluation j, y in degrees from its
  // longitude) through the three instants around a turn: `before` at x = `earlier` (the
  // evaluation before j, or midnight of the start date), 0 at j, `after` at x = 1. The points
  // between the longitude at j and the parabola's vertex are reached and left again between
  // the outer two.
  void Touches(int j, double lj, double before, double after, double earlier = -1.0) {
    const double c = (before / earlier - after) / (earlier - 1.0);
    const double b = after - c;
    if (c == 0) return;
    const double vertexTime = -b / (2.0 * c);
    const double vertex = -b * b / (4.0 * c);
    if (vertexTime <= earlier || vertexTime >= 1.0 || vertex == 0) return;
    const int direction = vertex > 0 ? 1 : -1;
    for (const Entry& entry : PointsAhead(lj, direction, std::fabs(vertex))) {
      const double y = Wrap180(entry.longitude - lj);
      const double root = std::sqrt(std::max(0.0, b * b + 4.0 * c * y));
      const double first = std::min((-b - root) / (2.0 * c), (-b + root) / (2.0 * c));
      // The period starts at midnight, half an evaluation before the first one.
      const double when = j + first;
      if (when <= -0.5 || when > last_) continue;
      Hit(static_cast<int>(std::lround(when)), entry);
    }
  }

  void Hit(int evaluation, const Entry& entry) {
    int& last = lastHit_[static_cast<std::size_t>(entry.id)];
    if (last != kNoHit && std::abs(evaluation - last) <= kSamePass) return;
    last = evaluation;
    TransitHit hit;
    hit.julianDay = period_.startJulianDay + evaluation / 2;
    hit.halfDay = evaluation % 2 + 1;
    hit.planet = planet_;
    hit.point = entry.point;
    hit.evaluation = evaluation;
    tables_.Record(hit);
    if (hooks_.hitRecorded) hooks_.hitRecorded();
  }

  TransitEphemeris& ephemeris_;
  const int planet_;
  const int chartPoint_;
  const TransitPeriod& period_;
  const int last_;
  const MotionBounds bounds_;
  SearchTables& tables_;
  std::vector<int>& lastHit_;
  SearchStats& stats_;
  const TransitSearchHooks& hooks_;
  std::vector<double> longitude_;
  int refinementCost_ = 0;
};

}  // namespace

TransitSearchResult SearchTransits(TransitEphemeris& ephemeris, std::vector<SensitivePoint>& points,
                                   const TransitPeriod& period, int startPlanet,
                                   const TransitSearchHooks& hooks) {
  TransitSearchResult result;
  // The slow planets' longitudes at the start (local midnight of the start date), needed only
  // when the point list has to be cut down.
  auto slowPlanets = [&] {
    const double t = period.StartCenturies();
    auto at = [&](int point) { return static_cast<float>(ephemeris.Longitude(point, t)); };
    return SlowPlanets{at(7), at(8), at(9), at(10)};
  };
  SearchTables tables(points, hooks, result.hits, slowPlanets);
  for (int planet = std::clamp(startPlanet, 1, 10); planet <= 10; ++planet) {
    if (hooks.planetStarted) hooks.planetStarted(planet);
    std::vector<int> lastHit(tables.idCount(), kNoHit);
    try {
      PlanetSweep(ephemeris, planet, period, tables, lastHit, result.stats, hooks).Run();
    } catch (const TableFull&) {
      result.premature = true;
      if (hooks.prematureTermination) hooks.prematureTermination();
      break;
    }
  }
  return result;
}

}  // namespace celestra::listings
