#include "engine/vector_math.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

constexpr int kMost = 19;           // more than two eight-lane groups, so every remainder occurs
constexpr double kUntouched = 7e7;  // what the outputs hold beyond n before the call

// One lanes function under test: the call, and the scalar function it stands for.
struct LanesCase {
  const char* name;
  std::function<void(int, const double*, double*)> lanes;
  std::function<double(double)> scalar;
  double low, high;  // the arguments' range
};

// The arguments: spread over the range, different in every lane, so that a lane read or written
// in the wrong place shows.
std::array<double, kMost> Arguments(double low, double high) {
  std::array<double, kMost> x{};
  for (int k = 0; k < kMost; ++k) x[k] = low + (high - low) * (0.5 + 0.37 * std::sin(3.1 * k));
  return x;
}

// For every path and every count n up to kMost: each result within a few units in the last place
// of the scalar function, and nothing written beyond n.
TEST(VectorMathTest, LanesMatchTheScalarFunctionsForEveryCountAndWriteNoFurther) {
  const LanesCase cases[] = {
      {"atan", AtanLanes, [](double v) { return std::atan(v); }, -30.0, 30.0},
      {"asin", AsinLanes, [](double v) { return std::asin(v); }, -0.999, 0.999},
      {"cos", CosLanes, [](double v) { return std::cos(v); }, -700.0, 700.0},
      {"sin",
       [](int n, const double* x, double* out) {
         double unused[kMost];
         SinCosLanes(n, x, out, unused);
       },
       [](double v) { return std::sin(v); }, -700.0, 700.0},
      {"cos of sincos",
       [](int n, const double* x, double* out) {
         double unused[kMost];
         SinCosLanes(n, x, unused, out);
       },
       [](double v) { return std::cos(v); }, -700.0, 700.0},
  };
  for (const LanesCase& c : cases) {
    const std::array<double, kMost> x = Arguments(c.low, c.high);
    for (int n = 1; n <= kMost; ++n) {
      const auto results = testing::OnEveryPath([&] {
        std::array<double, kMost> out;
        out.fill(kUntouched);
        c.lanes(n, x.data(), out.data());
        return out;
      });
      for (std::size_t p = 0; p < results.size(); ++p) {
        for (int k = 0; k < kMost; ++k) {
          const std::string where = std::string(c.name) + " n " + std::to_string(n) + " lane " +
                                    std::to_string(k) + " path " + std::to_string(p);
          if (k < n) {
            EXPECT_NEAR(results[p][k], c.scalar(x[k]), 4e-15) << where;
          } else {
            EXPECT_EQ(results[p][k], kUntouched) << where;
          }
        }
      }
    }
  }
}

TEST(VectorMathTest, Atan2LanesKeepTheQuadrants) {
  for (int n = 1; n <= kMost; ++n) {
    std::array<double, kMost> y{};
    std::array<double, kMost> x{};
    for (int k = 0; k < kMost; ++k) {
      y[k] = (k % 2 ? -1.0 : 1.0) * (0.5 + k);
      x[k] = (k % 3 ? -1.0 : 1.0) * (2.0 + 0.25 * k);
    }
    const auto results = testing::OnEveryPath([&] {
      std::array<double, kMost> out;
      out.fill(kUntouched);
      Atan2Lanes(n, y.data(), x.data(), out.data());
      return out;
    });
    for (std::size_t p = 0; p < results.size(); ++p) {
      for (int k = 0; k < kMost; ++k) {
        if (k < n) {
          EXPECT_NEAR(results[p][k], std::atan2(y[k], x[k]), 4e-15) << n << " " << k << " " << p;
        } else {
          EXPECT_EQ(results[p][k], kUntouched) << n << " " << k << " " << p;
        }
      }
    }
  }
}

// The planets' steps pass the same array as arguments and results.
TEST(VectorMathTest, ResultsMayReplaceTheArguments) {
  for (int n : {1, 3, 4, 6, 8, 11}) {
    const std::array<double, kMost> x = Arguments(-0.9, 0.9);
    const auto results = testing::OnEveryPath([&] {
      std::array<double, kMost> inPlace = x;
      AsinLanes(n, inPlace.data(), inPlace.data());
      return inPlace;
    });
    for (std::size_t p = 0; p < results.size(); ++p) {
      for (int k = 0; k < n; ++k) EXPECT_NEAR(results[p][k], std::asin(x[k]), 4e-15) << n << k;
      for (int k = n; k < kMost; ++k) EXPECT_EQ(results[p][k], x[k]) << n << k;
    }
  }
}

TEST(VectorMathTest, SinCosAllPairsEachAngleWithItsOwnSineAndCosine) {
  const std::array<double, 11> x{0.1, -2.0, 3.5, 100.0, -0.7, 6.0, 1.2, -9.0, 0.0, 2.2, 4.4};
  const auto results = testing::OnEveryPath([&] { return SinCosAll<11>(x); });
  for (std::size_t p = 0; p < results.size(); ++p) {
    for (std::size_t k = 0; k < x.size(); ++k) {
      EXPECT_NEAR(results[p][k].sin, std::sin(x[k]), 4e-15) << k << " path " << p;
      EXPECT_NEAR(results[p][k].cos, std::cos(x[k]), 4e-15) << k << " path " << p;
    }
  }
}

// A path wider than the processor runs gives the best one; the portable one is always there, and
// every path the processor runs has its table.
TEST(VectorMathTest, UseVectorPathStaysWithinWhatTheProcessorRuns) {
  const VectorPath before = ActiveVectorPath();
  UseVectorPath(VectorPath::kAvx512);
  EXPECT_EQ(ActiveVectorPath(), BestVectorPath());
  EXPECT_EQ(&ActiveKernels(), KernelsFor(BestVectorPath()));
  UseVectorPath(VectorPath::kPortable);
  EXPECT_EQ(ActiveVectorPath(), VectorPath::kPortable);
  EXPECT_EQ(ActiveKernels().planetSteps, nullptr);
  EXPECT_EQ(ActiveKernels().placidusSteps, nullptr);
  for (VectorPath p : {VectorPath::kPortable, VectorPath::kAvx2, VectorPath::kAvx512}) {
    const bool runs = static_cast<int>(p) <= static_cast<int>(BestVectorPath());
    EXPECT_EQ(KernelsFor(p) != nullptr, runs) << static_cast<int>(p);
    if (runs) {
      EXPECT_EQ(KernelsFor(p)->path, p);
    }
  }
  UseVectorPath(before);
}

TEST(VectorMathTest, PathsAreNamedAsTheEnvironmentNamesThem) {
  const struct {
    const char* name;
    bool known;
    VectorPath path;
  } cases[] = {{"portable", true, VectorPath::kPortable},
               {"avx2", true, VectorPath::kAvx2},
               {"avx512", true, VectorPath::kAvx512},
               {"AVX2", false, VectorPath::kAvx2},
               {"", false, VectorPath::kAvx2},
               {"avx", false, VectorPath::kAvx2}};
  for (const auto& c : cases) {
    VectorPath path = VectorPath::kAvx2;
    EXPECT_EQ(VectorPathNamed(c.name, path), c.known) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

}  // namespace
}  // namespace celestra::engine
