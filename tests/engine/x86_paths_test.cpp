// The x86-64 paths' functions that no path table holds alone: built only with those paths.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "engine/angle_units.hpp"
#include "engine/house_cusps.hpp"
#include "engine/kernels.hpp"
#include "engine/moon.hpp"
#include "engine/steps.hpp"
#include "engine/x86/x86_kernels.hpp"

namespace celestra::engine {
namespace {

constexpr double kObliquity = 0.40911;  // about 23.44 degrees

// The Placidus vector steps with fused multiply-add (one polynomial a step) and without (the
// plain AVX2 steps of a processor without it) give the same cusps as singles, in the middle
// latitudes as near the polar circle where the steps take the arc cosine, and fail alike.
TEST(HouseCuspsTest, FusedPlacidusStepsAgreeWithThePlainOnes) {
  if (BestVectorPath() == VectorPath::kPortable) GTEST_SKIP() << "no vector path";
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "no fused multiply-add";
  struct Restore {
    VectorPath before = ActiveVectorPath();
    ~Restore() { UseVectorPath(before); }
  } restore;
  // The AVX2 table with each form of the steps.
  static Kernels fused = *KernelsFor(VectorPath::kAvx2);
  static Kernels plain = fused;
  fused.placidusSteps = x86::PlacidusStepsFma;
  plain.placidusSteps = x86::PlacidusStepsAvx2;
  const auto cuspsOrFailure = [](const Kernels& kernels, double ramc, double latitude) {
    UseKernels(kernels);
    std::array<float, 12> singles{};
    try {
      const HouseCusps h =
          ComputeHouseCusps(ramc, kObliquity, latitude, -23.5, kPlacidus, 0.0, 0.0);
      for (int k = 0; k < 12; ++k) singles[k] = static_cast<float>(h[k]);
    } catch (const Failure& f) {
      singles.fill(-1.0f - static_cast<float>(f.step));
    }
    return singles;
  };
  for (double latitudeDegrees : {0.0, 23.4, 40.5, -51.5, 60.0, -66.0, 68.0, 75.0}) {
    for (double ramcDegrees = 0.25; ramcDegrees < 360.0; ramcDegrees += 1.9) {
      const double ramc = Radians(ramcDegrees);
      const double latitude = Radians(latitudeDegrees);
      EXPECT_EQ(cuspsOrFailure(fused, ramc, latitude), cuspsOrFailure(plain, ramc, latitude))
          << "lat " << latitudeDegrees << " RAMC " << ramcDegrees;
    }
  }
}

// PlacidusAnglesAndCusps taken whole in vector lanes (steps, arc tangents and reductions), with
// fused multiply-add and without, gives the portable path's angles and cusps as singles, with
// and without a sidereal offset, and fails where it fails.
TEST(HouseCuspsTest, VectorPlacidusAnglesAndCuspsAgreeWithThePortablePath) {
  if (BestVectorPath() == VectorPath::kPortable) GTEST_SKIP() << "no vector path";
  struct Restore {
    VectorPath before = ActiveVectorPath();
    ~Restore() { UseVectorPath(before); }
  } restore;
  static Kernels plain = *KernelsFor(VectorPath::kAvx2);
  plain.placidusAnglesAndCusps = x86::PlacidusAnglesAndCuspsAvx2;
  static Kernels fused = plain;
  fused.placidusAnglesAndCusps = x86::PlacidusAnglesAndCuspsFma;
  std::vector<const Kernels*> tables{&plain};
  if (__builtin_cpu_supports("fma")) tables.push_back(&fused);
  if (const Kernels* widest = KernelsFor(VectorPath::kAvx512)) tables.push_back(widest);
  const auto singlesOrFailure = [](double ramc, double latitude, double offset) {
    std::array<float, 14> singles{};
    try {
      const AnglesAndCusps h = ComputeAnglesAndCusps(ramc, kObliquity, latitude, offset, kPlacidus);
      singles[0] = static_cast<float>(h.angles.ascendant);
      singles[1] = static_cast<float>(h.angles.midheaven);
      for (int k = 0; k < 12; ++k) singles[k + 2] = static_cast<float>(h.cusps[k]);
    } catch (const Failure& f) {
      singles.fill(-1.0f - static_cast<float>(f.step));
    }
    return singles;
  };
  for (double latitudeDegrees : {1.7e-9, 23.4, -40.5, 51.5, -60.0, 66.0, -68.0, 75.0}) {
    for (double offset : {0.0, -23.5, 181.25}) {
      for (double ramcDegrees = 0.25; ramcDegrees < 360.0; ramcDegrees += 3.7) {
        const double ramc = Radians(ramcDegrees);
        const double latitude = Radians(latitudeDegrees);
        UseVectorPath(VectorPath::kPortable);
        const auto expected = singlesOrFailure(ramc, latitude, offset);
        for (const Kernels* table : tables) {
          UseKernels(*table);
          EXPECT_EQ(singlesOrFailure(ramc, latitude, offset), expected)
              << "lat " << latitudeDegrees << " offset " << offset << " RAMC " << ramcDegrees;
        }
      }
    }
  }
}

// The Moon with its four sines and cosines in registers (each vector table's own routine) gives
// bit for bit the longitude and node of the same table's lanes functions, with and without an
// offset, far from 1900 as near it, and fails where that does.
TEST(MoonTest, VectorMoonIsTheLanesFunctionsMoonBitForBit) {
  if (BestVectorPath() == VectorPath::kPortable) GTEST_SKIP() << "no vector path";
  struct Restore {
    VectorPath before = ActiveVectorPath();
    ~Restore() { UseVectorPath(before); }
  } restore;
  struct Result {
    double longitude;
    float node;
    int failure;
    bool operator==(const Result& o) const {
      return std::memcmp(&longitude, &o.longitude, sizeof longitude) == 0 &&
             std::memcmp(&node, &o.node, sizeof node) == 0 && failure == o.failure;
    }
  };
  const auto moonOrFailure = [](const Kernels& kernels, double t, double offset) {
    UseKernels(kernels);
    try {
      const MoonPosition m = ComputeMoon(t, offset);
      return Result{m.longitude, m.node, 0};
    } catch (const Failure& f) {
      return Result{0.0, 0.0f, static_cast<int>(f.step)};
    }
  };
  static std::vector<std::array<Kernels, 2>> tables;
  for (VectorPath path : {VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (const Kernels* k = KernelsFor(path); k != nullptr && k->path == path) {
      ASSERT_NE(k->moon, nullptr);
      Kernels lanes = *k;
      lanes.moon = nullptr;
      tables.push_back({*k, lanes});
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [own, lanes] : tables) {
    for (double t = -25.0; t <= 25.0; t += 0.01731) {
      for (double offset : {0.0, -24.1, 301.5}) {
        const Result expected = moonOrFailure(lanes, t, offset);
        ASSERT_EQ(expected.failure, 0);
        EXPECT_EQ(moonOrFailure(own, t, offset), expected) << t << " " << offset;
      }
    }
    for (const auto& [t, offset] : {std::pair{inf, 0.0}, std::pair{0.5, -inf},
                                    std::pair{std::nan(""), 0.0}, std::pair{1e300, 0.0}}) {
      const Result expected = moonOrFailure(lanes, t, offset);
      EXPECT_NE(expected.failure, 0) << t << " " << offset;
      EXPECT_EQ(moonOrFailure(own, t, offset), expected) << t << " " << offset;
    }
  }
}

}  // namespace
}  // namespace celestra::engine
