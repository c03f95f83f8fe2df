#pragma once
// The exact moments behind a transits list: when each hit is exact, and the sign ingresses and
// stations of the transiting planets over the period.
#include <optional>
#include <vector>

#include "listings/transits_search.hpp"

namespace celestra::listings {

// The Julian Day (universal time) at which the hit's planet stands exactly at its sensitive
// longitude: of the crossings within a day of the evaluation the hit is dated by (three days
// when there is none that near), the nearest to it, refined to a hundredth of a second by
// bisection between the two eighths of a day that bracket it. Nothing when the planet does not
// cross the longitude there.
std::optional<double> ExactHitInstant(TransitEphemeris& ephemeris, const TransitPeriod& period,
                                      const TransitHit& hit);

struct TransitEvent {
  enum class Kind { kIngress, kStation };
  Kind kind = Kind::kIngress;
  int planet = 0;           // chart point 1..10
  double julianDay = 0;     // universal time
  int sign = 0;             // kIngress: the sign entered, 0 Aries .. 11 Pisces
  bool retrograde = false;  // kStation: whether the planet turns retrograde (else direct)
};

// The ingresses and stations of the planets startPlanet..10 (transit order) from `start` to
// `end` (Julian Days), in time order. Stations are where the planet's motion over a day
// changes sign, found by steps of a day (shorter than any retrograde period) and refined to the
// minute; between two stations a planet moves one way only, so each sign boundary is crossed
// at most once there, and steps that move a planet less than a sign find every crossing.
std::vector<TransitEvent> FindTransitEvents(TransitEphemeris& ephemeris, double start, double end,
                                            int startPlanet);

// The instant at which the period's search starts and ends (local mean midnight of the start
// date, and its last evaluation).
double PeriodStart(const TransitPeriod& period);
double PeriodEnd(const TransitPeriod& period);

}  // namespace celestra::listings
