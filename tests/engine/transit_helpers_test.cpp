// What the transits list takes from the engine: its order of the planets and the probe of the
// clock that tells a slow machine.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/speed_probe.hpp"
#include "engine/transit_order.hpp"

namespace celestra::engine {
namespace {

TEST(TransitOrderTest, MoonMercuryVenusSunThenTheRest) {
  const int expected[] = {0, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(TransitOrderToChartPoint(n), expected[n]) << n;
}

TEST(SpeedProbeTest, ReturnsTheClocksAdvanceUncorrectedAcrossMidnight) {
  std::vector<double> readings{100.0, 100.25};
  size_t next = 0;
  EXPECT_FLOAT_EQ(SpeedProbe([&] { return readings[next++]; }), 0.25f);
  readings = {86399.9, 0.1};
  next = 0;
  EXPECT_NEAR(SpeedProbe([&] { return readings[next++]; }), -86399.8f, 0.01f);
}

}  // namespace
}  // namespace celestra::engine
