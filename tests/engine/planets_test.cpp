#include "engine/planets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "engine/angle_units.hpp"
#include "engine/element_table.hpp"
#include "engine/kepler_lanes.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/steps.hpp"
#include "engine/sun.hpp"
#include "engine/time_scales.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

std::vector<VectorPath> PathsToCompare();

double Centuries(double year, double month, double day) {
  return ComputeTimeScales(year, month, day, 0.0, 0.0).centuries;
}

TEST(NormalizeDegreesTest, ReducesIntoOneTurn) {
  const struct {
    double x, expected;
  } cases[] = {
      {0.0, 0.0},    {359.5, 359.5},    {360.0, 0.0},     {725.25, 5.25}, {-0.25, 359.75},
      {-360.0, 0.0}, {-725.25, 354.75}, {1e-300, 1e-300}, {-1e-20, 0.0},  // would round to exactly
                                                                          // 360
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeDegrees(c.x), c.expected) << c.x;
  for (double x : {1e17, -3.3e21, 7.7e300}) {
    const double r = NormalizeDegrees(x);
    EXPECT_GE(r, 0.0) << x;
    EXPECT_LT(r, 360.0) << x;
  }
  try {
    NormalizeDegrees(std::nan(""));
    ADD_FAILURE() << "a NaN was reduced";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, 5);
    EXPECT_EQ(f.step, static_cast<int>(EngineStep::kNormalizeDegrees));
  }
}

TEST(ElementTableTest, ConstantTermsAtTZeroAndOneCenturyOfMotionAtTOne) {
  struct Case {
    int row;
    double t, meanLongitude;
  };
  // Mean longitudes c0 + 360 frac(c1 / 360 T) + (c2 + c3 T) T^2, brought into one turn.
  const Case cases[] = {
      {0, 0.0, 178.179078},  {0, 1.0, 252.2501791},  {0, -2.5, 173.0039599}, {3, 0.0, 238.04925556},
      {3, 1.0, 34.3515746},  {3, -2.5, 207.2964081}, {6, 1.0, 304.3442285},  {6, -2.5, 254.7452215},
      {7, 1.0, 238.7343500}, {7, -2.5, 86.6479014},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ElementsAt(ElementTable[c.row], c.t).meanLongitude, c.meanLongitude, 1e-6)
        << "row " << c.row << " T " << c.t;
  }
  const OrbitalElements saturn0 = ElementsAt(ElementTable[4], 0.0);
  EXPECT_DOUBLE_EQ(saturn0.perihelion, 91.09816111);
  EXPECT_DOUBLE_EQ(saturn0.node, 112.790389);
  EXPECT_DOUBLE_EQ(saturn0.eccentricity, 0.05589232);
  EXPECT_DOUBLE_EQ(saturn0.inclination, 2.49251944);
  EXPECT_DOUBLE_EQ(saturn0.semiMajorAxis, 9.554747);
  const OrbitalElements saturn1 = ElementsAt(ElementTable[4], 1.0);
  EXPECT_NEAR(saturn1.perihelion, 91.09816111 + 1.95841583 + 8.263611E-4 + 4.611E-6, 1e-12);
  EXPECT_NEAR(saturn1.node, 112.790389 + 0.87319514 - 1.521806E-4 - 5.3056E-6, 1e-12);
  EXPECT_NEAR(saturn1.eccentricity, 0.05589232 - 3.455E-4 - 7.28E-7 + 7.4E-10, 1e-15);
  EXPECT_NEAR(saturn1.inclination, 2.49251944 - 3.918889E-3 - 1.54889E-5 + 4.4E-8, 1e-12);
}

