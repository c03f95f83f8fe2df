#include "engine/portable_sin_cos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace celestra::engine {
namespace {

// The distance of a from b in units in the last place (both finite, of the same sign or zero).
double UnitsApart(double a, double b) {
  if (a == b) return 0.0;
  const double ulp =
      std::nextafter(std::abs(b), std::numeric_limits<double>::infinity()) - std::abs(b);
  return std::abs(a - b) / ulp;
}

// The error of a double a against a wider reference, in units in the last place of a.
double ErrorInUnits(double a, long double reference) {
  const double ulp =
      std::nextafter(std::abs(a), std::numeric_limits<double>::infinity()) - std::abs(a);
  return static_cast<double>(std::abs(static_cast<long double>(a) - reference) / ulp);
}

// Over the ranges of arguments the engine meets (the series' multiples of mean anomalies reach
// about 30000 radians): every sine and cosine within 0.51 units in the last place of the long
// double functions' (the nearest double is within 0.5) and within one unit of the C library's
// double functions. Against glibc, whose own rounding misses the nearest double in about one
// value in a thousand, the values that differ at all are rare; a lost low part or a wrong table
// entry shows as many more.
TEST(PortableSinCosTest, NearlyAlwaysTheNearestDouble) {
  const struct {
    double low, high;
  } ranges[] = {{0.0, 6.283185307179586},
                {-700.0, 700.0},
                {-30000.0, 30000.0},
                {0x1p-25, 0.05},
                {60000.0, 65536.0}};
  constexpr int kCount = 200000;
  std::mt19937_64 random(20270103);
  for (const auto& range : ranges) {
    std::uniform_real_distribution<double> uniform(range.low, range.high);
    std::vector<double> x(kCount);
    for (double& v : x) v = uniform(random);
    std::vector<double> sines(kCount);
    std::vector<double> cosines(kCount);
    // An odd count, so that the last group of four is partly used.
    PortableSinCos(kCount - 1, x.data(), sines.data(), cosines.data());
    [[maybe_unused]] int differ = 0;  // counted against glibc only
    double fromLibrary = 0.0;
    double fromWide = 0.0;
    for (int k = 0; k < kCount - 1; ++k) {
      const double s = std::sin(x[k]);
      const double c = std::cos(x[k]);
      const long double wide = x[k];
      differ += (sines[k] != s) + (cosines[k] != c);
      fromLibrary = std::max({fromLibrary, UnitsApart(sines[k], s), UnitsApart(cosines[k], c)});
      fromWide = std::max({fromWide, ErrorInUnits(sines[k], std::sin(wide)),
                           ErrorInUnits(cosines[k], std::cos(wide))});
    }
    const std::string where = std::to_string(range.low) + " .. " + std::to_string(range.high);
    EXPECT_LE(fromLibrary, 1.0) << where;
    EXPECT_LE(fromWide, 0.51) << where;
#if defined(__GLIBC__)
    EXPECT_LT(differ, kCount / 200) << where;  // a quarter of a percent of the values
#endif
  }
}

// Zeros keep their sign, the smallest and largest values and those that are not finite are the
// library's, and the multiples of pi / 2 (where a table entry is exactly 0 or 1 and the result
// is all rounding of r) and of the table's step give the nearest doubles.
TEST(PortableSinCosTest, EdgesAreTheLibrarysValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double pi = 3.141592653589793;
  const std::vector<double> x{0.0,
                              -0.0,
                              1e-300,
                              -0x1p-27,
                              0x1p-26,
                              0x1p16,
                              -0x1p16,
                              std::nextafter(0x1p16, inf),
                              1e6,
                              -1e300,
                              inf,
                              -inf,
                              std::numeric_limits<double>::quiet_NaN(),
                              pi / 2,
                              pi,
                              3 * pi / 2,
                              2 * pi,
                              -pi / 2,
                              100 * pi,
                              pi / 64,
                              3 * pi / 64,
                              1.0,
                              -1.0};
  const int n = static_cast<int>(x.size());
  std::vector<double> sines(x.size());
  std::vector<double> cosines(x.size());
  PortableSinCos(n, x.data(), sines.data(), cosines.data());
  std::vector<Trig> trigs(x.size());
  PortableTrigs(n, x.data(), trigs.data());
  std::vector<double> onlyCos = x;
  PortableCos(n, onlyCos.data(), onlyCos.data());
  for (int k = 0; k < n; ++k) {
    const double s = std::sin(x[k]);
    const double c = std::cos(x[k]);
    const std::string where = "x = " + std::to_string(x[k]) + " (" + std::to_string(k) + ")";
    if (std::isnan(s)) {
      EXPECT_TRUE(std::isnan(sines[k]) && std::isnan(trigs[k].sin)) << where;
    } else {
      EXPECT_EQ(sines[k], s) << where;
      EXPECT_EQ(std::signbit(sines[k]), std::signbit(s)) << where;
      EXPECT_EQ(trigs[k].sin, s) << where;
    }
    if (std::isnan(c)) {
      EXPECT_TRUE(std::isnan(cosines[k]) && std::isnan(trigs[k].cos) && std::isnan(onlyCos[k]))
          << where;
    } else {
      EXPECT_EQ(cosines[k], c) << where;
      EXPECT_EQ(trigs[k].cos, c) << where;
      EXPECT_EQ(onlyCos[k], c) << where;
    }
  }
}

}  // namespace
}  // namespace celestra::engine
