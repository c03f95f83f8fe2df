/*
 * Draws each birth's fields in a fixed order from a 64-bit congruential generator that restarts at
 * the same seed on each call, so repeated calls return identical lists.
 */
#include "bench/random_births.hpp"

#include <cstdint>

#include "engine/angle_units.hpp"

namespace celestra::bench {

std::vector<RandomBirth> RandomBirths() {
  std::vector<RandomBirth> births(4096);
  std::uint64_t state = 12345;
  auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits fit a double exactly, keeping the result below 1.
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  for (auto& b : births) {
    b.year = 1550 + static_cast<int>(601 * uniform());
    b.month = 1 + static_cast<int>(12 * uniform());
    b.day = 1 + static_cast<int>(28 * uniform());
    b.hours = 24 * uniform();
    b.westLongitude = 360 * uniform() - 180;
    b.latitude = static_cast<float>(engine::Radians(120 * uniform() - 60));
  }
  return births;
}

}  // namespace celestra::bench