// The columns of all eight planets at once are each row's elements bit for bit, on every path,
// also where a mean longitude needs more than one turn of reduction (far dates).
TEST(ElementTableTest, AllPlanetsAtOnceAreEachRowsElements) {
  const VectorPath before = ActiveVectorPath();
  for (VectorPath path : PathsToCompare()) {
    UseVectorPath(path);
    for (double t : {-6.5, -3.5, -0.73, 0.0, 0.62, 2.5, 40.0, -250.0, 1e4}) {
      std::array<double, 8> meanAnomaly{};
      const ElementColumns all = ElementsOfAll(t, meanAnomaly);
      for (int i = 0; i < 8; ++i) {
        const OrbitalElements one = ElementsAt(ElementTable[i], t);
        const std::string where =
            "path " + std::to_string(static_cast<int>(path)) + " T " + std::to_string(t);
        EXPECT_EQ(all.meanLongitude[i], one.meanLongitude) << where << " row " << i;
        EXPECT_EQ(all.perihelion[i], one.perihelion) << where << " row " << i;
        EXPECT_EQ(all.node[i], one.node) << where << " row " << i;
        EXPECT_EQ(all.eccentricity[i], one.eccentricity) << where << " row " << i;
        EXPECT_EQ(all.inclination[i], one.inclination) << where << " row " << i;
        EXPECT_EQ(all.semiMajorAxis[i], one.semiMajorAxis) << where << " row " << i;
        EXPECT_EQ(meanAnomaly[i], Radians(one.meanLongitude - one.perihelion)) << where;
      }
    }
  }
  UseVectorPath(before);
}

TEST(SolveKeplerTest, SolvesTheEquationAndGivesTheTrueAnomaly) {
  struct Case {
    double m, e;
  };
  const Case cases[] = {{0.3, 0.0167},  {2.0, 0.0934}, {-1.0, 0.2056}, {5.9, 0.2486},
                        {40.0, 0.0484}, {3.1, 0.6},    {0.01, 0.95}};
  for (const auto& c : cases) {
    const KeplerSolution k = SolveKepler(c.m, c.e);
    const double m0 = c.m - 6.28318530718 * std::floor(c.m / 6.28318530718);
    // The last correction, below 0.000001 radian, is not applied.
    EXPECT_NEAR(k.eccentricAnomaly - c.e * std::sin(k.eccentricAnomaly), m0, 1e-6)
        << c.m << " " << c.e;
    // cos v = (cos E - e) / (1 - e cos E), sin v with the sign of sin E.
    const double cosE = std::cos(k.eccentricAnomaly);
    EXPECT_NEAR(std::cos(k.trueAnomaly), (cosE - c.e) / (1 - c.e * cosE), 1e-9);
    EXPECT_EQ(std::sin(k.trueAnomaly) >= 0, std::sin(k.eccentricAnomaly) >= 0);
  }
  // A textbook case: e = 0.1, M = 5 degrees gives E = 5.554589 degrees.
  EXPECT_NEAR(SolveKepler(Radians(5.0), 0.1).eccentricAnomaly, Radians(5.554589), 1e-6);
}

TEST(SolveKeplerTest, CircularOrbitStopsAtOnceAndAgreesModuloTwoPi) {
  for (double m : {0.0, 1.0, 3.0, 4.0, 6.0, -1.0, 20.0}) {
    const KeplerSolution k = SolveKepler(m, 0.0);
    const double m0 = m - 6.28318530718 * std::floor(m / 6.28318530718);
    EXPECT_DOUBLE_EQ(k.eccentricAnomaly, m0) << m;
    EXPECT_NEAR(std::remainder(k.trueAnomaly - m0, kTwoPi), 0.0, 1e-12) << m;
  }
  // The plain arctangent puts v beyond pi one turn back.
  EXPECT_NEAR(SolveKepler(4.0, 0.0).trueAnomaly, 4.0 - kTwoPi, 1e-12);
}

TEST(SolveKeplerTest, EccentricityOutsideTheEllipseIsADomainFailure) {
  for (double e : {1.0, 1.3, -1.0, -2.0, std::nan("")}) {
    try {
      SolveKepler(1.0, e);
      ADD_FAILURE() << "e = " << e << " was accepted";
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 5);
      EXPECT_EQ(f.step, static_cast<int>(EngineStep::kKepler));
    }
  }
}

