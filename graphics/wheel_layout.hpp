#pragma once
// The arithmetic of the chart wheel, apart from any drawing: which points are plotted, how they
// are sorted and shared out among the houses, and the angles of the twelve house sectors.
//
// The wheel is not drawn to scale. Every house has a nominal sector of a twelfth of a turn;
// crowded houses borrow from their neighbours within the same quadrant, and the points of a
// house are spread between its two cusp lines.
#include <array>
#include <span>
#include <string>

#include "chart/chart_data.hpp"

namespace celestra::graphics {

inline constexpr int kMaxPlotted = 13;
// 2 pi as the double and a twelfth as the single that the sector arithmetic uses.
inline constexpr double kWheelTwoPi = 6.28318530718;
inline constexpr float kTwelfth = 0.0833333358f;
// Where the Ascendant cusp points: pi as a single, to the left of the centre.
inline constexpr float kAscendantAngle = 3.14159274f;

// The points the wheel plots, in slot order 1..count: SUN..PLU, then MNN and MSN when the nodes
// are shown, then PF when the Part of Fortune is shown.
struct PlottedPoints {
  int count = 0;
  std::array<float, kMaxPlotted + 1> longitude{};
  std::array<std::string, kMaxPlotted + 1> text{};
};
PlottedPoints SelectPlottedPoints(const chart::ChartData& chart, bool showNodes, bool showFortune);

// Sorts values ascending by absolute value with the pairwise exchange sort (each i against
// every later j, exchanged when |v[j]| < |v[i]|), so equal values keep their order.
void ExchangeSort(std::span<float> values);

// The plotted longitudes in ascending order, each with the position text of its point.
struct SortedPoints {
  int count = 0;
  std::array<float, kMaxPlotted + 1> longitude{};  // 1..count
  std::array<std::string, kMaxPlotted + 1> text{};
};
SortedPoints SortPlottedPoints(const PlottedPoints& points);

// The points of each house, in their order inside the house.
struct HouseContents {
  // count[h] for h = 1..12; count[0], count[13] (= count[1]) and count[14] serve the
  // neighbour look-ups of the sector layout.
  std::array<int, 15> count{};
  // [h][k]: the k-th point (k = 1..count[h]) of house h.
  std::array<std::array<std::string, kMaxPlotted + 1>, 13> text;
  // Where that point lies between cusp h and cusp h+1, 0..1.
  std::array<std::array<float, kMaxPlotted + 1>, 13> fraction{};
};
// cusps[1..12]: the house cusps in degrees. A point belongs to the house whose cusp it lies on
// or after and whose next cusp it lies before; in the house that contains 0 Aries, the
// longitudes past 0 Aries are counted a turn later, and the house's points are sorted again.
HouseContents AssignHouses(const SortedPoints& points, std::span<const float, 13> cusps);

// One house's sector of the wheel, in radians counter-clockwise from the right.
struct Sector {
  float start = 0;
  float end = 0;
  float middle = 0;
  // Its size in twelfths of a turn, f1 * f2 * f3 (the quadrant's last house takes the rest).
  float factor = 1;
  // Where the sector would start on an evenly divided wheel.
  float nominalStart = 0;
};
// The sectors of houses 1..12 (index 0 unused) for the house counts of AssignHouses.
std::array<Sector, 13> LayoutSectors(const std::array<int, 15>& count);

// The angle of the k-th of n points of a house: with up to three points a quarter by their
// true place and three quarters evenly spaced, with more than three evenly spaced.
float PointAngle(const Sector& sector, float fraction, int k, int n);

// Direction in which a cusp's degrees and minutes are set apart from its sign glyph: -1 for
// the cusps of houses 5..10, +1 for the others.
int CuspLabelDirection(int house);
// The angle a cusp's label is centred on: the sector start for the cusps of houses 1, 4, 7 and
// 10, else halfway between the sector start and the nominal start.
float CuspLabelAngle(int house, const Sector& sector);

}  // namespace celestra::graphics
