#pragma once
// The position texts of chart points and cusps: name, degrees in the sign, sign, minutes.
#include <string>

namespace celestra::chart {

struct PositionTexts {
  std::string full;   // 11 characters, such as "SUN 15Tau23"
  std::string brief;  // the last 7, such as "15Tau23"
};

// x: ecliptic longitude in degrees (its absolute value is used); point: 1..27 for the name.
PositionTexts FormatPosition(float x, int point);

}  // namespace celestra::chart
