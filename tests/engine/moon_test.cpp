#include "engine/moon.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace celestra::engine {
namespace {

TEST(MoonTest, MeanNodeAtTheEpochAndOneCenturyLater) {
  const struct {
    double t, offset;
    float node;
  } cases[] = {
      {0.0, 0.0, 259.183275f},
      {1.0, 0.0, 125.0433472f},
      {0.0, -23.3488, 235.834475f},
      // The node is brought into one turn before the offset: 10.37 - 23.35 goes below 0.
      {1.0 + (125.0433472 - 10.37) / 1934.142008, -23.35, 347.02f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ComputeMoon(c.t, c.offset).node, c.node, 1e-3) << c.t << " " << c.offset;
  }
}

TEST(MoonTest, NodeRegressesAndEverythingStaysInOneTurn) {
  for (double t = -20.0; t <= 10.0; t += 0.173) {
    for (double offset : {0.0, -24.74, -359.0, 30.0}) {
      const MoonPosition m = ComputeMoon(t, offset);
      EXPECT_GE(m.longitude, 0.0);
      EXPECT_LT(m.longitude, 360.0);
      EXPECT_GE(m.node, 0.0f);
      EXPECT_LT(m.node, 360.0f);
      const MoonPosition tropical = ComputeMoon(t, 0.0);
      EXPECT_NEAR(std::remainder(m.longitude - tropical.longitude - offset, 360.0), 0.0, 1e-9);
    }
    // About 0.053 degrees a day backwards.
    const double daily =
        std::remainder(ComputeMoon(t + 1.0 / 36525, 0.0).node - ComputeMoon(t, 0.0).node, 360.0);
    EXPECT_NEAR(daily, -0.05295, 2e-4) << t;
  }
}

}  // namespace
}  // namespace celestra::engine
