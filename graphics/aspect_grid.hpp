#pragma once
// The aspect grid: the chart's points on the diagonal of a triangle, and in the cell where the
// row of one point meets the column of another the symbol of their aspect and its orb. A key of
// the nine symbols fills the empty corner.
#include <string>
#include <vector>

#include "graphics/picture.hpp"
#include "graphics/wheel_picture.hpp"

namespace celestra::graphics {

struct GridPoint {
  std::string name;  // the table's three letters; drawn as its glyph where it has one
};
struct GridAspect {
  std::size_t first = 0, second = 0;  // into the points
  int aspect = 0;                     // 1..9 of the program's table
  double orb = 0;                     // degrees from the exact angle
};
struct GridRequest {
  std::vector<GridPoint> points;
  std::vector<GridAspect> aspects;
  std::vector<std::string> title;  // UTF-8 lines above the grid
  Theme theme = Theme::kLight;
};

// The size of a cell in the drawing's units.
inline constexpr double kGridCell = 60;
Picture AspectGridPicture(const GridRequest& request);

// "2°13'" for an orb of degrees.
std::string OrbText(double degrees);

}  // namespace celestra::graphics
