#pragma once

namespace celestra::engine {

// The numbering of the chart points, shared by every array, table and file of the program.
enum ChartPoint : int {
  kSun = 1,
  kMoon = 2,
  kMercury = 3,
  kVenus = 4,
  kMars = 5,
  kJupiter = 6,
  kSaturn = 7,
  kUranus = 8,
  kNeptune = 9,
  kPluto = 10,
  kAscendant = 11,
  kMidheaven = 12,
  kNorthNode = 13,
  kSouthNode = 14,
  kPartOfFortune = 15,
};

// Motion values (daily motion in radians, as the transits list reads them) of the points that
// ComputePlanets does not give: the Sun, the Moon, and the two angles, which move at 360 times
// the Sun's value. The nodes and the Part of Fortune have none.
inline constexpr float kSunMotionIndicator = 0.018f;
inline constexpr float kMoonMotionIndicator = 0.23f;
inline constexpr float kAngleMotionIndicator = 360.0f * kSunMotionIndicator;

}  // namespace celestra::engine
