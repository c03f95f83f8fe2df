#pragma once
// Charts of moments other than a typed birth time: a return, a progression, a Davison chart.
// The chart shows the moment as the birth-data dialogue would have had it typed (the local date
// and time of the zone, to the minute), and is computed for the exact instant.
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// Where and on which clock a chart is made, in the typed forms: longitude DDD.MM and zone
// HH.MM west positive, latitude DD.MM north positive.
struct ChartPlace {
  float longitudeEntered = 0;
  float latitudeEntered = 0;
  float zoneEntered = 0;
};

// The place and zone of a chart's birth data.
ChartPlace PlaceOf(const BirthData& birth);

// The instant a computed chart stands for, as a Julian Day of universal time.
double ChartInstant(const ChartData& chart);

// The birth data of `utcJulianDay` at `place`, with the name, sex and remarks of `named`: the
// date and time typed as the zone's local time rounded to the minute, the universal hours
// those of the exact instant (before ComputeChart adds the 12 hours of a PM time).
BirthData BirthAt(const BirthData& named, double utcJulianDay, const ChartPlace& place);

// The chart of that moment, computed as the chart command computes one. Throws Failure as
// ComputeChart does.
ChartData ChartAt(const BirthData& named, double utcJulianDay, const ChartPlace& place,
                  const shell::Settings& settings, const ChartChoices& choices);

// A chart computed from typed birth data, as the chart command computes one.
ChartData ChartOfBirth(const BirthData& birth, const shell::Settings& settings,
                       const ChartChoices& choices);

}  // namespace celestra::chart

namespace celestra::chart {

// The longitude of the Sun (1), the Moon (2) or a planet (3..10) at an instant, in the zodiac
// the chart would have, without the houses (so it exists at any latitude). Throws Failure as
// ComputeChart does.
double BodyLongitudeAt(double utcJulianDay, const ChartPlace& place,
                       const shell::Settings& settings, const ChartChoices& choices, int body);

}  // namespace celestra::chart
