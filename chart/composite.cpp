/*
 * Derives a chart lying midway between two others. MiddleOf averages the moments and places,
 * giving birth-style entries; CompositeOf takes the midpoint of each pair of points and builds the
 * houses from the midpoint of the two Midheavens. CompositeOf changes its own copy of base, whose
 * Obliquity and SiderealOffset must already be set.
 */
#include "chart/composite.hpp"

#include <cmath>

#include "chart/birth_data.hpp"
#include "chart/format_position.hpp"
#include "chart/progressions.hpp"
#include "engine/chart_point.hpp"
#include "engine/crossing.hpp"

namespace celestra::chart {

float TypedDegreesMinutes(double decimal) {
  // Rounding to whole minutes before splitting keeps the minutes below 60: 10.999 gives 660
  // minutes and so 11.00, not 10.60. The sign goes on last, so -5.5 becomes -5.30.
  const long long minutes = std::llround(std::fabs(decimal) * 60.0);
  const double typed =
      static_cast<double>(minutes / 60) + static_cast<double>(minutes % 60) / 100.0;
  return static_cast<float>(decimal < 0 ? -typed : typed);
}

Middle MiddleOf(const ChartData& a, const ChartData& b) {
  Middle middle;
  middle.utcJulianDay = (ChartInstant(a) + ChartInstant(b)) / 2.0;
  const double latitude =
      (DmsToDecimal(a.birth.LatitudeEntered) + DmsToDecimal(b.birth.LatitudeEntered)) / 2.0;
  // West-positive longitudes as 0..360 for the midpoint on the shorter arc, then back.
  double longitude = engine::NearerMidpoint(DmsToDecimal(a.birth.LongitudeEntered) + 360.0,
                                            DmsToDecimal(b.birth.LongitudeEntered) + 360.0);
  // Above 180 means east: 350 becomes -10, whose zone of -0.667 hours is then typed as -0.40.
  if (longitude > 180.0) longitude -= 360.0;
  // The clock shown is the mean time of the middle longitude: the zones of two places far
  // apart say nothing of the time between them.
  const double zone = longitude / 15.0;
  middle.place.latitudeEntered = TypedDegreesMinutes(latitude);
  middle.place.longitudeEntered = TypedDegreesMinutes(longitude);
  middle.place.zoneEntered = TypedDegreesMinutes(zone);
  return middle;
}

ChartData CompositeOf(const ChartData& a, const ChartData& b, ChartData base,
                      const shell::Settings& settings, const ChartChoices& choices) {
  // Points 11 and 12 are not averaged in this loop.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15}) {
    const auto u = static_cast<std::size_t>(i);
    base.Position[u] = static_cast<float>(engine::NearerMidpoint(a.Position[u], b.Position[u]));
    base.EngineLongitude[u] = base.Position[u];
    std::string text = FormatPosition(base.Position[u], i).full;
    if (i <= 10) {
      base.MotionIndicator[u] = (a.MotionIndicator[u] + b.MotionIndicator[u]) / 2.0f;
      // Both marks are two characters wide. Motions of 0.5 and -0.7 average -0.1, which marks the
      // point; points 1 and 2 never get the mark.
      base.RetroMark[u] = i >= 3 && base.MotionIndicator[u] < 0 ? " R" : "  ";
      text += base.RetroMark[u];
    }
    base.PositionText[u] = text;
  }
  // Taken before SetHousesAtRamc so that the midpoint can be put back afterwards.
  const double fortune = base.Position[engine::kPartOfFortune];
  const double midheaven =
      engine::NearerMidpoint(a.Position[engine::kMidheaven], b.Position[engine::kMidheaven]) -
      base.SiderealOffset;
  const double m = midheaven * 3.14159265358979323846 / 180.0;
  // atan2 keeps the right ascension in the Midheaven's own quadrant, and a negative result is
  // turned into 0 to 2 pi. Obliquity is in radians here.
  double ramc = std::atan2(std::sin(m) * std::cos(base.Obliquity), std::cos(m));
  if (ramc < 0) ramc += 2 * 3.14159265358979323846;
  SetHousesAtRamc(base, ramc, settings, choices);
  // The Part of Fortune stays the midpoint of the two, as every other point.
  base.Position[engine::kPartOfFortune] = static_cast<float>(fortune);
  // The text is formatted again so that it matches the restored position.
  base.PositionText[engine::kPartOfFortune] =
      FormatPosition(base.Position[engine::kPartOfFortune], engine::kPartOfFortune).full;
  return base;
}

}  // namespace celestra::chart
