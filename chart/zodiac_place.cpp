#include "chart/zodiac_place.hpp"

#include <cmath>

namespace celestra::chart {
namespace {

// Degrees reduced to 0 <= x < 360.
float Reduced(float degrees) {
  float x = std::fmod(degrees, 360.0f);
  if (x < 0) x += 360.0f;
  return x >= 360.0f ? 0.0f : x;
}

}  // namespace

SignPlace SignOf(float longitude) {
  static const char kSigns[] = "AriTauGemCanLeoVirLibScoSagCapAquPis";
  const float x = Reduced(longitude);
  int index = static_cast<int>(x / 30.0f);
  if (index > 11) index = 11;
  if (index < 0) index = 0;
  // Exact in single precision: x and the sign's start are within a factor of two of each other.
  float within = x - 30.0f * static_cast<float>(index);
  if (within < 0) within = 0;
  return {index, within, std::string(kSigns + 3 * index, 3)};
}

int HouseOf(float longitude, const std::array<float, 13>& cusps) {
  const float x = Reduced(longitude);
  for (int k = 1; k <= 12; ++k) {
    const float start = Reduced(cusps[static_cast<std::size_t>(k)]);
    const float end = Reduced(cusps[static_cast<std::size_t>(k % 12 + 1)]);
    const float span = Reduced(end - start);
    if (Reduced(x - start) < span) return k;
  }
  return 0;
}

}  // namespace celestra::chart
