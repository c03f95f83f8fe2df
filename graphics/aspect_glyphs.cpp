#include "graphics/aspect_glyphs.hpp"

#include <cmath>
#include <numbers>

namespace celestra::graphics {
namespace {

std::vector<StrokePoint> Ring(double cx, double cy, double r) {
  std::vector<StrokePoint> ring;
  for (int i = 0; i <= 32; ++i) {
    const double t = 2 * std::numbers::pi * i / 32;
    ring.push_back({cx + r * std::cos(t), cy - r * std::sin(t)});
  }
  return ring;
}

// A regular polygon of `sides` with a corner straight up.
std::vector<StrokePoint> Polygon(double cx, double cy, double r, int sides) {
  std::vector<StrokePoint> polygon;
  for (int i = 0; i <= sides; ++i) {
    const double t = std::numbers::pi / 2 + 2 * std::numbers::pi * i / sides;
    polygon.push_back({cx + r * std::cos(t), cy - r * std::sin(t)});
  }
  return polygon;
}

}  // namespace

Strokes AspectGlyphStrokes(int aspect) {
  switch (aspect) {
    case 1:  // conjunction: a ring with a stem to the upper right
      return {Ring(6.5, 10, 4), {{9.4, 7.1}, {14, 2}}};
    case 2:  // opposition: two rings joined
      return {Ring(4, 12, 3), Ring(12, 4, 3), {{6.1, 9.9}, {9.9, 6.1}}};
    case 3:  // trine
      return {Polygon(8, 9.2, 6.8, 3)};
    case 4:  // square
      return {{{3, 3}, {13, 3}, {13, 13}, {3, 13}, {3, 3}}};
    case 5:  // sextile: three strokes crossing
      return {{{8, 2}, {8, 14}}, {{2.8, 5}, {13.2, 11}}, {{2.8, 11}, {13.2, 5}}};
    case 6:  // semi-square: an acute angle
      return {{{14, 3}, {2, 13}, {14, 13}}};
    case 7:  // sesquiquadrate: a square under an angle's arm
      return {{{2, 8}, {9, 8}, {9, 15}, {2, 15}, {2, 8}}, {{9, 8}, {15, 2}}, {{5, 8}, {9, 4}}};
    case 8:  // quincunx: a peak under a bar
      return {{{2, 3}, {14, 3}}, {{2.5, 14}, {8, 3}, {13.5, 14}}};
    case 9:  // quintile: a pentagon
      return {Polygon(8, 8.6, 6.5, 5)};
    default:
      return {};
  }
}

}  // namespace celestra::graphics
