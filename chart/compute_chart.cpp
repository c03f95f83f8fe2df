/*
 * Fills a chart from its birth data in a fixed order: time values, zodiac offset, planets, Moon
 * and nodes, houses and, from these, the Part of Fortune. ComputeChart writes into the ChartData
 * it is given, and later stages read what earlier ones stored there. It can stop early, after the
 * time values or after a single body, and then leaves the remaining fields as they were. HousesOf
 * picks the engine's house routine and handles the polar fallback. With texts switched off the
 * numbers are still stored, but nothing is formatted.
 */
#include "chart/compute_chart.hpp"

#include <cmath>

#include "base/failure.hpp"
#include "chart/format_position.hpp"
#include "engine/angles.hpp"
#include "engine/ayanamsa.hpp"
#include "engine/chart_point.hpp"
#include "engine/house_cusps.hpp"
#include "engine/house_methods.hpp"
#include "engine/moon.hpp"
#include "engine/part_of_fortune.hpp"
#include "engine/planets.hpp"
#include "engine/steps.hpp"
#include "engine/time_scales.hpp"
#include "engine/zodiac_offset.hpp"

namespace celestra::chart {

// A parameter outside 2 to 5 gives Placidus.
int HouseSystemCode(int parameter) {
  switch (parameter) {
    case 2:
      return engine::kKoch;
    case 3:
      return engine::kEqualWestern;
    case 4:
      return engine::kEqualEastern;
    case 5:
      return engine::kCampanus;
    default:
      return engine::kPlacidus;
  }
}

namespace {

// Formats a position, keeping it as the first chart's value while the first chart is made.
std::string FullText(ChartData& chart, float x, int point, bool store, bool texts) {
  // The number is kept even when no text is wanted. A slot of 0 or below counts as the first chart
  // here.
  if (store && chart.ChartSlot <= 0) chart.FirstChartPosition[point] = std::fabs(x);
  return texts ? FormatPosition(x, point).full : std::string();
}

// Sets the Moon's longitude and both nodes, but not the Moon's text, mark or motion, which are
// left to the caller.
void MoonAndNodes(ChartData& chart, bool texts) {
  auto moon = engine::ComputeMoon(chart.Centuries, chart.SiderealOffset);
  chart.EngineLongitude[engine::kMoon] = static_cast<float>(moon.longitude);
  chart.Position[engine::kMoon] = std::fabs(chart.EngineLongitude[engine::kMoon]);
  const float north = moon.node;
  chart.PositionText[engine::kNorthNode] = FullText(chart, north, engine::kNorthNode, true, texts);
  chart.Position[engine::kNorthNode] = north;
  // The south node lies opposite the north one, brought back into 0 to 360: 200 gives 380, then
  // 20.
  float south = north + 180.0f;
  south -= 360.0f * std::floor(south / 360.0f);
  chart.Position[engine::kSouthNode] = std::fabs(south);
  chart.PositionText[engine::kSouthNode] = FullText(chart, south, engine::kSouthNode, true, texts);
}

}  // namespace

engine::AnglesAndCusps HousesOf(ChartData& chart, double ramc, double obliquity, double latitude,
                                double siderealOffset, const shell::Settings& settings,
                                const ChartChoices& choices) {
  // Both notes are cleared first, so that a chart computed again does not keep those of its last
  // houses.
  chart.PolarFallbackFrom = 0;
  chart.FirstCuspOwnText = false;
  const int code = HouseSystemCode(settings.params.houseSystem());
  if (!choices.houses && !choices.polarFallback)
    return engine::ComputeAnglesAndCusps(ramc, obliquity, latitude, siderealOffset, code);
  engine::HouseMethod method = engine::HouseMethod::kPlacidus;
  if (choices.houses) {
    method = *choices.houses;
  } else {
    // Finds the method that stands for the code set in the parameters; Placidus stays if none
    // matches. Going by method lets the catch below see a polar failure.
    for (const auto& [name, m] : HouseSystemNames())
      if (engine::CustomHouseSystemOf(m) == code) method = m;
  }
  try {
    auto result =
        engine::ComputeAnglesAndCuspsBy(ramc, obliquity, latitude, siderealOffset, method);
    chart.FirstCuspOwnText = engine::CustomHouseSystemOf(method) == 0;
    return result;
  } catch (const Failure& failure) {
    // Just these two steps count as polar failures. Any other failure goes on to the caller, even
    // with the fallback chosen.
    const bool polar =
        failure.step == static_cast<int>(engine::EngineStep::kPlacidusSemiArc) ||
        failure.step == static_cast<int>(engine::EngineStep::kKochAscensionalDifference);
    if (!choices.polarFallback || !polar) throw;
    // The system that failed is noted before Porphyry is tried; a failure of Porphyry itself is
    // not caught here.
    chart.PolarFallbackFrom = engine::CustomHouseSystemOf(method);
    chart.FirstCuspOwnText = true;
    return engine::ComputeAnglesAndCuspsBy(ramc, obliquity, latitude, siderealOffset,
                                           engine::HouseMethod::kPorphyry);
  }
}

// The text is made from the stored float, so number and text agree. Cusps are points 16 to 27, but
// only the brief text, without the name, is used.
void SetCusp(ChartData& chart, int k, double longitude) {
  chart.Cusp[static_cast<std::size_t>(k)] = static_cast<float>(longitude);
  chart.CuspText[static_cast<std::size_t>(k)] =
      FormatPosition(chart.Cusp[static_cast<std::size_t>(k)], 15 + k).brief;
}

void ComputeChart(ChartData& chart, const shell::Settings& settings) {
  ComputeChart(chart, settings, ChartChoices{});
}

void ComputeChart(ChartData& chart, const shell::Settings& settings, const ChartChoices& choices) {
  BirthData& b = chart.birth;
  const auto& p = settings.params;
  // This changes the birth data in the chart: 3.5 PM becomes 15.5, and computing again without
  // resetting the hours would give 27.5. It must precede the time scales, which take these hours.
  if (b.AmPm == "PM") b.UniversalHours += 12;

  auto time = engine::ComputeTimeScales(b.Year, b.Month, b.Day, b.UniversalHours, b.Longitude);
  chart.JulianDay = time.julianDay;
  chart.Centuries = time.centuries;
  chart.Obliquity = time.obliquity;
  chart.Ramc = time.ramc;
  if (chart.TimeOnlyFlag == 1) return;

  if (choices.ayanamsa) {
    // The mean ayanamsa at the birth instant replaces the custom zodiac and its adjustment.
    chart.AyanamsaName = AyanamsaName(*choices.ayanamsa);
    // The hours are added to the day as a fraction, 6 hours being 0.25, with the PM hours already
    // in them.
    chart.AyanamsaDegrees =
        engine::AyanamsaDegrees(*choices.ayanamsa, chart.JulianDay + b.UniversalHours / 24.0);
    chart.SiderealOffset = -chart.AyanamsaDegrees;
    chart.DeltaDegMin = 0;
  } else if (choices.savedZodiac) {
    // A saved zodiac that is not sidereal sets both values to zero, whatever the custom parameters
    // say.
    const SavedZodiac& saved = *choices.savedZodiac;
    chart.DeltaDegMin = saved.sidereal ? saved.deltaDegMin : 0.0f;
    chart.SiderealOffset =
        saved.sidereal ? engine::SiderealOffsetOf(chart.Centuries, saved.deltaDegMin) : 0.0;
  } else {
    auto zodiac = engine::ComputeZodiacOffset(chart.Centuries, p[2], p[3], p[4]);
    chart.SiderealOffset = zodiac.siderealOffset;
    chart.DeltaDegMin = zodiac.deltaDegMin;
  }

  // For the Moon alone the planets are not computed at all, and the houses are left untouched.
  if (chart.BodyIndex == 2 && chart.TransitStartMode == 1) {
    MoonAndNodes(chart, choices.texts);
    chart.MotionIndicator[engine::kMoon] = engine::kMoonMotionIndicator;
    return;
  }

  const bool single = chart.TransitStartMode == 1;
  // The previous result is handed in and replaced by the new one, so the chart carries the planets
  // from call to call.
  auto planets = engine::ComputePlanets(chart.Centuries, chart.SiderealOffset, single,
                                        chart.BodyIndex, chart.keptPlanets);
  chart.keptPlanets = planets;
  chart.EngineLongitude[engine::kSun] = planets.sun;
  for (int i = 3; i <= 10; ++i) {
    chart.EngineLongitude[i] = planets.LongitudeOf(i);
    chart.MotionIndicator[i] = planets.MotionOf(i);
  }
  chart.MotionIndicator[engine::kSun] = engine::kSunMotionIndicator;
  chart.MotionIndicator[engine::kMoon] = engine::kMoonMotionIndicator;
  if (chart.TransitStartMode == 1) {
    // A body index outside 1 to 10 is taken as 1. Just this body's Position is refreshed; texts
    // and houses stay as they were.
    int body = chart.BodyIndex >= 1 && chart.BodyIndex <= 10 ? chart.BodyIndex : 1;
    chart.Position[body] = std::fabs(chart.EngineLongitude[body]);
    return;
  }

  // Must run before the loop over points 1 to 10, which reads the Moon's EngineLongitude set here.
  MoonAndNodes(chart, choices.texts);
  chart.RetroMark[engine::kSun] = "  ";
  chart.RetroMark[engine::kMoon] = "  ";
  for (int i = 3; i <= 10; ++i) chart.RetroMark[i] = chart.MotionIndicator[i] < 0 ? " R" : "  ";
  for (int i = 1; i <= 10; ++i) {
    chart.Position[i] = std::fabs(chart.EngineLongitude[i]);
    chart.PositionText[i] = FullText(chart, chart.EngineLongitude[i], i, true, choices.texts);
    // The mark follows the 11 characters of the position, so code that wants the position alone
    // has to cut it off.
    if (choices.texts) chart.PositionText[i] += chart.RetroMark[i];
  }

  chart.NodesPresent = 1;
  chart.FortunePresent = 1;
  if (chart.ChartSlot == 0) {
    chart.FirstChartAmPm = b.AmPm;
    chart.FirstChartTime = b.TimeEntered;
    chart.FirstChartPointCount = settings.nodesSwitch == 1 ? 14 : 12;
  }
  // When this throws, the planets, Moon and nodes are already stored, while the angles, cusps and
  // Part of Fortune are not yet renewed.
  const auto [angles, cusps] = HousesOf(chart, chart.Ramc, chart.Obliquity, b.Latitude,
                                        chart.SiderealOffset, settings, choices);
  const float asc = static_cast<float>(angles.ascendant);
  const float mid = static_cast<float>(angles.midheaven);
  chart.Position[engine::kAscendant] = asc;
  if (choices.texts) {
    auto ascTexts = FormatPosition(asc, engine::kAscendant);
    chart.PositionText[engine::kAscendant] = ascTexts.full;
    chart.AscText = ascTexts.brief;
  }
  // The angles turn through the whole circle in about the day in which the Sun moves one degree,
  // hence 360 times its motion.
  chart.MotionIndicator[engine::kAscendant] = 360.0f * chart.MotionIndicator[engine::kSun];
  chart.Position[engine::kMidheaven] = mid;
  if (choices.texts)
    chart.PositionText[engine::kMidheaven] = FormatPosition(mid, engine::kMidheaven).full;
  chart.MotionIndicator[engine::kMidheaven] = 360.0f * chart.MotionIndicator[engine::kSun];
  // The angles do not pass through FullText, so the first chart's copies are made here.
  if (chart.ChartSlot == 0) {
    chart.FirstChartPosition[engine::kAscendant] = asc;
    chart.FirstChartPosition[engine::kMidheaven] = mid;
  }
  // The engine's cusps count from 0 and the chart's from 1, so cusps[0] goes to Cusp[1].
  for (int k = 1; k <= 12; ++k) {
    if (choices.texts)
      SetCusp(chart, k, cusps[static_cast<std::size_t>(k - 1)]);
    else
      chart.Cusp[static_cast<std::size_t>(k)] =
          static_cast<float>(cusps[static_cast<std::size_t>(k - 1)]);
  }

  // Needs the Sun, Moon and Ascendant already in Position, so it comes last.
  const auto fortune = static_cast<float>(
      engine::ComputePartOfFortune(chart.Position[engine::kSun], chart.Position[engine::kMoon],
                                   chart.Position[engine::kAscendant]));
  chart.Position[engine::kPartOfFortune] = fortune;
  if (choices.texts)
    chart.PositionText[engine::kPartOfFortune] =
        FormatPosition(fortune, engine::kPartOfFortune).full;
}

}  // namespace celestra::chart
