/*
 * Derives from a natal chart the longitudes that a transit search watches. BuildSensitivePoints
 * offsets each natal position by the aspect angles and adds cusps, and SortedSensitivePoints
 * orders the result by longitude, which the search's binary lookups depend on. When memory runs
 * short, KeepSlowPlanetPoints thins that list in place.
 */
#include "listings/transits_points.hpp"

#include <algorithm>
#include <cmath>

#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::listings {
namespace {

std::string IntegerText(int value) {
  return shell::NumberText(static_cast<float>(value));
}

// Into 0 <= x < 360 by one turn either way: every angle here is within one turn of the circle.
float IntoCircle(float x) {
  // The second test must follow the first: a tiny negative x plus 360 can round to exactly 360 in
  // single precision, and is then brought to 0.
  if (x < 0) x += 360.0f;
  if (x >= 360.0f) x -= 360.0f;
  return x;
}

}  // namespace

std::string SensitivePoint::RecordText() const {
  return shell::NumberText(longitude) + "@" + IntegerText(natalPoint) + "?" + IntegerText(aspect) +
         IntegerText(side);
}

float AspectAngle(int aspect) {
  // An aspect outside the table throws here instead of reading past it.
  const std::string& entry = shell::Tables().AspectTexts.at(static_cast<std::size_t>(aspect - 1));
  return static_cast<float>(shell::LeadingNumber(entry.substr(entry.size() - 3)));
}

std::string SideWord(int side) {
  switch (side) {
    case kSideLower:
      return "LOWER";
    case kSideUpper:
      return "UPPER";
    default:
      return " ";
  }
}

std::vector<SensitivePoint> BuildSensitivePoints(const NatalPoints& natal, int aspectCount) {
  std::vector<SensitivePoint> points;
  const auto natalAt = [&](int i) { return natal.position[static_cast<std::size_t>(i)]; };
  for (int i = 1; i <= natal.count; ++i) {
    for (int aspect = 1; aspect <= 2; ++aspect)
      points.push_back({IntoCircle(natalAt(i) - AspectAngle(aspect)), i, aspect, kSideSingle});
  }
  for (int i = 1; i <= natal.count; ++i) {
    for (int aspect = 3; aspect <= aspectCount; ++aspect) {
      const float angle = AspectAngle(aspect);
      // With a natal point at 10 and an angle of 90, the upper point is 280 (from -80) and the
      // lower 100.
      points.push_back({IntoCircle(natalAt(i) - angle), i, aspect, kSideUpper});
      points.push_back({IntoCircle(natalAt(i) + angle), i, aspect, kSideLower});
    }
  }
  for (int house = 2; house <= 12; ++house) {
    if (house == 10) continue;
    points.push_back(
        {IntoCircle(natal.cusp[static_cast<std::size_t>(house)]), 15 + house, 1, kSideSingle});
  }
  return points;
}

std::vector<SensitivePoint> SortedSensitivePoints(const NatalPoints& natal, int aspectCount) {
  auto points = BuildSensitivePoints(natal, aspectCount);
  GappedInsertionSort(points, [](const SensitivePoint& p) { return p.longitude; });
  return points;
}

bool SlowPlanetsCanReach(float x, const SlowPlanets& slow) {
  // Plain differences miss a planet at 359 and a point at 5, but a point that close across 0 is
  // already kept by the 15-degree band around 0.
  const bool farFromAll = x > 15.0f && x < 345.0f && std::fabs(x - slow.saturn) > 15.0f &&
                          std::fabs(x - slow.uranus) > 10.0f &&
                          std::fabs(x - slow.neptune) > 6.0f && std::fabs(x - slow.pluto) > 6.0f;
  return !farFromAll;
}

void KeepSlowPlanetPoints(std::vector<SensitivePoint>& points, const SlowPlanets& slow) {
  auto unreachable = [&](const SensitivePoint& p) {
    return !SlowPlanetsCanReach(p.longitude, slow);
  };
  // Removal keeps the remaining points in order, so a sorted list stays sorted.
  points.erase(std::remove_if(points.begin(), points.end(), unreachable), points.end());
  points.shrink_to_fit();
}

}  // namespace celestra::listings
