#pragma once
// Where the labels of points on a circle go so that no two come closer than a given angle: the
// points keep their order around the circle, a lone point keeps its true place, and each group
// of crowded points is spread evenly about the mean of its true places.
#include <span>
#include <vector>

namespace celestra::graphics {

// `angles` in degrees (any value; reduced into 0..360), `separation` the least angle between
// two labels in degrees. Returns each point's label angle in 0..360, in the order of `angles`.
// When the circle cannot hold every label at that separation, the labels are spaced evenly
// around it in the points' order.
std::vector<double> SpreadLabels(std::span<const double> angles, double separation);

}  // namespace celestra::graphics
