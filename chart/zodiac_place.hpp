#pragma once
// Where a longitude falls in a chart: its sign, its degrees within the sign, and its house by
// the chart's cusps.
#include <array>
#include <string>

namespace celestra::chart {

struct SignPlace {
  int index = 0;        // 0 Aries .. 11 Pisces
  float degreesIn = 0;  // 0 <= degreesIn < 30
  std::string name;     // the three letters the position texts show: "Ari" .. "Pis"
};

// The sign of an ecliptic longitude in degrees (reduced to 0..360 first).
SignPlace SignOf(float longitude);

// The house (1..12) that holds `longitude`: the one from whose cusp it is less far, going
// forward in the zodiac, than the next cusp is; 0 when the cusps do not divide the circle (a
// chart whose cusps are not known).
int HouseOf(float longitude, const std::array<float, 13>& cusps);

}  // namespace celestra::chart