TEST(ComputePlanetsTest, MotionValueIsNegativeExactlyWhenThePlanetIsRetrograde) {
  struct Case {
    const char* what;
    int point;
    double year, month, day;
    bool retrograde;
  };
  const Case cases[] = {
      {"Mercury retrograde 2020 June 18 - July 12", 3, 2020, 6, 30, true},
      {"Mercury at superior conjunction", 3, 2020, 8, 17, false},
      {"Venus at inferior conjunction", 4, 2020, 6, 3, true},
      {"Venus at superior conjunction", 4, 2021, 3, 26, false},
      {"Mars at opposition", 5, 2020, 10, 13, true},
      {"Mars at conjunction", 5, 2019, 9, 2, false},
      {"Jupiter at opposition", 6, 2020, 7, 14, true},
      {"Jupiter at conjunction", 6, 2021, 1, 29, false},
      {"Saturn at opposition", 7, 2020, 7, 20, true},
      {"Uranus at opposition", 8, 2020, 10, 31, true},
      {"Uranus at conjunction", 8, 2021, 4, 30, false},
      {"Neptune at opposition", 9, 2020, 9, 11, true},
      {"Pluto at opposition", 10, 2020, 7, 15, true},
  };
  for (const auto& c : cases) {
    const PlanetResults p = ComputePlanets(Centuries(c.year, c.month, c.day), 0.0, false, 0);
    EXPECT_EQ(p.MotionOf(c.point) < 0.0f, c.retrograde) << c.what << ": " << p.MotionOf(c.point);
  }
}

TEST(ComputePlanetsTest, SinglePlanetModeRefreshesOnlyThatPlanetAndTheSun) {
  const double t1 = Centuries(1950, 3, 1);
  const double t2 = Centuries(1951, 8, 20);
  const PlanetResults first = ComputePlanets(t1, 0.0, false, 0);
  const PlanetResults full2 = ComputePlanets(t2, 0.0, false, 0);

  for (int planet = 3; planet <= 10; ++planet) {
    const PlanetResults single = ComputePlanets(t2, 0.0, true, planet, first);
    EXPECT_EQ(single.sun, full2.sun);
    for (int point = 3; point <= 10; ++point) {
      const PlanetResults& expected = point == planet ? full2 : first;
      EXPECT_EQ(single.LongitudeOf(point), expected.LongitudeOf(point)) << planet << " " << point;
      EXPECT_EQ(single.MotionOf(point), expected.MotionOf(point)) << planet << " " << point;
    }
  }
  // Chart point 1 gives the Sun alone, also as the planet position; everything else is kept.
  const PlanetResults sunOnly = ComputePlanets(t2, 0.0, true, 1, first);
  EXPECT_EQ(sunOnly.LongitudeOf(1), full2.sun);
  EXPECT_EQ(sunOnly.longitude, first.longitude);
  EXPECT_EQ(sunOnly.motion, first.motion);
  EXPECT_EQ(sunOnly.radiusVector, first.radiusVector);
}

TEST(ComputePlanetsTest, SiderealOffsetShiftsEveryLongitudeAndStaysInOneTurn) {
  for (double t : {-3.0, -0.42, 0.0, 0.91, 2.0}) {
    const PlanetResults tropical = ComputePlanets(t, 0.0, false, 0);
    for (double offset : {-23.35, -359.9, 12.5}) {
      const PlanetResults shifted = ComputePlanets(t, offset, false, 0);
      for (int point : {1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        const float x = shifted.LongitudeOf(point);
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 360.0f);
        EXPECT_NEAR(std::remainder(x - tropical.LongitudeOf(point) - offset, 360.0), 0.0, 1e-4)
            << "T " << t << " offset " << offset << " point " << point;
      }
      EXPECT_EQ(shifted.motion, tropical.motion);
    }
  }
}

