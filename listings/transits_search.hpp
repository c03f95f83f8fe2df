#pragma once
// The transit search: every transiting planet is stepped through the period, and each time its
// longitude crosses a sensitive point the crossing is recorded, dated to the half day (06:00 or
// 18:00 local mean time) whose evaluation is nearest to it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "listings/transits_points.hpp"

namespace celestra::listings {

// Where the transiting planets come from: the longitude (degrees, 0 <= x < 360) of a chart
// point 1..10 at a time argument T (Julian centuries from 1900 January 0.5).
class TransitEphemeris {
 public:
  virtual ~TransitEphemeris() = default;
  virtual double Longitude(int chartPoint, double centuries) = 0;
};

// The zodiac the transiting planets are given in. It must be the natal chart's own, so that
// the planets meet its points where they are.
struct TransitZodiac {
  bool sidereal = false;
  float deltaDegMin = 0;  // the sidereal adjustment, signed DD.MM form
};

// The program's own ephemeris in single-planet mode, in the given zodiac.
class EngineEphemeris : public TransitEphemeris {
 public:
  explicit EngineEphemeris(TransitZodiac zodiac = {}) : zodiac_(zodiac) {}
  double Longitude(int chartPoint, double centuries) override;

 private:
  TransitZodiac zodiac_;
};

// The period searched: from local mean midnight of the start date to 18:00 of the date `days`
// later. Evaluation k (k = 0, 1, ...) is at 06:00 of day k / 2 for an even k and at 18:00 for an
// odd one; a crossing before the first evaluation is dated by it.
struct TransitPeriod {
  double startJulianDay = 0;  // Julian Day at 0h of the start date (a whole number + 0.5)
  float longitude = 0;        // west longitude of the place, decimal degrees (local mean time)
  int days = 0;

  int LastEvaluation() const { return 2 * days + 1; }
  // The time argument T of evaluation k.
  double Centuries(int k) const;
  // The instant of evaluation k as a Julian Day.
  double Instant(int k) const;
  // The time argument T at the period's start, local mean midnight of the start date.
  double StartCenturies() const;
};

struct TransitHit {
  double julianDay = 0;  // the date, Julian Day at 0h
  int halfDay = 1;       // 1 AM (06:00), 2 PM (18:00)
  int planet = 0;        // transit order 1..10
  SensitivePoint point;
  int evaluation = 0;  // the evaluation the hit is dated by

  double SortKey() const { return julianDay + halfDay * 0.01; }
  // The stored form: Julian day, "]", half-day flag, "^", planet, "&", the point's record.
  std::string RecordText() const;
};

// What a search cost.
struct SearchStats {
  long evaluations = 0;       // ephemeris evaluations of the transiting planets
  int longestRefinement = 0;  // most evaluations spent narrowing one crossing to its half day
};

struct TransitSearchResult {
  std::vector<TransitHit> hits;  // in the order found
  bool premature = false;        // the hit table could not grow any further
  SearchStats stats;
};

struct TransitSearchHooks {
  std::function<void(int planet)> planetStarted;  // before each planet, for the progress names
  std::function<void()> hitRecorded;              // after each recorded hit
  std::function<void()> prematureTermination;     // when the search ends for lack of memory
  // A memory budget for tests: the hit table and the point list together cannot grow past this
  // many entries, as if memory ran out there (0: only the machine's memory limits them).
  std::size_t memoryLimit = 0;
};

// The search for planets startPlanet..10 (transit order) over the sorted point list. The list
// may be cut down for the slow planets when memory runs short.
TransitSearchResult SearchTransits(TransitEphemeris& ephemeris, std::vector<SensitivePoint>& points,
                                   const TransitPeriod& period, int startPlanet,
                                   const TransitSearchHooks& hooks = {});

// The limits of the search for one planet (chart point 1..10): the fastest motion (degrees per
// day) and the largest change of motion (degrees per day per day) the ephemeris shows, with
// margin. Steps never span a turn of direction the change of motion could bring.
struct MotionBounds {
  double speed;
  double acceleration;
};
MotionBounds MotionBoundsOf(int chartPoint);

}  // namespace celestra::listings
