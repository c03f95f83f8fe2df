#pragma once
// The birth data the chart benchmarks walk through, the same for this engine and the anchor.

#include <vector>

namespace celestra::bench {

// Birth data spread over 1550 .. 2150, every time of day and latitudes up to 60 degrees: the
// iteration counts of Kepler's equation and the maths library's paths vary with the date, so a
// fixed date alone flatters the chart.
struct RandomBirth {
  double year, month, day, hours, westLongitude;  // west longitude in degrees
  float latitude;                                 // radians, north positive
};

// 4096 births from a fixed seed.
std::vector<RandomBirth> RandomBirths();

}  // namespace celestra::bench
