#pragma once
// Charts of two charts: the Davison chart (the chart of the middle moment at the middle place)
// and the composite chart (the nearer midpoint of each pair of points).
#include "chart/chart_at_instant.hpp"
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// A value in decimal degrees (or hours) as its typed DD.MM form, rounded to the minute.
float TypedDegreesMinutes(double decimal);

// The middle of two computed charts: the instant halfway between their instants; the mean of
// their latitudes and the midpoint of their longitudes on the shorter arc, and as the zone the
// mean time of that longitude, each rounded to the minute as it would be typed.
struct Middle {
  double utcJulianDay = 0;
  ChartPlace place;
};
Middle MiddleOf(const ChartData& a, const ChartData& b);

// The composite of charts `a` and `b` on `base` (the chart of their middle moment and place,
// which gives the birth data shown, the obliquity and the zodiac): every point the nearer
// midpoint of the two charts' points, retrograde when the mean of their motions is; the
// Midheaven the nearer midpoint of the two Midheavens, the Ascendant and the cusps those of the
// house system for it at the middle latitude. Throws Failure{5, step} as ComputeChart does.
ChartData CompositeOf(const ChartData& a, const ChartData& b, ChartData base,
                      const shell::Settings& settings, const ChartChoices& choices);

}  // namespace celestra::chart