TEST(ComputePlanetsTest, SunIsTheSunOfItsOwnTheory) {
  for (double t : {-5.0, -1.2, 0.0, 0.5, 1.0, 2.4}) {
    const SunPosition sun = ComputeSun(t);
    EXPECT_EQ(ComputePlanets(t, 0.0, false, 0).sun,
              static_cast<float>(NormalizeDegrees(Degrees(sun.longitude))))
        << t;
    EXPECT_NEAR(sun.distance, 1.0, 0.0172) << t;
  }
  // 2000 January 1, 12h UT: the Sun at 280.37 degrees, 0.9833 AU (near perihelion).
  const SunPosition j2000 = ComputeSun(1.0);
  EXPECT_NEAR(Degrees(j2000.longitude), 280.37, 0.01);
  EXPECT_NEAR(j2000.distance, 0.9833, 0.0001);
}

TEST(ComputePlanetsTest, RadiusVectorIsThatOfTheLastPlanetComputed) {
  const double t = Centuries(1984, 5, 5);
  EXPECT_NEAR(ComputePlanets(t, 0.0, false, 0).radiusVector, 30.0, 2.5);    // Pluto near 30 AU
  EXPECT_NEAR(ComputePlanets(t, 0.0, true, 6, {}).radiusVector, 5.2, 0.3);  // Jupiter
}

