#pragma once
// Progressed and directed charts, computed from the natal chart and the chart of the progressed
// moment (a day after birth for each tropical year of age).
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// Days in a tropical year.
inline constexpr double kTropicalYearDays = 365.24219;

// The progressed moment of an age: birth plus as many days as the years between birth and
// `toJulianDay` (both universal time).
double ProgressedInstant(double birthJulianDay, double toJulianDay);

// The right ascension of an ecliptic longitude (degrees, on the ecliptic) under the obliquity
// (radians), in radians 0 <= result < 2 pi.
double RightAscension(double longitudeDegrees, double obliquity);

// Replaces the angles, the cusps, their texts and the Part of Fortune of `chart` by those of
// the house system at `ramc` (radians) and the chart's own latitude, obliquity and zodiac.
// Throws Failure{5, step} as ComputeChart does.
void SetHousesAtRamc(ChartData& chart, double ramc, const shell::Settings& settings,
                     const ChartChoices& choices);

// Secondary progression: `progressed` is the chart of the progressed moment at the birth place;
// its angles and cusps become those of the natal RAMC moved by the progressed Sun's arc in
// right ascension. Returns that arc in degrees.
double ProgressAngles(const ChartData& natal, ChartData& progressed,
                      const shell::Settings& settings, const ChartChoices& choices);

// Solar-arc directions: every point of the natal chart (the nodes and the Part of Fortune
// too) moved forward by `arcDegrees`, the Midheaven as well, and the Ascendant and cusps those
// of the directed Midheaven at the birth latitude. The birth data stay the natal ones.
ChartData DirectBySolarArc(const ChartData& natal, double arcDegrees,
                           const shell::Settings& settings, const ChartChoices& choices);

}  // namespace celestra::chart
