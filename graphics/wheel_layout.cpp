#include "graphics/wheel_layout.hpp"

#include <cmath>
#include <utility>

#include "engine/chart_point.hpp"

namespace celestra::graphics {

PlottedPoints SelectPlottedPoints(const chart::ChartData& chart, bool showNodes, bool showFortune) {
  PlottedPoints points;
  // Slots 1..10 are the planets; 11..13 take the nodes and the Part of Fortune, and the Part of
  // Fortune moves up to slot 11 when the nodes are left out.
  for (int slot = 1; slot <= 10; ++slot) {
    points.longitude[slot] = chart.Position[slot];
    points.text[slot] = chart.PositionText[slot];
  }
  const int sources[] = {engine::kNorthNode, engine::kSouthNode, engine::kPartOfFortune};
  for (int i = 0; i < 3; ++i) {
    points.longitude[11 + i] = chart.Position[sources[i]];
    points.text[11 + i] = chart.PositionText[sources[i]];
  }
  if (!showNodes && showFortune) {
    points.longitude[11] = points.longitude[13];
    points.text[11] = points.text[13];
  }
  points.count = 10 + (showNodes ? 2 : 0) + (showFortune ? 1 : 0);
  return points;
}

void ExchangeSort(std::span<float> values) {
  for (std::size_t i = 0; i + 1 < values.size(); ++i)
    for (std::size_t j = i + 1; j < values.size(); ++j)
      if (std::fabs(values[j]) < std::fabs(values[i])) std::swap(values[i], values[j]);
}

SortedPoints SortPlottedPoints(const PlottedPoints& points) {
  SortedPoints sorted;
  sorted.count = points.count;
  for (int i = 1; i <= points.count; ++i) sorted.longitude[i] = points.longitude[i];
  ExchangeSort(std::span<float>(sorted.longitude.data() + 1, points.count));
  // Each sorted value takes the text of a slot with that longitude. Two points at the very same
  // longitude each keep their own text: a slot that has given its text is not taken again.
  std::array<bool, kMaxPlotted + 1> used{};
  for (int i = 1; i <= sorted.count; ++i) {
    for (int slot = 1; slot <= points.count; ++slot) {
      if (!used[slot] && std::fabs(points.longitude[slot]) == std::fabs(sorted.longitude[i])) {
        used[slot] = true;
        sorted.text[i] = points.text[slot];
        break;
      }
    }
  }
  return sorted;
}

HouseContents AssignHouses(const SortedPoints& points, std::span<const float, 13> cusps) {
  HouseContents houses;
  std::array<float, 14> cusp{};
  for (int h = 1; h <= 12; ++h) cusp[h] = cusps[h];
  cusp[13] = cusp[1];
  for (int h = 1; h <= 12; ++h) {
    const bool wraps = std::fabs(cusp[h + 1]) < std::fabs(cusp[h]);
    const float limit = wraps ? cusp[h + 1] + 360.0f : cusp[h + 1];
    for (int j = 1; j <= points.count; ++j) {
      // In the house that contains 0 Aries, the longitudes past 0 Aries count a turn later.
      float v = points.longitude[j];
      if (wraps && v < cusp[h + 1]) v += 360.0f;
      // A point on a cusp starts the house of that cusp, so that no point is ever left out.
      if (v >= cusp[h] && v < limit) {
        const int k = ++houses.count[h];
        houses.text[h][k] = points.text[j];
        houses.fraction[h][k] = (v - cusp[h]) / (limit - cusp[h]);
      }
    }
    if (!wraps) continue;
    // The turn added to the small longitudes breaks the sorted order: sort the house again.
    const int n = houses.count[h];
    for (int i = 1; i < n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        if (std::fabs(houses.fraction[h][j]) < std::fabs(houses.fraction[h][i])) {
          std::swap(houses.fraction[h][i], houses.fraction[h][j]);
          std::swap(houses.text[h][i], houses.text[h][j]);
        }
      }
    }
  }
  houses.count[13] = houses.count[1];
  return houses;
}

std::array<Sector, 13> LayoutSectors(const std::array<int, 15>& countIn) {
  std::array<float, 15> c{};
  for (int h = 1; h <= 12; ++h) c[h] = static_cast<float>(countIn[h]);
  c[0] = 0;
  c[13] = c[1];
  c[14] = 0;

  std::array<Sector, 13> sectors{};
  float running = kAscendantAngle;
  float quadrant = running;
  float previous = 1;
  for (int h = 1; h <= 12; ++h) {
    const int q = h % 3;
    if (running >= kWheelTwoPi - 0.001) {
      running = 0;
      quadrant = 0;
    }
    Sector& s = sectors[h];
    s.start = q == 1 ? quadrant : running;

    float f1 = 1, f2 = 1, f3 = 1;
    // A crowded next house takes room from this one ...
    if (c[h + 1] > 3 && q != 0) f1 = 3.0f / c[h + 1];
    if (q == 1 && c[h + 1] < 6 && c[h + 1] + c[h + 2] > 6) f1 = f1 * 6.0f / (c[h + 1] + c[h + 2]);
    // ... a crowded house grows, less so when the rest of its quadrant is crowded too, and the
    // middle house of a quadrant takes back part of what the first one gave up ...
    if (c[h] > 3 && q != 0) f2 = c[h] / 3.0f;
    if (c[h] > 5 && (c[h + 1] + c[h + 2] > 4 || q == 2)) f2 = f2 * 5.0f / c[h];
    if (c[h] > 5 && q == 2) f2 = f2 * (1.0f + 0.33f * (1.0f - previous));
    // ... and a crowded previous house squeezes this one.
    if (c[h - 1] > 3 && q != 1) f3 = 3.0f / c[h - 1];
    const float factor = f1 * f2 * f3;
    previous = factor;
    s.factor = factor;

    running = static_cast<float>(running + factor * kWheelTwoPi * kTwelfth);
    quadrant = static_cast<float>(quadrant + kWheelTwoPi * kTwelfth);
    // The last house of a quadrant ends at the quadrant's end whatever the first two took.
    if (q == 0) running = quadrant;
    s.end = running;
    s.middle = s.start + (s.end - s.start) / 2.0f;
    s.nominalStart = static_cast<float>(quadrant - kWheelTwoPi / 12.0);
  }
  return sectors;
}

float PointAngle(const Sector& sector, float fraction, int k, int n) {
  const float wf = n <= 3 ? 0.25f : 0.0f;
  const float we = n <= 3 ? 0.75f : 1.0f;
  const float p = fraction * wf + static_cast<float>(k) / (static_cast<float>(n) + 0.5f) * we;
  return (sector.start - 0.04f) + (sector.end - sector.start) * p;
}

int CuspLabelDirection(int house) {
  return house >= 5 && house <= 10 ? -1 : 1;
}

float CuspLabelAngle(int house, const Sector& sector) {
  if (house % 3 == 1) return sector.start;
  return (sector.start + sector.nominalStart) / 2.0f;
}

}  // namespace celestra::graphics
