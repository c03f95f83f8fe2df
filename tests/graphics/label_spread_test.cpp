#include "graphics/label_spread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace celestra::graphics {
namespace {

// The distance from a to b counter-clockwise, 0..360.
double Ahead(double a, double b) {
  return std::fmod(b - a + 720.0, 360.0);
}

// Checks the spread labels of `angles`: they are at least `separation` apart, and taken in
// the order of the points' true places around the circle they come in the same order.
void ExpectSpreadInOrder(const std::vector<double>& angles, const std::vector<double>& labels,
                         double separation, const std::string& what) {
  ASSERT_EQ(labels.size(), angles.size()) << what;
  std::vector<std::size_t> order(angles.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::fmod(angles[a] + 360.0, 360.0) < std::fmod(angles[b] + 360.0, 360.0);
  });
  double turn = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double a = labels[order[k]];
    const double b = labels[order[(k + 1) % order.size()]];
    EXPECT_GE(a, 0) << what;
    EXPECT_LT(a, 360) << what;
    const double gap = order.size() == 1 ? 360 : Ahead(a, b);
    EXPECT_GE(gap + 1e-9, separation) << what << ": labels " << k << " and " << k + 1;
    turn += gap;
  }
  // Gaps that add up to one turn: no label overtook its neighbour.
  if (order.size() > 1) {
    EXPECT_NEAR(turn, 360.0, 1e-6) << what;
  }
}

TEST(SpreadLabels, CrowdedPointsSpreadApartInOrderLonePointsStay) {
  struct Case {
    std::string what;
    std::vector<double> angles;
    double separation;
  };
  const Case cases[] = {
      {"a stellium of five within 4 degrees", {101.0, 104.0, 100.2, 102.5, 103.1, 250, 20}, 8},
      {"a stellium across 0 Aries", {358.5, 1.0, 359.2, 0.4, 2.0, 180}, 7},
      {"two points on one place keep their given order", {45, 45, 200}, 6},
      {"two crowded groups that meet once spread", {10, 12, 14, 26, 28, 30}, 5},
      {"points beyond a full turn", {725, -10, 3}, 9},
  };
  for (const Case& c : cases)
    ExpectSpreadInOrder(c.angles, SpreadLabels(c.angles, c.separation), c.separation, c.what);

  // A group spreads evenly about the mean of its true places; points far from it keep theirs.
  const std::vector<double> stellium = {101.0, 104.0, 100.2, 102.5, 103.1, 250, 20};
  const std::vector<double> spread = SpreadLabels(stellium, 8);
  EXPECT_DOUBLE_EQ(spread[5], 250);
  EXPECT_DOUBLE_EQ(spread[6], 20);
  const double mean = (101.0 + 104.0 + 100.2 + 102.5 + 103.1) / 5;
  EXPECT_NEAR(spread[2], mean - 16, 1e-9);  // the first in order
  EXPECT_NEAR(spread[1], mean + 16, 1e-9);  // the last
  // Equal places: the first given comes first counter-clockwise.
  const std::vector<double> twins = SpreadLabels(std::vector<double>{45, 45, 200}, 6);
  EXPECT_NEAR(Ahead(twins[0], twins[1]), 6, 1e-9);
}

TEST(SpreadLabels, ACircleTooSmallForTheLabelsSpacesThemEvenly) {
  const std::vector<double> angles = {0, 1, 2, 3, 4, 5};
  const std::vector<double> labels = SpreadLabels(angles, 90);
  ExpectSpreadInOrder(angles, labels, 60, "six labels of 90 degrees");
  // Nearly a full circle: the first and last group meet across the cut and become one.
  const std::vector<double> ring = {0, 40, 80, 120, 160, 200, 240, 280, 320, 355};
  ExpectSpreadInOrder(ring, SpreadLabels(ring, 36), 36, "ten labels of 36 degrees");
  EXPECT_TRUE(SpreadLabels(std::vector<double>{}, 10).empty());
}

}  // namespace
}  // namespace celestra::graphics