// The engine's paths the processor can run, the portable one first.
std::vector<VectorPath> PathsToCompare() {
  std::vector<VectorPath> paths{VectorPath::kPortable};
  for (VectorPath p : {VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (static_cast<int>(p) <= static_cast<int>(BestVectorPath())) paths.push_back(p);
  }
  return paths;
}

// Kepler's equation in vector lanes must take each orbit through exactly the scalar steps: nine
// orbits at once (a full group and a remainder), fewer (a partly filled group), and orbits
// whose first corrections are too large for the rotation (e near 1).
TEST(SolveKeplerTest, VectorLanesTakeTheScalarStepsBitForBit) {
  const VectorPath before = ActiveVectorPath();
  const double sets[][2][9] = {
      {{0.3, 2.0, 5.28, 5.9, 1.7, 3.1, 0.01, 6.0, 4.1},
       {0.0167, 0.0934, 0.2056, 0.2486, 0.0484, 0.6, 0.95, 0.0, 0.99}},
      {{0.05, 6.2, 3.14, 1.5, 4.7, 0.9, 2.6, 5.5, 0.2},
       {0.999, 0.97, 0.8, 0.9, 0.75, 0.5, 0.35, -0.9, 0.3}},
  };
  struct Orbits {
    double ecc[kKeplerLanesPadded]{}, m0[kKeplerLanesPadded]{}, e[kKeplerLanesPadded]{};
    double sinE[kKeplerLanesPadded]{}, cosE[kKeplerLanesPadded]{};
    bool converged[kKeplerLanesPadded]{};
  };
  for (const auto& set : sets) {
    for (int count : {9, 8, 5, 4, 2, 1}) {
      Orbits start;
      for (int i = 0; i < count; ++i) {
        start.ecc[i] = set[1][i];
        start.m0[i] = start.e[i] = set[0][i];
        start.sinE[i] = std::sin(set[0][i]);
        start.cosE[i] = std::cos(set[0][i]);
      }
      Orbits expected = start;
      KeplerNewtonScalar(count, expected.ecc, expected.m0, expected.e, expected.sinE, expected.cosE,
                         expected.converged);
      UseVectorPath(VectorPath::kPortable);
      Orbits untouched = start;
      EXPECT_FALSE(KeplerNewtonLanes(count, untouched.ecc, untouched.m0, untouched.e,
                                     untouched.sinE, untouched.cosE, untouched.converged));
      for (VectorPath path : PathsToCompare()) {
        if (path == VectorPath::kPortable) continue;
        UseVectorPath(path);
        Orbits got = start;
        ASSERT_TRUE(
            KeplerNewtonLanes(count, got.ecc, got.m0, got.e, got.sinE, got.cosE, got.converged));
        for (int i = 0; i < count; ++i) {
          const std::string where = "path " + std::to_string(static_cast<int>(path)) + " count " +
                                    std::to_string(count) + " orbit " + std::to_string(i);
          EXPECT_TRUE(expected.converged[i]) << where;
          EXPECT_EQ(got.converged[i], expected.converged[i]) << where;
          EXPECT_EQ(got.e[i], expected.e[i]) << where;
          EXPECT_EQ(got.sinE[i], expected.sinE[i]) << where;
          EXPECT_EQ(got.cosE[i], expected.cosE[i]) << where;
        }
      }
    }
  }
  UseVectorPath(before);
}

// Newton's iteration as the textbook gives it, one orbit at a time: every correction formed
// until one falls below the stop, sin E and cos E turned through each applied correction (or
// the library's beyond the rotation's limit).
void PlainKeplerNewton(double ecc, double m0, double& e, double& sinE, double& cosE,
                       bool& converged) {
  converged = false;
  double applied = 0.0;
  for (int step = 0; step < kKeplerMaxCorrections; ++step) {
    if (step > 0 && std::abs(applied) <= kKeplerRotationLimit) {
      double ds = 0.0;
      double dc = 0.0;
      SmallAngleSeries(applied, ds, dc);
      const double s = sinE * dc - cosE * ds;
      cosE = cosE * dc + sinE * ds;
      sinE = s;
    } else if (step > 0) {
      sinE = std::sin(e);
      cosE = std::cos(e);
    }
    const double delta = (e - ecc * sinE - m0) / (1.0 - ecc * cosE);
    if (std::abs(delta) < kKeplerStop) {
      converged = true;
      return;
    }
    e -= delta;
    applied = delta;
  }
}

// Foreseeing the last step must change no value: random orbits of every eccentricity (those
// near 1 take many steps and large corrections), on every path and in the scalar steps, against
// the plain iteration, bit for bit.
TEST(SolveKeplerTest, ForeseenLastStepsGiveThePlainIterationsValues) {
  const VectorPath before = ActiveVectorPath();
  std::mt19937_64 random(34);
  std::uniform_real_distribution<double> anomaly(0.0, 6.28318530718);
  std::uniform_real_distribution<double> eccentricity(-0.999, 0.999);
  struct Orbits {
    double ecc[kKeplerLanesPadded]{}, m0[kKeplerLanesPadded]{}, e[kKeplerLanesPadded]{};
    double sinE[kKeplerLanesPadded]{}, cosE[kKeplerLanesPadded]{};
    bool converged[kKeplerLanesPadded]{};
  };
  int mismatches = 0;
  for (int set = 0; set < 3000; ++set) {
    Orbits start;
    for (int i = 0; i < kKeplerLanesMax; ++i) {
      // Every third set with the planets' small eccentricities, the others anywhere in (-1, 1).
      start.ecc[i] =
          set % 3 == 0 ? 0.26 * (eccentricity(random) + 0.999) / 2 : eccentricity(random);
      start.m0[i] = start.e[i] = anomaly(random);
      start.sinE[i] = std::sin(start.m0[i]);
      start.cosE[i] = std::cos(start.m0[i]);
    }
    Orbits plain = start;
    for (int i = 0; i < kKeplerLanesMax; ++i) {
      PlainKeplerNewton(plain.ecc[i], plain.m0[i], plain.e[i], plain.sinE[i], plain.cosE[i],
                        plain.converged[i]);
    }
    Orbits scalar = start;
    KeplerNewtonScalar(kKeplerLanesMax, scalar.ecc, scalar.m0, scalar.e, scalar.sinE, scalar.cosE,
                       scalar.converged);
    std::vector<Orbits> results{scalar};
    for (VectorPath path : PathsToCompare()) {
      UseVectorPath(path);
      Orbits got = start;
      if (KeplerNewtonLanes(kKeplerLanesMax, got.ecc, got.m0, got.e, got.sinE, got.cosE,
                            got.converged)) {
        results.push_back(got);
      }
    }
    for (const Orbits& got : results) {
      for (int i = 0; i < kKeplerLanesMax; ++i) {
        const bool same =
            got.converged[i] == plain.converged[i] && got.e[i] == plain.e[i] &&
            (!plain.converged[i] || (got.sinE[i] == plain.sinE[i] && got.cosE[i] == plain.cosE[i]));
        if (!same && ++mismatches <= 5) {
          ADD_FAILURE() << "set " << set << " orbit " << i << " e " << start.ecc[i] << " M0 "
                        << start.m0[i];
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  UseVectorPath(before);
}

// A path's whole solution in lanes (its solveKepler) must give exactly what the same path gives
// step by step, through its sine, cosine and arc tangent lanes and its Newton lanes: the path's
// table with solveKepler taken out is the reference. Random orbits, every count.
TEST(SolveKeplerTest, WholeSolutionInLanesIsThePathsStepsBitForBit) {
  const VectorPath before = ActiveVectorPath();
  std::mt19937_64 random(3434);
  std::uniform_real_distribution<double> anomaly(-400.0, 400.0);
  std::uniform_real_distribution<double> eccentricity(-0.99, 0.99);
  for (VectorPath path : PathsToCompare()) {
    const Kernels& lanes = *KernelsFor(path);
    if (lanes.solveKepler == nullptr) continue;
    Kernels stepwise = lanes;
    stepwise.solveKepler = nullptr;
    int differ = 0;
    for (int set = 0; set < 2000; ++set) {
      double m[9];
      double e[9];
      for (int i = 0; i < 9; ++i) {
        m[i] = anomaly(random);
        e[i] = set % 2 == 0 ? 0.26 * (eccentricity(random) + 0.99) / 2 : eccentricity(random);
      }
      const int count = 1 + set % 9;
      KeplerSolution expected[9];
      KeplerSolution got[9];
      UseKernels(stepwise);
      SolveKeplerSideBySide(count, m, e, expected);
      UseKernels(lanes);
      SolveKeplerSideBySide(count, m, e, got);
      for (int i = 0; i < count; ++i) {
        const bool same = got[i].trueAnomaly == expected[i].trueAnomaly &&
                          got[i].eccentricAnomaly == expected[i].eccentricAnomaly &&
                          got[i].sinE == expected[i].sinE && got[i].cosE == expected[i].cosE;
        if (!same && ++differ <= 5) {
          ADD_FAILURE() << "path " << static_cast<int>(path) << " set " << set << " orbit " << i;
        }
      }
    }
    EXPECT_EQ(differ, 0) << static_cast<int>(path);
  }
  UseVectorPath(before);
}

// The whole solution on every path: the same steps from M0's sine and cosine, which may come from
// different vector functions, so E agrees to rounding; and every path refuses an eccentricity
// outside the ellipse or a mean anomaly that is not finite in any orbit, the ninth included.
TEST(SolveKeplerTest, EveryPathSolvesAndRefusesAlike) {
  const VectorPath before = ActiveVectorPath();
  const double m[9] = {0.3, 2.0, -1.0, 5.9, 40.0, 3.1, 0.01, 1e3, -77.7};
  const double e[9] = {0.0167, 0.0934, 0.2056, 0.2486, 0.0484, 0.6, 0.95, 0.0, 0.99};
  KeplerSolution expected[9];
  UseVectorPath(VectorPath::kPortable);
  SolveKeplerSideBySide(9, m, e, expected);
  for (VectorPath path : PathsToCompare()) {
    UseVectorPath(path);
    for (int count : {9, 3, 1}) {
      KeplerSolution got[9];
      SolveKeplerSideBySide(count, m, e, got);
      for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(got[i].eccentricAnomaly, expected[i].eccentricAnomaly, 1e-12) << i;
        EXPECT_NEAR(got[i].sinE, expected[i].sinE, 1e-12) << i;
        EXPECT_NEAR(got[i].cosE, expected[i].cosE, 1e-12) << i;
        EXPECT_NEAR(got[i].trueAnomaly, expected[i].trueAnomaly, 1e-12) << i;
      }
    }
    for (int bad = 0; bad < 9; ++bad) {
      for (int what = 0; what < 3; ++what) {
        double mm[9];
        double ee[9];
        std::copy(m, m + 9, mm);
        std::copy(e, e + 9, ee);
        if (what == 0) ee[bad] = 1.0;
        if (what == 1) ee[bad] = std::nan("");
        if (what == 2) mm[bad] = INFINITY;
        KeplerSolution got[9];
        try {
          SolveKeplerSideBySide(9, mm, ee, got);
          ADD_FAILURE() << "path " << static_cast<int>(path) << " orbit " << bad << " case " << what
                        << " was accepted";
        } catch (const Failure& f) {
          EXPECT_EQ(f.step, static_cast<int>(EngineStep::kKepler));
        }
      }
    }
  }
  UseVectorPath(before);
}

// The planets' sines and cosines go to the vector calls where the processor allows; every path
// must give the portable path's singles, for all eight planets and for one planet alone.
TEST(ComputePlanetsTest, EveryPathGivesThePortableSingles) {
  const VectorPath before = ActiveVectorPath();
  const std::vector<VectorPath> paths = PathsToCompare();
  // Far dates and large offsets take the long reductions; the largest dates fail on every path.
  for (double t = -3.5; t <= 2.5; t += 0.0137) {
    for (double offset : {0.0, -23.35, 719.9}) {
      for (int planet : {0, 1, 3, 5, 8, 10}) {
        UseVectorPath(VectorPath::kPortable);
        const PlanetResults expected = ComputePlanets(t, offset, planet != 0, planet);
        for (VectorPath path : paths) {
          UseVectorPath(path);
          const PlanetResults got = ComputePlanets(t, offset, planet != 0, planet);
          const std::string where = "T " + std::to_string(t) + " offset " + std::to_string(offset) +
                                    " planet " + std::to_string(planet) + " path " +
                                    std::to_string(static_cast<int>(path));
          EXPECT_EQ(got.sun, expected.sun) << where;
          EXPECT_EQ(got.longitude, expected.longitude) << where;
          EXPECT_EQ(got.motion, expected.motion) << where;
          EXPECT_EQ(got.radiusVector, expected.radiusVector) << where;
        }
      }
    }
  }
  // Some centuries away the inclinations have moved too far for the small-angle turn from 1900,
  // for some planets and not others, and the planets take the library's sines and cosines.
  for (double t : {-20.0, -10.0, 10.0, 20.0, 40.0, -300.0, 150.0, 1e3, -1e3, 1e6}) {
    int expectedStep = 0;
    PlanetResults expected;
    UseVectorPath(VectorPath::kPortable);
    try {
      expected = ComputePlanets(t, 0.0, false, 0);
    } catch (const Failure& f) {
      expectedStep = f.step;
    }
    for (VectorPath path : paths) {
      UseVectorPath(path);
      int step = 0;
      PlanetResults got;
      try {
        got = ComputePlanets(t, 0.0, false, 0);
      } catch (const Failure& f) {
        step = f.step;
      }
      const std::string where =
          "T " + std::to_string(t) + " path " + std::to_string(static_cast<int>(path));
      EXPECT_EQ(step, expectedStep) << where;
      // A failed call may have written part of its result.
      if (expectedStep != 0) continue;
      EXPECT_EQ(got.longitude, expected.longitude) << where;
      EXPECT_EQ(got.motion, expected.motion) << where;
    }
  }
  UseVectorPath(before);
}

}  // namespace
}  // namespace celestra::engine
