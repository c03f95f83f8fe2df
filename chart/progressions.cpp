/*
 * Moves a natal chart forward, by progression or by direction. Both ways end in SetHousesAtRamc,
 * which rebuilds the angles, cusps and Part of Fortune: ProgressAngles turns the natal RAMC by the
 * Sun's arc in right ascension, and DirectBySolarArc takes the RAMC from the directed Midheaven.
 * RAMC, obliquity and right ascension are in radians but positions in degrees, and the sidereal
 * offset is taken off a position before its right ascension is formed.
 */
#include "chart/progressions.hpp"

#include <cmath>

#include "chart/compute_chart.hpp"
#include "chart/format_position.hpp"
#include "engine/chart_point.hpp"
#include "engine/part_of_fortune.hpp"

namespace celestra::chart {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

// std::fmod keeps the sign of its argument, so a negative remainder gets one turn added. A tiny
// negative one can round up to a full turn in that sum, and the last test makes it 0 to keep the
// result below 2 pi.
double Turn(double radians) {
  double r = std::fmod(radians, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return r >= 2 * kPi ? 0.0 : r;
}

double Degrees360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

}  // namespace

// For an age of 30 tropical years, about 10957.27 days, the division gives 30 days after birth.
double ProgressedInstant(double birthJulianDay, double toJulianDay) {
  return birthJulianDay + (toJulianDay - birthJulianDay) / kTropicalYearDays;
}

double RightAscension(double longitudeDegrees, double obliquity) {
  const double l = longitudeDegrees * kRadiansPerDegree;
  // atan2 keeps the quadrant and allows cos(l) to be 0. Its result runs from -pi to pi, so
  // longitude 270 comes out as -90 degrees and Turn makes it 270.
  return Turn(std::atan2(std::sin(l) * std::cos(obliquity), std::cos(l)));
}

void SetHousesAtRamc(ChartData& chart, double ramc, const shell::Settings& settings,
                     const ChartChoices& choices) {
  chart.Ramc = static_cast<float>(ramc);
  const auto [angles, cusps] = HousesOf(chart, ramc, chart.Obliquity, chart.birth.Latitude,
                                        chart.SiderealOffset, settings, choices);
  const auto asc = static_cast<float>(angles.ascendant);
  const auto mid = static_cast<float>(angles.midheaven);
  chart.Position[engine::kAscendant] = asc;
  const PositionTexts ascTexts = FormatPosition(asc, engine::kAscendant);
  chart.PositionText[engine::kAscendant] = ascTexts.full;
  chart.AscText = ascTexts.brief;
  chart.Position[engine::kMidheaven] = mid;
  chart.PositionText[engine::kMidheaven] = FormatPosition(mid, engine::kMidheaven).full;
  for (int k = 1; k <= 12; ++k) SetCusp(chart, k, cusps[static_cast<std::size_t>(k - 1)]);
  // Reads the Ascendant stored above, so it must come after that step.
  const auto fortune = static_cast<float>(
      engine::ComputePartOfFortune(chart.Position[engine::kSun], chart.Position[engine::kMoon],
                                   chart.Position[engine::kAscendant]));
  chart.Position[engine::kPartOfFortune] = fortune;
  chart.PositionText[engine::kPartOfFortune] = FormatPosition(fortune, engine::kPartOfFortune).full;
}

double ProgressAngles(const ChartData& natal, ChartData& progressed,
                      const shell::Settings& settings, const ChartChoices& choices) {
  // Right ascensions are taken of the tropical longitudes, under each chart's own obliquity.
  const double natalRa =
      RightAscension(natal.Position[engine::kSun] - natal.SiderealOffset, natal.Obliquity);
  // Must come before progressed.Obliquity is overwritten below, since this right ascension needs
  // the progressed chart's own value.
  const double progressedRa = RightAscension(
      progressed.Position[engine::kSun] - progressed.SiderealOffset, progressed.Obliquity);
  double arc = progressedRa - natalRa;
  // Both right ascensions lie within one turn, so one correction is enough: from 350 to 20 degrees
  // the difference is -330 and the arc 30.
  if (arc < 0) arc += 2 * kPi;
  // The houses stay those of the birth place and of the natal chart's obliquity.
  progressed.Obliquity = natal.Obliquity;
  SetHousesAtRamc(progressed, Turn(natal.Ramc + arc), settings, choices);
  return arc / kRadiansPerDegree;
}

ChartData DirectBySolarArc(const ChartData& natal, double arcDegrees,
                           const shell::Settings& settings, const ChartChoices& choices) {
  ChartData directed = natal;
  // The points skipped here, the two angles and the Part of Fortune, are set further down.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}) {
    const auto u = static_cast<std::size_t>(i);
    directed.Position[u] = static_cast<float>(Degrees360(natal.Position[u] + arcDegrees));
    directed.EngineLongitude[u] = directed.Position[u];
    const std::string text = FormatPosition(directed.Position[u], i).full;
    directed.PositionText[u] = i <= 10 ? text + directed.RetroMark[u] : text;
  }
  // The Midheaven directed by the arc gives the RAMC of the directed houses.
  const double midheaven =
      Degrees360(natal.Position[engine::kMidheaven] + arcDegrees - natal.SiderealOffset) *
      kRadiansPerDegree;
  const double ramc =
      Turn(std::atan2(std::sin(midheaven) * std::cos(natal.Obliquity), std::cos(midheaven)));
  // This call also writes a Part of Fortune formed from the directed Sun, Moon and Ascendant, so
  // the shifted natal one must be stored after it.
  SetHousesAtRamc(directed, ramc, settings, choices);
  // The Part of Fortune moves with the others rather than being formed anew.
  directed.Position[engine::kPartOfFortune] =
      static_cast<float>(Degrees360(natal.Position[engine::kPartOfFortune] + arcDegrees));
  directed.PositionText[engine::kPartOfFortune] =
      FormatPosition(directed.Position[engine::kPartOfFortune], engine::kPartOfFortune).full;
  return directed;
}

}  // namespace celestra::chart
