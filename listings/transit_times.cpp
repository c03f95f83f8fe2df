/*
 * Turns the half-day dating of a transit hit into an exact moment, and finds sign changes and
 * turns of direction over a period. Both searches sample a signed angle at fixed steps and pass
 * the two instants around a sign change to RefineRoot. Times stay in Julian Days and become
 * centuries just for the ephemeris. FindTransitEvents looks for a planet's stations first, because
 * they cut the period into one-way stretches for the ingress scan.
 */
#include "listings/transit_times.hpp"

#include <algorithm>
#include <cmath>

#include "engine/crossing.hpp"
#include "engine/transit_order.hpp"

namespace celestra::listings {
namespace {

// Centuries of 36525 days counted from Julian Day 2415020.0, so 2451545.0 gives 1.0.
double CenturiesOf(double julianDay) {
  return (julianDay - 2415020.0) / 36525.0;
}

// The longest step, in days, that moves the planet less than a few degrees.
double IngressStep(int chartPoint) {
  switch (chartPoint) {
    case 2:
      return 0.25;  // the Moon, at most 19 degrees a day
    case 3:
      return 0.5;  // Mercury
    default:
      return 1.0;
  }
}

}  // namespace

// Local midnight in universal time: a longitude of 90 adds a quarter of a day, so west counts as
// positive.
double PeriodStart(const TransitPeriod& period) {
  return period.startJulianDay + period.longitude / 360.0;
}

double PeriodEnd(const TransitPeriod& period) {
  return period.Instant(period.LastEvaluation());
}

std::optional<double> ExactHitInstant(TransitEphemeris& ephemeris, const TransitPeriod& period,
                                      const TransitHit& hit) {
  const int planet = engine::TransitOrderToChartPoint(hit.planet);
  const double target = hit.point.longitude;
  auto gap = [&](double t) {
    return engine::SignedSeparation(ephemeris.Longitude(planet, CenturiesOf(t)), target);
  };
  const double centre = period.Instant(hit.evaluation);
  constexpr double kStep = 0.125;
  // The wider window is scanned only if the narrow one holds no crossing.
  for (const double reach : {1.0, 3.0}) {
    std::optional<double> best;
    double t0 = centre - reach;
    double g0 = gap(t0);
    for (int i = 1; t0 < centre + reach; ++i) {
      const double t1 = centre - reach + i * kStep;
      const double g1 = gap(t1);
      // A crossing changes the sign by a small step; the wrap at the opposite point by ~360.
      if ((g0 < 0) != (g1 < 0) && std::fabs(g1 - g0) < 90.0) {
        const double root = engine::RefineRoot(gap, t0, t1, 1e-7);
        // Near a station the planet can cross the longitude more than once; on a tie the earlier
        // crossing stays.
        if (!best || std::fabs(root - centre) < std::fabs(*best - centre)) best = root;
      }
      t0 = t1;
      g0 = g1;
    }
    if (best) return best;
  }
  return std::nullopt;
}

std::vector<TransitEvent> FindTransitEvents(TransitEphemeris& ephemeris, double start, double end,
                                            int startPlanet) {
  std::vector<TransitEvent> events;
  for (int order = startPlanet; order <= 10; ++order) {
    const int planet = engine::TransitOrderToChartPoint(order);
    auto longitude = [&](double t) { return ephemeris.Longitude(planet, CenturiesOf(t)); };
    // Stations: the Sun and the Moon never turn.
    std::vector<double> cuts = {start};
    if (planet >= 3) {
      auto motion = [&](double t) {
        // Centred on t, so the ephemeris is also asked for half a day beyond both ends of the
        // period.
        return engine::SignedSeparation(longitude(t + 0.5), longitude(t - 0.5));
      };
      double t0 = start;
      double m0 = motion(t0);
      while (t0 < end) {
        const double t1 = std::min(t0 + 1.0, end);
        const double m1 = motion(t1);
        if ((m0 < 0) != (m1 < 0)) {
          const double at = engine::RefineRoot(motion, t0, t1, 1.0 / 1440.0);
          events.push_back({TransitEvent::Kind::kStation, planet, at, 0, m1 < 0});
          cuts.push_back(at);
        }
        t0 = t1;
        m0 = m1;
      }
    }
    cuts.push_back(end);
    // Ingresses, within each stretch of one direction.
    const double step = IngressStep(planet);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      double t0 = cuts[k];
      double l0 = longitude(t0);
      while (t0 < cuts[k + 1]) {
        // Ending the step at the cut keeps a station from falling inside it.
        const double t1 = std::min(t0 + step, cuts[k + 1]);
        const double l1 = longitude(t1);
        const int s0 = static_cast<int>(std::floor(l0 / 30.0)) % 12;
        const int s1 = static_cast<int>(std::floor(l1 / 30.0)) % 12;
        if (s0 != s1) {
          const bool forward = engine::SignedSeparation(l1, l0) > 0;
          // Forward from 29 to 31 degrees the boundary is the new sign's start, 1 * 30; backward
          // from 31 to 29 it is the old sign's start, again 30.
          const double boundary = (forward ? s1 : s0) * 30.0;
          auto gap = [&](double t) { return engine::SignedSeparation(longitude(t), boundary); };
          const double at = engine::RefineRoot(gap, t0, t1, 1e-7);
          events.push_back({TransitEvent::Kind::kIngress, planet, at, s1, false});
        }
        t0 = t1;
        l0 = l1;
      }
    }
  }
  // Events at the same instant keep their build order: by planet, stations before ingresses.
  std::stable_sort(events.begin(), events.end(), [](const TransitEvent& a, const TransitEvent& b) {
    return a.julianDay < b.julianDay;
  });
  return events;
}

}  // namespace celestra::listings
