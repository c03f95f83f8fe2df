// Bracketing and refining the moment an angle reaches a target.
#include "engine/crossing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace celestra::engine {
namespace {

TEST(Crossing, SeparationsAndMidpointsTakeTheShorterWayRound) {
  struct Case {
    double a, b, separation, midpoint;
  } cases[] = {
      {10, 350, 20, 0},     {350, 10, -20, 0}, {100, 200, -100, 150},
      {200, 100, 100, 150}, {0, 180, 180, 90}, {359.5, 0.5, -1, 0},
      {725, -5, 10, 0},     {90, 90, 0, 90},   {300, 20, -80, 340},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedSeparation(c.a, c.b), c.separation, 1e-12) << c.a << " " << c.b;
    const double mid = NearerMidpoint(c.a, c.b);
    EXPECT_NEAR(SignedSeparation(mid, c.midpoint), 0, 1e-12) << c.a << " " << c.b;
    EXPECT_GE(mid, 0);
    EXPECT_LT(mid, 360);
  }
}

TEST(Crossing, RefineRootStaysInItsBracketWhateverTheShape) {
  // A step function has no zero, only a change of sign: the change is found.
  auto step = [](double t) { return t < 0.3 ? -1.0 : 1.0; };
  EXPECT_NEAR(RefineRoot(step, 0, 1, 1e-9), 0.3, 1e-9);
  // Steep and flat at once.
  auto cubic = [](double t) { return std::pow(t - 0.7, 3); };
  EXPECT_NEAR(RefineRoot(cubic, -5, 5, 1e-10), 0.7, 1e-9);
  // Bracket given from the positive side.
  auto falling = [](double t) { return 2.0 - t; };
  EXPECT_NEAR(RefineRoot(falling, 0, 10, 1e-10), 2.0, 1e-9);
}

TEST(Crossing, FirstCrossingFindsTheFirstPassAndNotTheWrapOpposite) {
  // A body at 13 degrees a day that starts 50 degrees past the target: the first pass comes
  // after 310 degrees; the wrap at the opposite point (after 130 degrees) is no crossing.
  auto fast = [](double t) { return std::fmod(150.0 + 13.0 * t, 360.0); };
  const auto found = FirstCrossing(fast, 100.0, 0, 60, 0.25, 1e-9);
  ASSERT_TRUE(found);
  EXPECT_NEAR(*found, 310.0 / 13.0, 1e-8);
  // The next pass after that one, starting just past it.
  const auto next = FirstCrossing(fast, 100.0, *found + 1e-6, 60, 0.25, 1e-9);
  ASSERT_TRUE(next);
  EXPECT_NEAR(*next - *found, 360.0 / 13.0, 1e-7);
  // None before the end.
  EXPECT_FALSE(FirstCrossing(fast, 100.0, 0, 20, 0.25, 1e-9));
  // A body that goes back over the target and forward again crosses it forward twice; the
  // first forward crossing is the one found.
  auto looping = [](double t) { return 100.0 + 3.0 * std::sin(t) + 0.1 * t - 1.0; };
  const auto first = FirstCrossing(looping, 100.0, 0, 20, 0.1, 1e-10);
  ASSERT_TRUE(first);
  EXPECT_NEAR(looping(*first), 100.0, 1e-8);
  EXPECT_LT(*first, 1.0);
}

}  // namespace
}  // namespace celestra::engine
